#include "records/events.h"

#include "core/jsonreader.h"

#include <bitset>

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

// A `message.delta` frame read straight from its bytes, without building a JSON document first: it is the
// live feed's most frequent event, small and of one known shape. Only that shape is read here: any other
// key, type or kind of value, a number that is not a small whole number, a null, a duplicate key, text
// that is not valid UTF-8 or ends oddly, and the frame goes to the general reader, which decides. So
// `std::nullopt` means "not read here", never "not an event".
class DeltaFrameReader : JsonReader::Cursor
{
public:
    using Cursor::Cursor;

    std::optional<EventEnvelope> read()
    {
        EventEnvelope envelope;
        MessageDelta delta;
        std::optional<QString> createdAt;
        // Keys seen: schemaVersion, eventId, conversationId, sequence, runId, type, createdAt, payload.
        std::bitset<8> seen;
        const bool read = object([&](QByteArrayView key) {
            const auto once = [&](int bit) {
                if (seen.test(bit))
                    return false;
                seen.set(bit);
                return true;
            };
            if (key == "schemaVersion")
                return once(0) && integer(envelope.schemaVersion);
            if (key == "eventId")
                return once(1) && string(envelope.eventId);
            if (key == "conversationId")
                return once(2) && string(envelope.conversationId);
            if (key == "sequence")
                return once(3) && integer(envelope.sequence);
            if (key == "runId") {
                QString runId;
                if (!once(4) || !string(runId))
                    return false;
                envelope.runId = runId;
                return true;
            }
            if (key == "type")
                return once(5) && string(envelope.type) && envelope.type == "message.delta"_L1;
            if (key == "createdAt") {
                QString text;
                if (!once(6) || !string(text))
                    return false;
                createdAt = text;
                return true;
            }
            if (key == "payload") {
                std::bitset<2> fields;
                return once(7) && object([&](QByteArrayView field) {
                           if (field == "messageId" && !fields.test(0)) {
                               fields.set(0);
                               return string(delta.messageId);
                           }
                           if (field == "text" && !fields.test(1)) {
                               fields.set(1);
                               return string(delta.text);
                           }
                           return false;
                       }) &&
                       fields.all();
            }
            return false;
        });
        skipSpace();
        // Every key but the run's is required of this event.
        if (!read || m_at != m_end || (seen | std::bitset<8>(1 << 4)).count() != 8)
            return std::nullopt;
        envelope.createdAt = kov::decode<QDateTime>(QJsonValue(*createdAt));
        envelope.payload = EventPayload(EventType::messageDelta, std::move(delta));
        return envelope;
    }

private:
    // An object whose every value `member` reads, given its key (keys without escapes only).
    template <class Member>
    bool object(Member &&member)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        do {
            if (!take('"'))
                return false;
            const char *key = m_at;
            while (m_at != m_end && *m_at != '"' && *m_at != '\\')
                ++m_at;
            if (m_at == m_end || *m_at != '"')
                return false;
            const QByteArrayView name(key, m_at - key);
            ++m_at;
            if (!take(':') || !member(name))
                return false;
        } while (take(','));
        return take('}');
    }

    // A whole number of up to 15 digits (exact as JSON numbers are read); anything else is not read here.
    bool integer(qint64 &out)
    {
        skipSpace();
        const bool negative = m_at != m_end && *m_at == '-';
        if (negative)
            ++m_at;
        const char *digits = m_at;
        qint64 value = 0;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9') {
            // Past 15 digits it is not read here, before the value could outgrow 64 bits.
            if (m_at - digits == 15)
                return false;
            value = value * 10 + (*m_at++ - '0');
        }
        const auto count = m_at - digits;
        if (count == 0 || (count > 1 && *digits == '0'))
            return false;
        if (m_at != m_end && (*m_at == '.' || *m_at == 'e' || *m_at == 'E'))
            return false;
        out = negative ? -value : value;
        return true;
    }
};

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
        if (message.isValidUtf8()) {
            if (std::optional<EventEnvelope> delta = DeltaFrameReader(message).read())
                return delta;
        }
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
