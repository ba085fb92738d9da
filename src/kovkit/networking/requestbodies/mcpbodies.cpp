#include "networking/requestbodies/mcpbodies.h"

namespace kov {

template <>
struct Fields<McpCreateBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &McpCreateBody::operationId),
        optional("directoryId", &McpCreateBody::directoryId),
        optional("url", &McpCreateBody::url),
        optional("displayName", &McpCreateBody::displayName),
    };
};
KOV_DEFINE_RECORD(McpCreateBody);

template <>
struct Fields<McpStartBody>
{
    static constexpr auto list = std::tuple{required("returnScheme", &McpStartBody::returnScheme)};
};
KOV_DEFINE_RECORD(McpStartBody);

template <>
struct Fields<McpCompleteBody>
{
    static constexpr auto list = std::tuple{
        required("code", &McpCompleteBody::code),
        required("state", &McpCompleteBody::state),
    };
};
KOV_DEFINE_RECORD(McpCompleteBody);

template <>
struct Fields<McpApiKeyBody>
{
    static constexpr auto list = std::tuple{
        required("headerName", &McpApiKeyBody::headerName),
        required("value", &McpApiKeyBody::value),
    };
};
KOV_DEFINE_RECORD(McpApiKeyBody);

template <>
struct Fields<McpGrantBody>
{
    static constexpr auto list = std::tuple{required("tools", &McpGrantBody::tools)};
};
KOV_DEFINE_RECORD(McpGrantBody);

} // namespace kov
