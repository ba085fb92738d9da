#pragma once

#include "core/coding.h"
#include "records/action.h"
#include "records/activity.h"
#include "records/approval.h"
#include "records/delegation.h"
#include "records/files.h"
#include "records/githubconnection.h"
#include "records/group.h"
#include "records/mcpconnection.h"
#include "records/message.h"
#include "records/queue.h"
#include "records/readstate.h"
#include "records/routine.h"
#include "records/run.h"
#include "records/runcontext.h"
#include "records/toolcall.h"
#include "records/usage.h"

#include <functional>
#include <variant>

namespace kov {

// A piece of streamed reply text for one message.
struct MessageDelta
{
    QString messageId;
    QString text;
    friend bool operator==(const MessageDelta &, const MessageDelta &) = default;
};
KOV_DECLARE_RECORD(MessageDelta);

// The known event types, in the order the decoder compares them, then the two without a record.
enum class EventType {
    messageCreated,
    messageDelta,
    messageCompleted,
    runUpdated,
    submissionQueued,
    submissionWithdrawn,
    steerUpdated,
    fileUpdated,
    artifactCreated,
    toolUpdated,
    approvalUpdated,
    actionUpdated,
    connectionUpdated,
    mcpConnectionUpdated,
    proposalUpdated,
    routineUpdated,
    occurrenceUpdated,
    taskUpdated,
    conversationRead,
    kovUnread,
    runUsage,
    groupUpdated,
    streamReset,
    unknown,
};

// The typed payload of one live event. Several types share a record (a created and a completed
// message are both a Message), so the type says which event it was and the record what it carries.
class EventPayload
{
public:
    using Record = std::variant<std::monostate, Message, MessageDelta, Run, Submission, Steer, File, ArtifactCreated,
                                ToolCallSummary, Approval, Action, Connection, McpConnection, Proposal, Routine,
                                Occurrence, Delegation, ReadState, KovUnreadEvent, StepUsage, KovGroup>;

    // Out of line, like the copies and the comparison: the variant's members are then compiled once, not in
    // every file that sees an event.
    static EventPayload streamReset();
    static EventPayload unknown(const QString &type);
    EventPayload(EventType type, Record record);
    EventPayload(const EventPayload &other);
    EventPayload(EventPayload &&other) noexcept;
    EventPayload &operator=(const EventPayload &other);
    EventPayload &operator=(EventPayload &&other) noexcept;
    ~EventPayload();

    EventType type() const { return m_type; }
    // The type text of an event the client does not know; empty otherwise.
    const QString &unknownType() const { return m_unknownType; }

    // The record, when it is of type T.
    template <class T>
    const T *as() const
    {
        return std::get_if<T>(&m_record);
    }

    friend bool operator==(const EventPayload &a, const EventPayload &b);

private:
    EventType m_type;
    Record m_record;
    QString m_unknownType;
};

struct EventEnvelope
{
    qint64 schemaVersion = 1;
    QString eventId;
    QString conversationId;
    qint64 sequence = 0;
    std::optional<QString> runId;
    QString type;
    EventPayload payload = EventPayload::streamReset();
    QDateTime createdAt;

    bool isKnown() const { return payload.type() != EventType::unknown; }
    friend bool operator==(const EventEnvelope &, const EventEnvelope &) = default;
};

// Turns one stream message into an envelope, or nothing when it cannot be read. Control events may come
// without a creation time; they take the injected clock's time at decoding.
class EventDecoder
{
public:
    using Clock = std::function<QDateTime()>;
    explicit EventDecoder(Clock now);

    std::optional<EventEnvelope> decode(const QByteArray &message) const;
    // Throws DecodingError; decode() turns every failure into nothing.
    EventEnvelope decodeEnvelope(const QJsonValue &json) const;

    static bool isControlType(QStringView type);
    static bool hasRelaxedConversation(QStringView type);

private:
    Clock m_now;
};

} // namespace kov
