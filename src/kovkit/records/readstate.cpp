#include "records/readstate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

template <>
struct Fields<KovUnread>
{
    static constexpr auto list = std::tuple{
        required("count", &KovUnread::count),
        lenient("lastReadSequence", &KovUnread::lastReadSequence),
        lenient("lastMessageSequence", &KovUnread::lastMessageSequence),
    };
};

KovUnread Coder<KovUnread>::decode(const QJsonValue &json)
{
    if (!json.isObject())
        throw DecodingError::typeMismatch(u"an object"_s, json);
    const QJsonObject object = json.toObject();

    std::optional<qint64> count;
    try {
        count = Coder<qint64>::decode(object.value("count"_L1));
    } catch (const DecodingError &) {
    }
    if (!count) {
        // Absent, null or not an integer alike: a missing "count", the key alone as its text.
        DecodingError error(DecodingError::Kind::missingKey, u"count"_s);
        error.prependPath(u"count"_s);
        throw error;
    }

    KovUnread out;
    RecordCoding<KovUnread>::decodeFields(object, out);
    out.count = std::max<qint64>(*count, 0);
    return out;
}

QJsonValue Coder<KovUnread>::encode(const KovUnread &value)
{
    QJsonObject object;
    RecordCoding<KovUnread>::encodeFields(value, object);
    return object;
}

template <>
struct Fields<ReadState>
{
    static constexpr auto list = std::tuple{
        lenient("conversationId", &ReadState::conversationId),
        lenient("lastReadSequence", &ReadState::lastReadSequence),
        lenient("lastMessageSequence", &ReadState::lastMessageSequence),
        lenient("unreadCount", &ReadState::unreadCount),
    };
};
KOV_DEFINE_RECORD(ReadState);

template <>
struct Fields<KovUnreadEvent>
{
    static constexpr auto list = std::tuple{
        lenient("kovId", &KovUnreadEvent::kovId),
        lenient("conversationId", &KovUnreadEvent::conversationId),
        lenient("unreadCount", &KovUnreadEvent::unreadCount),
        lenient("lastMessageSequence", &KovUnreadEvent::lastMessageSequence),
    };
};
KOV_DEFINE_RECORD(KovUnreadEvent);

} // namespace kov
