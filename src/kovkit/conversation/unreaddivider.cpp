#include "conversation/unreaddivider.h"

#include <algorithm>

namespace kov {

UnreadDivider::UnreadDivider(Sleep sleep, QObject *parent)
    : QObject(parent)
    , m_sleep(std::move(sleep))
{}

void UnreadDivider::set(const std::optional<QString> &id, std::optional<qint64> lastUnreadSequence)
{
    m_lastUnreadSequence = lastUnreadSequence;
    if (m_id == id)
        return;
    m_id = id;
    Q_EMIT idChanged();
}

void UnreadDivider::reopen()
{
    m_removal.cancel();
    set(std::nullopt, std::nullopt);
    m_placePending = true;
}

void UnreadDivider::place(const QList<ChatMessage> &rows, qint64 serverPosition, qint64 readPosition,
                          qint64 openUnreadCount)
{
    if (!m_placePending)
        return;
    m_placePending = false;
    QList<const ChatMessage *> unread;
    for (const ChatMessage &row : rows) {
        if (row.role != MessageRole::assistant || row.isPending || !row.sequence || *row.sequence <= serverPosition)
            continue;
        // A row the service did not mark counts only when the conversation had unread replies at opening.
        const bool counts = row.readState ? *row.readState == MessageReadState::unread : openUnreadCount >= 1;
        if (counts)
            unread.append(&row);
    }
    std::stable_sort(unread.begin(), unread.end(),
                     [](const ChatMessage *a, const ChatMessage *b) { return *a->sequence < *b->sequence; });
    if (unread.isEmpty())
        set(std::nullopt, std::nullopt);
    else
        set(unread.first()->id, *unread.last()->sequence);
    if (readPosition >= 1)
        positionAdvanced(readPosition);
}

void UnreadDivider::positionAdvanced(qint64 position)
{
    if (!m_id || !m_lastUnreadSequence || position < *m_lastUnreadSequence || m_removal.isRunning())
        return;
    m_removal.start([this, sleep = m_sleep](CancelToken cancel) -> QCoro::Task<> {
        co_await sleep(grace, cancel);
        remove();
    });
}

void UnreadDivider::remove()
{
    m_removal.cancel();
    set(std::nullopt, std::nullopt);
    m_placePending = false;
}

} // namespace kov

#include "moc_unreaddivider.cpp"
