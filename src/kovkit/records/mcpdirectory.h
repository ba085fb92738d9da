#pragma once

// The service's directory of MCP servers that a user can connect with one action.

#include "core/coding.h"
#include "records/directoryicon.h"
#include "records/mcpconnection.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace kov {

// Whether the service lists an entry.
enum class DirectoryStatus { available, hidden, unknown };
template <>
struct EnumTraits<DirectoryStatus>
{
    static constexpr std::array cases{WireCase{DirectoryStatus::available, "available"},
                                      WireCase{DirectoryStatus::hidden, "hidden"},
                                      WireCase{DirectoryStatus::unknown, "unknown"}};
    static constexpr DirectoryStatus fallback = DirectoryStatus::unknown;
};

// How the service judges the server's recent behaviour.
enum class DirectoryHealth { ok, degraded, unknown };
template <>
struct EnumTraits<DirectoryHealth>
{
    static constexpr std::array cases{WireCase{DirectoryHealth::ok, "ok"},
                                      WireCase{DirectoryHealth::degraded, "degraded"},
                                      WireCase{DirectoryHealth::unknown, "unknown"}};
    static constexpr DirectoryHealth fallback = DirectoryHealth::unknown;
};

// The subject area of an entry, in display order. A category this app does not know files under other.
enum class DirectoryCategory { work, design, developer, web, payments, support, automation, research, other };
template <>
struct EnumTraits<DirectoryCategory>
{
    static constexpr std::array cases{
        WireCase{DirectoryCategory::work, "work"},
        WireCase{DirectoryCategory::design, "design"},
        WireCase{DirectoryCategory::developer, "developer"},
        WireCase{DirectoryCategory::web, "web"},
        WireCase{DirectoryCategory::payments, "payments"},
        WireCase{DirectoryCategory::support, "support"},
        WireCase{DirectoryCategory::automation, "automation"},
        WireCase{DirectoryCategory::research, "research"},
        WireCase{DirectoryCategory::other, "other"},
    };
    static constexpr DirectoryCategory fallback = DirectoryCategory::other;
};

QString label(DirectoryCategory category);
// The position in display order, 0 for work to 8 for other.
constexpr qint64 order(DirectoryCategory category)
{
    return qint64(category);
}
// Every category in display order.
QList<DirectoryCategory> allDirectoryCategories();

// One entry of the directory; its id identifies it, and a connection made from it carries that id.
struct DirectoryServer
{
    QString id;
    QString displayName;
    QString description;
    QString url;
    McpAuthType authType = McpAuthType::unknown;
    std::optional<QString> homepage;
    DirectoryStatus status = DirectoryStatus::available;
    std::optional<DirectoryCategory> category;
    std::optional<QString> iconUrl;
    bool featured = false;
    DirectoryHealth health = DirectoryHealth::ok;

    bool isDegraded() const { return health == DirectoryHealth::degraded; }
    DirectoryCategory effectiveCategory() const { return category.value_or(DirectoryCategory::other); }
    // Only an https address with a host is ever offered as a link.
    std::optional<QUrl> homepageURL() const;
    // The entry's own picture when iconUrl is a usable https address, else its letter tile.
    DirectoryIconChoice iconChoice() const;
    // The first letter or digit of the name (or of the id), upper-cased, on a colour fixed by the id.
    DirectoryIconChoice letterTile() const;

    friend bool operator==(const DirectoryServer &, const DirectoryServer &) = default;
};
KOV_DECLARE_RECORD(DirectoryServer);

// The directory as the service sends it; one bad entry makes the whole directory unavailable.
struct McpDirectory
{
    QList<DirectoryServer> servers;
    bool customUrlsAllowed = false; // whether the user may add a server by address

    // The listed entries that none of the given connections was made from, in directory order.
    QList<DirectoryServer> connectable(const QList<McpConnection> &excluding) const;

    friend bool operator==(const McpDirectory &, const McpDirectory &) = default;
};
KOV_DECLARE_RECORD(McpDirectory);

} // namespace kov
