#include "records/mcpgrant.h"

using namespace Qt::StringLiterals;

namespace kov {

QString label(McpToolMode mode)
{
    return mode == McpToolMode::runWithoutAsking ? u"Run without asking"_s : u"Ask every time"_s;
}

McpGrantToolRequest Coder<McpGrantToolRequest>::decode(const QJsonValue &json)
{
    if (!json.isObject())
        throw DecodingError::typeMismatch(u"an object"_s, json);
    const QJsonObject object = json.toObject();
    McpGrantToolRequest out;
    std::apply([&](const auto &...field) { (field.decodeInto(object, out), ...); }, Fields<McpGrantToolRequest>::list);
    return out;
}

QJsonValue Coder<McpGrantToolRequest>::encode(const McpGrantToolRequest &value)
{
    McpGrantToolRequest sent = value;
    if (sent.mode == McpToolMode::unknown)
        sent.mode = McpToolMode::ask;
    QJsonObject object;
    std::apply([&](const auto &...field) { (field.encodeInto(sent, object), ...); }, Fields<McpGrantToolRequest>::list);
    return object;
}

} // namespace kov
