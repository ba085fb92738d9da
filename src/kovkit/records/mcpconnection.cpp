#include "records/mcpconnection.h"

#include "core/plural.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

QString label(McpAuthType type)
{
    switch (type) {
    case McpAuthType::none: return QCoreApplication::translate("MCP", "No sign-in");
    case McpAuthType::oauth: return QCoreApplication::translate("MCP", "Sign in");
    case McpAuthType::apiKey: return QCoreApplication::translate("MCP", "API key");
    case McpAuthType::unknown: break;
    }
    return QCoreApplication::translate("MCP", "Unknown sign-in");
}

QString label(McpConnectionStatus status)
{
    switch (status) {
    case McpConnectionStatus::connected: return QCoreApplication::translate("MCP", "Connected");
    case McpConnectionStatus::expired: return QCoreApplication::translate("MCP", "Sign-in expired");
    case McpConnectionStatus::error: return QCoreApplication::translate("MCP", "Problem");
    case McpConnectionStatus::disabled: return QCoreApplication::translate("MCP", "Turned off");
    case McpConnectionStatus::needsAuth: return QCoreApplication::translate("MCP", "Needs sign-in");
    case McpConnectionStatus::unknown: break;
    }
    return QCoreApplication::translate("MCP", "Unknown state");
}

std::optional<QString> explanation(McpConnectionStatus status)
{
    switch (status) {
    case McpConnectionStatus::connected: return std::nullopt;
    case McpConnectionStatus::expired:
        return QCoreApplication::translate("MCP", "The sign-in expired. Reconnect to let Kovs use this server again.");
    case McpConnectionStatus::error:
        return QCoreApplication::translate("MCP", "The last contact with this server failed. Refresh to try again.");
    case McpConnectionStatus::disabled:
        return QCoreApplication::translate("MCP", "This server is turned off. Kovs cannot use it.");
    case McpConnectionStatus::needsAuth:
        return QCoreApplication::translate("MCP", "Sign in to let Kovs use this server.");
    case McpConnectionStatus::unknown: break;
    }
    return QCoreApplication::translate("MCP", "This app does not know this state. Refresh, or update the app.");
}

QString McpConnection::toolCountText() const
{
    if (toolCount == 0)
        return QCoreApplication::translate("MCP", "No tools");
    return plural("MCP", QT_TRANSLATE_N_NOOP("MCP", "%n tool"), QT_TRANSLATE_N_NOOP("MCP", "%n tools"), toolCount);
}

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
