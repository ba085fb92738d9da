#include "records/readstate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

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
    std::apply([&](const auto &...field) { (field.decodeInto(object, out), ...); }, Fields<KovUnread>::list);
    out.count = std::max<qint64>(*count, 0);
    return out;
}

QJsonValue Coder<KovUnread>::encode(const KovUnread &value)
{
    QJsonObject object;
    std::apply([&](const auto &...field) { (field.encodeInto(value, object), ...); }, Fields<KovUnread>::list);
    return object;
}

} // namespace kov
