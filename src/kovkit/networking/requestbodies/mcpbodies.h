#pragma once

// The JSON bodies the API client sends for MCP servers. Like every body they go out through the one coder (keys
// sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"
#include "records/mcpgrant.h"

#include <QList>
#include <QString>

#include <optional>

namespace kov {

// A server from the directory (`directoryId`) or by address (`url`).
struct McpCreateBody
{
    QString operationId;
    std::optional<QString> directoryId;
    std::optional<QString> url;
    std::optional<QString> displayName;
    friend bool operator==(const McpCreateBody &, const McpCreateBody &) = default;
};
KOV_DECLARE_RECORD(McpCreateBody);

struct McpStartBody
{
    QString returnScheme;
    friend bool operator==(const McpStartBody &, const McpStartBody &) = default;
};
KOV_DECLARE_RECORD(McpStartBody);

struct McpCompleteBody
{
    QString code;
    QString state;
    friend bool operator==(const McpCompleteBody &, const McpCompleteBody &) = default;
};
KOV_DECLARE_RECORD(McpCompleteBody);

// The key travels only here, in the body, never in the address.
struct McpApiKeyBody
{
    QString headerName;
    QString value;
    friend bool operator==(const McpApiKeyBody &, const McpApiKeyBody &) = default;
};
KOV_DECLARE_RECORD(McpApiKeyBody);

// The tools in the caller's order; no tools goes out as an empty list. A tool mode this app does not know
// goes out as "ask" (the tool request's own encoding sees to that).
struct McpGrantBody
{
    QList<McpGrantToolRequest> tools;
    friend bool operator==(const McpGrantBody &, const McpGrantBody &) = default;
};
KOV_DECLARE_RECORD(McpGrantBody);

} // namespace kov
