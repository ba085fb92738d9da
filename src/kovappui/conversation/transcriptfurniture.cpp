#include "transcriptfurniture.h"

namespace kov {

TranscriptFurniture::TranscriptFurniture(QObject *parent)
    : QObject(parent)
{}

} // namespace kov

#include "moc_transcriptfurniture.cpp"
