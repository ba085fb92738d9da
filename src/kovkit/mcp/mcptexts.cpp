#include "mcp/mcptexts.h"

#include "core/plural.h"

#include <QCoreApplication>

namespace kov {

QString label(McpToolMode mode)
{
    return mode == McpToolMode::runWithoutAsking ? QCoreApplication::translate("MCP", "Run without asking")
                                                 : QCoreApplication::translate("MCP", "Ask every time");
}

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

QString toolCountText(const McpConnection &connection)
{
    if (connection.toolCount == 0)
        return QCoreApplication::translate("MCP", "No tools");
    return plural("MCP", QT_TRANSLATE_N_NOOP("MCP", "%n tool"), QT_TRANSLATE_N_NOOP("MCP", "%n tools"),
                  connection.toolCount);
}

} // namespace kov
