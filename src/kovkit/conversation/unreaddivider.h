#pragma once

// The "New messages" divider of a conversation: placed once after each opening above the oldest reply that
// was unread then, and taken away a few seconds after the read position passed the newest of them.

#include "conversation/chatmessage.h"
#include "core/async.h"
#include "core/taskscope.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace kov {

class UnreadDivider : public QObject
{
    Q_OBJECT

public:
    // How long the divider stays once the newest unread reply was read.
    static constexpr std::chrono::milliseconds grace{4000};

    explicit UnreadDivider(Sleep sleep, QObject *parent = nullptr);

    // The row the divider stands above; none when there is no divider.
    std::optional<QString> id() const { return m_id; }

    // The screen opened (again): the divider goes, and the next place() puts it anew.
    void reopen();
    // Places the divider over `rows`, once after each opening: above the oldest assistant reply past
    // `serverPosition` that the service marked unread (or, unmarked, when the conversation had
    // `openUnreadCount` unread replies at opening). A read position already past them starts the grace.
    void place(const QList<ChatMessage> &rows, qint64 serverPosition, qint64 readPosition, qint64 openUnreadCount);
    // The read position grew: once it reaches the newest unread reply, the divider goes after the grace.
    void positionAdvanced(qint64 position);
    // Takes the divider away at once (the user sent something).
    void remove();

Q_SIGNALS:
    void idChanged();

private:
    void set(const std::optional<QString> &id, std::optional<qint64> lastUnreadSequence);

    Sleep m_sleep;
    std::optional<QString> m_id;
    std::optional<qint64> m_lastUnreadSequence;
    bool m_placePending = false;
    TaskScope m_tasks;
    TaskScope::Slot m_removal{m_tasks};
};

} // namespace kov
