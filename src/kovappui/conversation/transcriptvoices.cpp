#include "transcriptvoices.h"

#include <utility>

namespace kov {

TranscriptVoices::TranscriptVoices(Lookup author, Lookup note, QObject *parent)
    : QObject(parent)
    , m_author(std::move(author))
    , m_note(std::move(note))
{}

QVariantMap TranscriptVoices::author(const QString &messageId) const
{
    return m_author(messageId);
}

QVariantMap TranscriptVoices::note(const QString &messageId) const
{
    return m_note(messageId);
}

} // namespace kov

#include "moc_transcriptvoices.cpp"
