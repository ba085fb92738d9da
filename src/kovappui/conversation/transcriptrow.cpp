#include "transcriptrow.h"

namespace kov {

TranscriptRow::TranscriptRow(QQuickItem *parent)
    : QQuickItem(parent)
{}

void TranscriptRow::setMessageId(const QString &id)
{
    if (id == m_messageId)
        return;
    m_messageId = id;
    Q_EMIT messageIdChanged();
}

TranscriptRow *TranscriptRow::shown(QQuickItem *item)
{
    auto *row = qobject_cast<TranscriptRow *>(item);
    return row && row->isVisible() && !row->m_messageId.isEmpty() ? row : nullptr;
}

} // namespace kov

#include "moc_transcriptrow.cpp"
