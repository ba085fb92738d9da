#include "transcriptfurniture.h"

#include "core/pixelavatar.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

namespace kov {

TranscriptFurniture::TranscriptFurniture(QObject *parent)
    : QObject(parent)
{}

QVariantMap TranscriptFurniture::avatar(const QString &seed)
{
    const PixelAvatar avatar(seed);
    QVariantList cells;
    for (int row = 0; row < PixelAvatar::gridSize; ++row) {
        for (int column = 0; column < PixelAvatar::gridSize; ++column)
            cells.append(avatar.filled(row, column));
    }
    return {
        {u"background"_s, avatar.backgroundIndex()}, {u"foreground"_s, avatar.foregroundIndex()}, {u"cells"_s, cells}};
}

} // namespace kov
