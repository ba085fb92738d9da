#pragma once

// Which tools of an MCP connection a Kov may call, and whether each call waits for the user.

#include "core/coding.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

enum class McpToolMode { ask, runWithoutAsking, unknown };
template <>
struct EnumTraits<McpToolMode>
{
    static constexpr std::array cases{WireCase{McpToolMode::ask, "ask"},
                                      WireCase{McpToolMode::runWithoutAsking, "run_without_asking"},
                                      WireCase{McpToolMode::unknown, "unknown"}};
    static constexpr McpToolMode fallback = McpToolMode::unknown;
};

namespace McpLimits {
inline constexpr qint64 toolsPerKov = 40; // over all of one Kov's servers together
} // namespace McpLimits

// One granted tool. Paused: the service stopped it because the server changed it after the grant.
struct KovMcpGrantTool
{
    QString name;
    McpToolMode mode = McpToolMode::ask;
    bool paused = false;
    friend bool operator==(const KovMcpGrantTool &, const KovMcpGrantTool &) = default;
};
KOV_DECLARE_RECORD(KovMcpGrantTool);

// The tools of one connection that one Kov may use.
struct KovMcpGrant
{
    QString kovId;
    QString connectionId;
    QList<KovMcpGrantTool> tools;
    QDateTime updatedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    std::optional<bool> implicit;

    bool isImplicit() const { return implicit.value_or(false); }

    friend bool operator==(const KovMcpGrant &, const KovMcpGrant &) = default;
};
KOV_DECLARE_RECORD(KovMcpGrant);

// All MCP grants of one Kov: one bad grant fails the answer.
struct KovMcpGrantsResponse
{
    QList<KovMcpGrant> grants;
    friend bool operator==(const KovMcpGrantsResponse &, const KovMcpGrantsResponse &) = default;
};
KOV_DECLARE_RECORD(KovMcpGrantsResponse);

// One chosen tool as the client sends it when it saves a grant.
struct McpGrantToolRequest
{
    QString name;
    McpToolMode mode = McpToolMode::ask;
    friend bool operator==(const McpGrantToolRequest &, const McpGrantToolRequest &) = default;
};

// Decodes by the field list. Encoding sends a mode this app does not know as "ask": "unknown" is no mode
// the service accepts, and asking the user is what such a tool already does here.
template <>
struct Coder<McpGrantToolRequest>
{
    static McpGrantToolRequest decode(const QJsonValue &json);
    static QJsonValue encode(const McpGrantToolRequest &value);
};

} // namespace kov
