#pragma once

// The words for the MCP records: what the screens show for a tool mode, a sign-in type, a status.

#include "records/mcpconnection.h"
#include "records/mcpgrant.h"

#include <QString>

#include <optional>

namespace kov {

// A mode this app does not know is shown as the careful one.
QString label(McpToolMode mode);

QString label(McpAuthType type);

QString label(McpConnectionStatus status);

// Nothing for a working connection; otherwise one sentence that says what the user can do.
std::optional<QString> explanation(McpConnectionStatus status);

// "No tools", "1 tool", "12 tools".
QString toolCountText(const McpConnection &connection);

} // namespace kov
