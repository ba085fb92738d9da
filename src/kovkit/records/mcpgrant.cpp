#include "records/mcpgrant.h"

using namespace Qt::StringLiterals;

namespace kov {

template <>
struct Fields<McpGrantToolRequest>
{
    static constexpr auto list = std::tuple{
        required("name", &McpGrantToolRequest::name),
        required("mode", &McpGrantToolRequest::mode),
    };
};

McpGrantToolRequest Coder<McpGrantToolRequest>::decode(const QJsonValue &json)
{
    if (!json.isObject())
        throw DecodingError::typeMismatch(u"an object"_s, json);
    const QJsonObject object = json.toObject();
    McpGrantToolRequest out;
    RecordCoding<McpGrantToolRequest>::decodeFields(object, out);
    return out;
}

QJsonValue Coder<McpGrantToolRequest>::encode(const McpGrantToolRequest &value)
{
    McpGrantToolRequest sent = value;
    if (sent.mode == McpToolMode::unknown)
        sent.mode = McpToolMode::ask;
    QJsonObject object;
    RecordCoding<McpGrantToolRequest>::encodeFields(sent, object);
    return object;
}

template <>
struct Fields<KovMcpGrantTool>
{
    static constexpr auto list = std::tuple{
        required("name", &KovMcpGrantTool::name),
        lenient("mode", &KovMcpGrantTool::mode, McpToolMode::ask),
        lenient("paused", &KovMcpGrantTool::paused),
    };
};
KOV_DEFINE_RECORD(KovMcpGrantTool);

template <>
struct Fields<KovMcpGrant>
{
    static inline const auto list = std::tuple{
        required("kovId", &KovMcpGrant::kovId),
        required("connectionId", &KovMcpGrant::connectionId),
        // One bad tool empties the list: a partial grant is never shown as the whole one.
        lenient("tools", &KovMcpGrant::tools),
        lenient("updatedAt", &KovMcpGrant::updatedAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)),
        lenient("implicit", &KovMcpGrant::implicit),
    };
};
KOV_DEFINE_RECORD(KovMcpGrant);

template <>
struct Fields<KovMcpGrantsResponse>
{
    static constexpr auto list = std::tuple{required("grants", &KovMcpGrantsResponse::grants)};
};
KOV_DEFINE_RECORD(KovMcpGrantsResponse);

} // namespace kov
