#include "records/events.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

using Decoder = EventPayload::Record (*)(const QJsonValue &);

struct KnownType
{
    QLatin1String text;
    EventType type;
    Decoder decodePayload;
};

template <class T>
EventPayload::Record decodeRecord(const QJsonValue &json)
{
    return kov::decode<T>(json);
}

// In the order the decoder compares them.
const KnownType knownTypes[] = {
    {"message.created"_L1, EventType::messageCreated, decodeRecord<Message>},
    {"message.delta"_L1, EventType::messageDelta, decodeRecord<MessageDelta>},
    {"message.completed"_L1, EventType::messageCompleted, decodeRecord<Message>},
    {"run.updated"_L1, EventType::runUpdated, decodeRecord<Run>},
    {"submission.queued"_L1, EventType::submissionQueued, decodeRecord<Submission>},
    {"submission.withdrawn"_L1, EventType::submissionWithdrawn, decodeRecord<Submission>},
    {"steer.updated"_L1, EventType::steerUpdated, decodeRecord<Steer>},
    {"file.updated"_L1, EventType::fileUpdated, decodeRecord<File>},
    {"artifact.created"_L1, EventType::artifactCreated, decodeRecord<ArtifactCreated>},
    {"tool.updated"_L1, EventType::toolUpdated, decodeRecord<ToolCallSummary>},
    {"approval.updated"_L1, EventType::approvalUpdated, decodeRecord<Approval>},
    {"action.updated"_L1, EventType::actionUpdated, decodeRecord<Action>},
    {"connection.updated"_L1, EventType::connectionUpdated, decodeRecord<Connection>},
    {"mcp.connection.updated"_L1, EventType::mcpConnectionUpdated, decodeRecord<McpConnection>},
    {"proposal.updated"_L1, EventType::proposalUpdated, decodeRecord<Proposal>},
    {"routine.updated"_L1, EventType::routineUpdated, decodeRecord<Routine>},
    {"occurrence.updated"_L1, EventType::occurrenceUpdated, decodeRecord<Occurrence>},
    {"task.updated"_L1, EventType::taskUpdated, decodeRecord<Delegation>},
    {"conversation.read"_L1, EventType::conversationRead, decodeRecord<ReadState>},
    {"kov.unread"_L1, EventType::kovUnread, decodeRecord<KovUnreadEvent>},
    {"run.usage"_L1, EventType::runUsage, decodeRecord<StepUsage>},
    {"group.updated"_L1, EventType::groupUpdated, decodeRecord<KovGroup>},
};

const QLatin1String relaxedPrefixes[] = {"approval."_L1, "action."_L1,     "connection."_L1, "mcp."_L1,
                                         "routine."_L1,  "occurrence."_L1, "task."_L1,       "group."_L1};

// A key read with a default: only an absent or null value takes it; a value of the wrong kind still fails.
template <class T>
T readOr(const QJsonObject &object, QLatin1String key, bool relaxed, const std::function<T()> &fallback)
{
    const QJsonValue json = object.value(key);
    if (relaxed && (json.isUndefined() || json.isNull()))
        return fallback();
    if (json.isUndefined() || json.isNull()) {
        DecodingError error =
            json.isUndefined() ? DecodingError::missingKey(QString(key)) : DecodingError::missingValue(QString(key));
        error.prependPath(QString(key));
        throw error;
    }
    try {
        return kov::decode<T>(json);
    } catch (DecodingError &error) {
        error.prependPath(QString(key));
        throw;
    }
}

} // namespace

EventPayload EventPayload::streamReset()
{
    return EventPayload(EventType::streamReset, std::monostate{});
}

EventPayload::EventPayload(EventType type, Record record)
    : m_type(type)
    , m_record(std::move(record))
{}

EventPayload::EventPayload(const EventPayload &other) = default;
EventPayload::EventPayload(EventPayload &&other) noexcept = default;
EventPayload &EventPayload::operator=(const EventPayload &other) = default;
EventPayload &EventPayload::operator=(EventPayload &&other) noexcept = default;
EventPayload::~EventPayload() = default;

bool operator==(const EventPayload &a, const EventPayload &b)
{
    return a.m_type == b.m_type && a.m_record == b.m_record && a.m_unknownType == b.m_unknownType;
}

EventPayload EventPayload::unknown(const QString &type)
{
    EventPayload payload(EventType::unknown, std::monostate{});
    payload.m_unknownType = type;
    return payload;
}

EventDecoder::EventDecoder(Clock now)
    : m_now(std::move(now))
{}

bool EventDecoder::isControlType(QStringView type)
{
    return type == "stream.reset"_L1 || type == "conversation.read"_L1 || type == "kov.unread"_L1;
}

bool EventDecoder::hasRelaxedConversation(QStringView type)
{
    if (type == "conversation.read"_L1 || type == "kov.unread"_L1)
        return true;
    for (const QLatin1String prefix : relaxedPrefixes)
        if (type.startsWith(prefix))
            return true;
    return false;
}

EventEnvelope EventDecoder::decodeEnvelope(const QJsonValue &json) const
{
    if (!json.isObject())
        throw DecodingError::typeMismatch(u"an object"_s, json);
    const QJsonObject object = json.toObject();

    EventEnvelope envelope;
    envelope.type = readOr<QString>(object, "type"_L1, false, {});
    const bool control = isControlType(envelope.type);
    const bool relaxed = hasRelaxedConversation(envelope.type);

    envelope.schemaVersion = readOr<qint64>(object, "schemaVersion"_L1, control, [] { return qint64(1); });
    envelope.eventId = readOr<QString>(object, "eventId"_L1, control, [&] { return envelope.type; });
    envelope.conversationId = readOr<QString>(object, "conversationId"_L1, relaxed, [] { return QString(); });
    envelope.sequence = readOr<qint64>(object, "sequence"_L1, control || relaxed, [] { return qint64(0); });
    if (const QJsonValue runId = object.value("runId"_L1); !runId.isUndefined() && !runId.isNull())
        envelope.runId = readOr<QString>(object, "runId"_L1, false, {});
    envelope.createdAt = readOr<QDateTime>(object, "createdAt"_L1, control, [this] { return m_now(); });

    if (envelope.type == "stream.reset"_L1) {
        envelope.payload = EventPayload::streamReset();
        return envelope;
    }
    for (const KnownType &known : knownTypes) {
        if (envelope.type == known.text) {
            const QJsonValue payload = object.value("payload"_L1);
            if (payload.isUndefined() || payload.isNull()) {
                DecodingError error = DecodingError::missingKey(u"payload"_s);
                error.prependPath(u"payload"_s);
                throw error;
            }
            try {
                envelope.payload = EventPayload(known.type, known.decodePayload(payload));
            } catch (DecodingError &error) {
                error.prependPath(u"payload"_s);
                throw;
            }
            return envelope;
        }
    }
    envelope.payload = EventPayload::unknown(envelope.type);
    return envelope;
}

std::optional<EventEnvelope> EventDecoder::decode(const QByteArray &message) const
{
    try {
        // Every event is an object: read it as one at once, without the general reader's copy of the text.
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(message, &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            return decodeEnvelope(document.object());
        return decodeEnvelope(Coding::parseJson(message));
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

template <>
struct Fields<MessageDelta>
{
    static constexpr auto list =
        std::tuple{required("messageId", &MessageDelta::messageId), required("text", &MessageDelta::text)};
};
KOV_DEFINE_RECORD(MessageDelta);

} // namespace kov
