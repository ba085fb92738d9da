#include "transcriptscroller.h"

#include "conversation/conversationmodel.h"

#include <optional>

namespace kov {

TranscriptScroller::TranscriptScroller(QObject *parent)
    : QObject(parent)
{}

ConversationModel *TranscriptScroller::conversation() const
{
    return m_conversation;
}

void TranscriptScroller::setConversation(ConversationModel *conversation)
{
    if (conversation == m_conversation)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_conversation = conversation;
    Q_EMIT conversationChanged();
    if (!conversation)
        return;
    TranscriptModel *rows = conversation->transcript();
    const auto changed = [this] { lastMayHaveChanged(); };
    m_connections << connect(rows, &QAbstractItemModel::rowsInserted, this, changed)
                  << connect(rows, &QAbstractItemModel::rowsRemoved, this, changed)
                  << connect(rows, &QAbstractItemModel::rowsMoved, this, changed)
                  << connect(rows, &QAbstractItemModel::modelReset, this, changed)
                  << connect(conversation, &ConversationModel::unreadDividerIdChanged, this,
                             &TranscriptScroller::dividerChanged);
    m_last = lastOwn().value_or(QString());
    // The first look: the divider when one is placed, else the newest end.
    if (conversation->reading()->dividerId())
        requestDivider();
    else
        requestEnd();
}

std::optional<QString> TranscriptScroller::lastOwn() const
{
    const QList<ChatMessage> &rows = m_conversation->store()->messages();
    if (rows.isEmpty() || rows.constLast().role != MessageRole::user)
        return std::nullopt;
    return rows.constLast().id;
}

void TranscriptScroller::lastMayHaveChanged()
{
    if (!m_conversation)
        return;
    const std::optional<QString> own = lastOwn();
    if (!own || *own == m_last)
        return;
    m_last = *own;
    // What the user just sent shows, and what answers it. While the divider is placed the view stays where it
    // put it.
    if (!m_conversation->reading()->dividerId())
        requestEnd();
}

void TranscriptScroller::requestEnd()
{
    // On the next turn, once the list has laid out the change; a burst of changes jumps once. A queued call
    // with this object as its context is dropped when the object goes first.
    if (m_endQueued)
        return;
    m_endQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_endQueued = false;
            Q_EMIT toEnd();
        },
        Qt::QueuedConnection);
}

void TranscriptScroller::dividerChanged()
{
    if (m_conversation && m_conversation->reading()->dividerId())
        requestDivider();
}

void TranscriptScroller::requestDivider()
{
    // On the next turn, once the list has its rows: the row is looked up then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_conversation)
                return;
            const std::optional<QString> id = m_conversation->reading()->dividerId();
            if (!id)
                return;
            if (const std::optional<int> row = m_conversation->transcript()->rowOf(*id))
                Q_EMIT toRow(*row);
        },
        Qt::QueuedConnection);
}

} // namespace kov

#include "moc_transcriptscroller.cpp"
