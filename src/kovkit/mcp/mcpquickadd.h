#pragma once

// How the MCP directory is laid out for quick adding: what each entry offers, and the entries cut into a
// featured row and groups by category, each in a fixed order.

#include "records/mcpdirectory.h"

#include <QList>

namespace kov {

// What a directory entry offers the user.
enum class DirectoryEntryState {
    connectable, // may be connected now
    connected,   // one of the account's connections was made from it
    unavailable, // degraded: it cannot be connected now
};

constexpr bool canConnect(DirectoryEntryState state)
{
    return state == DirectoryEntryState::connectable;
}

struct QuickAddLayout
{
    struct Group
    {
        DirectoryCategory category = DirectoryCategory::other;
        QList<DirectoryServer> servers; // never empty
        friend bool operator==(const Group &, const Group &) = default;
    };

    QuickAddLayout() = default;
    // Hidden entries are left out; featured ones show only in `featured`; the rest go to their category's
    // group (no category: other, which is always last). Each list sorts by category, then by name ignoring
    // case, then by id.
    explicit QuickAddLayout(const QList<DirectoryServer> &servers);

    QList<DirectoryServer> featured;
    QList<Group> groups;

    bool isEmpty() const { return featured.isEmpty() && groups.isEmpty(); }

    friend bool operator==(const QuickAddLayout &, const QuickAddLayout &) = default;
};

} // namespace kov
