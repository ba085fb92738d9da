#pragma once

// The MCP servers connected to the account, their tools, and the names under which a Kov calls those tools.

#include "core/coding.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// How a server expects the client to sign in.
enum class McpAuthType { none, oauth, apiKey, unknown };
template <>
struct EnumTraits<McpAuthType>
{
    static constexpr std::array cases{WireCase{McpAuthType::none, "none"}, WireCase{McpAuthType::oauth, "oauth"},
                                      WireCase{McpAuthType::apiKey, "api_key"},
                                      WireCase{McpAuthType::unknown, "unknown"}};
    static constexpr McpAuthType fallback = McpAuthType::unknown;
};

enum class McpConnectionStatus { connected, expired, error, disabled, needsAuth, unknown };
template <>
struct EnumTraits<McpConnectionStatus>
{
    static constexpr std::array cases{
        WireCase{McpConnectionStatus::connected, "connected"},  WireCase{McpConnectionStatus::expired, "expired"},
        WireCase{McpConnectionStatus::error, "error"},          WireCase{McpConnectionStatus::disabled, "disabled"},
        WireCase{McpConnectionStatus::needsAuth, "needs_auth"}, WireCase{McpConnectionStatus::unknown, "unknown"}};
    static constexpr McpConnectionStatus fallback = McpConnectionStatus::unknown;
};

// Only a sign-in that ran out or never happened is mended by connecting again.
constexpr bool canReconnect(McpConnectionStatus status)
{
    return status == McpConnectionStatus::expired || status == McpConnectionStatus::needsAuth;
}

// What the server said about itself when the connection was made.
struct McpServerInfo
{
    QString name;
    std::optional<QString> version;
    friend bool operator==(const McpServerInfo &, const McpServerInfo &) = default;
};
KOV_DECLARE_RECORD(McpServerInfo);

// The four hints a tool may declare about itself; each is yes, no or not said, and a bad one is not said.
struct McpToolAnnotations
{
    std::optional<bool> readOnlyHint;
    std::optional<bool> destructiveHint;
    std::optional<bool> idempotentHint;
    std::optional<bool> openWorldHint;
    friend bool operator==(const McpToolAnnotations &, const McpToolAnnotations &) = default;
};
KOV_DECLARE_RECORD(McpToolAnnotations);

// One tool of a connected server; its name identifies it within the server.
struct McpTool
{
    QString name;
    std::optional<QString> title;
    std::optional<QString> description;
    JSONValue inputSchema = JSONValue::object({}); // opaque: passed on as the server published it
    McpToolAnnotations annotations;
    QString schemaHash;
    bool changedSinceGrant = false;

    QString displayTitle() const { return title && !title->isEmpty() ? *title : name; }

    friend bool operator==(const McpTool &, const McpTool &) = default;
};
KOV_DECLARE_RECORD(McpTool);

// One MCP server connected to the account; its id identifies it.
struct McpConnection
{
    QString id;
    QString displayName;
    QString url;
    std::optional<QString> directoryId; // the directory entry it was made from; nothing when added by address
    McpAuthType authType = McpAuthType::unknown;
    McpConnectionStatus status = McpConnectionStatus::unknown;
    std::optional<McpServerInfo> serverInfo;
    std::optional<QString> protocolVersion;
    qint64 toolCount = 0; // kept as sent, even when it differs from the length of tools
    std::optional<QString> lastError;
    QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QDateTime updatedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    // Nothing: the tool list was not sent. Empty: the server has no tools.
    std::optional<QList<McpTool>> tools;

    bool isConnected() const { return status == McpConnectionStatus::connected; }
    // The host of url without port, or empty when url is no address with a scheme and a host.
    QString host() const;
    bool hasChangedTools() const;

    friend bool operator==(const McpConnection &, const McpConnection &) = default;
};
KOV_DECLARE_RECORD(McpConnection);

// The answer to the list of connections: one bad connection fails it.
struct McpConnectionsResponse
{
    QList<McpConnection> connections;
    friend bool operator==(const McpConnectionsResponse &, const McpConnectionsResponse &) = default;
};
KOV_DECLARE_RECORD(McpConnectionsResponse);

// A Kov names an MCP tool by its qualified name: the server's name, "__", and the tool's name.
namespace McpToolName {

struct Parts
{
    QString server;
    QString tool;
    friend bool operator==(const Parts &, const Parts &) = default;
};

// Splits at the first "__"; nothing when either side would be empty.
std::optional<Parts> split(const QString &name);
bool isMcp(const QString &name);

} // namespace McpToolName

} // namespace kov
