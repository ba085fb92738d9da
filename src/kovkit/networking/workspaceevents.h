#pragma once

// The account's workspace events: what the live stream of a conversation says about the rest of the account
// (a file, a connection, a routine, a read position…). The live feed of every open conversation emits them
// here; the account's models connect, each with a context object, and take what they follow. It only carries
// records: nothing here holds state or decides what an event means.

#include "records/action.h"
#include "records/activity.h"
#include "records/approval.h"
#include "records/delegation.h"
#include "records/files.h"
#include "records/githubconnection.h"
#include "records/group.h"
#include "records/mcpconnection.h"
#include "records/readstate.h"
#include "records/routine.h"

#include <QObject>

namespace kov {

class WorkspaceEvents : public QObject
{
    Q_OBJECT

public:
    explicit WorkspaceEvents(QObject *parent = nullptr);

Q_SIGNALS:
    void approvalUpdated(const kov::Approval &approval);
    void actionUpdated(const kov::Action &action);
    void connectionUpdated(const kov::Connection &connection);
    void mcpConnectionUpdated(const kov::McpConnection &connection);
    void taskUpdated(const kov::Delegation &task);
    void groupUpdated(const kov::KovGroup &group);
    void routineUpdated(const kov::Routine &routine);
    // An occurrence of a routine: what the activity lists.
    void occurrenceUpdated(const kov::Occurrence &occurrence);
    void kovUnread(const kov::KovUnreadEvent &event);
    // A conversation's read position, from the stream or from the service's answer to a report.
    void conversationRead(const kov::ReadState &state);
    void fileUpdated(const kov::File &file);
};

} // namespace kov
