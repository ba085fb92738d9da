#include "mcp/mcpquickadd.h"

#include <QCollator>

#include <algorithm>

namespace kov {

namespace {

void sortForDisplay(QList<DirectoryServer> &servers)
{
    QCollator names;
    names.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(servers.begin(), servers.end(), [&names](const DirectoryServer &a, const DirectoryServer &b) {
        const qint64 categoryA = order(a.effectiveCategory());
        const qint64 categoryB = order(b.effectiveCategory());
        if (categoryA != categoryB)
            return categoryA < categoryB;
        const int byName = names.compare(a.displayName, b.displayName);
        if (byName != 0)
            return byName < 0;
        return a.id < b.id;
    });
}

} // namespace

QuickAddLayout::QuickAddLayout(const QList<DirectoryServer> &servers)
{
    QList<DirectoryServer> rest;
    for (const DirectoryServer &server : servers) {
        if (server.status == DirectoryStatus::hidden)
            continue;
        (server.featured ? featured : rest).append(server);
    }
    sortForDisplay(featured);
    sortForDisplay(rest);
    for (const DirectoryCategory category : allDirectoryCategories()) {
        Group group{category, {}};
        for (const DirectoryServer &server : rest)
            if (server.effectiveCategory() == category)
                group.servers.append(server);
        if (!group.servers.isEmpty())
            groups.append(std::move(group));
    }
}

} // namespace kov
