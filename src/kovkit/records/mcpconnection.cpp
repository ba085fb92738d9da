#include "records/mcpconnection.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

QString McpConnection::host() const
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return {};
    return parsed.host();
}

bool McpConnection::hasChangedTools() const
{
    return tools && std::any_of(tools->cbegin(), tools->cend(), [](const McpTool &t) { return t.changedSinceGrant; });
}

namespace McpToolName {

std::optional<Parts> split(const QString &name)
{
    const qsizetype at = name.indexOf(u"__"_s);
    if (at <= 0 || at + 2 >= name.size())
        return std::nullopt;
    return Parts{name.left(at), name.mid(at + 2)};
}

bool isMcp(const QString &name)
{
    return split(name).has_value();
}

} // namespace McpToolName

template <>
struct Fields<McpServerInfo>
{
    static constexpr auto list = std::tuple{
        required("name", &McpServerInfo::name),
        optional("version", &McpServerInfo::version),
    };
};
KOV_DEFINE_RECORD(McpServerInfo);

template <>
struct Fields<McpToolAnnotations>
{
    static constexpr auto list = std::tuple{
        lenient("readOnlyHint", &McpToolAnnotations::readOnlyHint),
        lenient("destructiveHint", &McpToolAnnotations::destructiveHint),
        lenient("idempotentHint", &McpToolAnnotations::idempotentHint),
        lenient("openWorldHint", &McpToolAnnotations::openWorldHint),
    };
};
KOV_DEFINE_RECORD(McpToolAnnotations);

template <>
struct Fields<McpTool>
{
    static inline const auto list = std::tuple{
        required("name", &McpTool::name),
        lenient("title", &McpTool::title),
        lenient("description", &McpTool::description),
        lenient("inputSchema", &McpTool::inputSchema, JSONValue::object({})), // null too gives an empty object
        lenient("annotations", &McpTool::annotations),
        lenient("schemaHash", &McpTool::schemaHash),
        lenient("changedSinceGrant", &McpTool::changedSinceGrant),
    };
};
KOV_DEFINE_RECORD(McpTool);

template <>
struct Fields<McpConnection>
{
    // Read in this order: displayName falls back to url, toolCount to tools, updatedAt to createdAt.
    static inline const auto list = std::tuple{
        required("id", &McpConnection::id),
        defaulted("url", &McpConnection::url),
        defaulted("displayName", &McpConnection::displayName, [](const McpConnection &c) { return c.url; }),
        optional("directoryId", &McpConnection::directoryId),
        lenient("authType", &McpConnection::authType, McpAuthType::unknown),
        lenient("status", &McpConnection::status, McpConnectionStatus::unknown),
        lenient("serverInfo", &McpConnection::serverInfo),
        optional("protocolVersion", &McpConnection::protocolVersion),
        // One bad tool drops the whole list rather than showing a partial one as complete.
        lenient("tools", &McpConnection::tools),
        lenient("toolCount", &McpConnection::toolCount,
                [](const McpConnection &c) { return c.tools ? qint64(c.tools->size()) : qint64(0); }),
        optional("lastError", &McpConnection::lastError),
        lenient("createdAt", &McpConnection::createdAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)),
        lenient("updatedAt", &McpConnection::updatedAt, [](const McpConnection &c) { return c.createdAt; }),
    };
};
KOV_DEFINE_RECORD(McpConnection);

template <>
struct Fields<McpConnectionsResponse>
{
    static constexpr auto list = std::tuple{required("connections", &McpConnectionsResponse::connections)};
};
KOV_DEFINE_RECORD(McpConnectionsResponse);

} // namespace kov
