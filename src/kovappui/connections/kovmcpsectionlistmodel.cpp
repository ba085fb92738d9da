#include "kovmcpsectionlistmodel.h"

#include "connections/kovmcpscreen.h"
#include "mcp/mcpfeature.h"
#include "mcp/mcptexts.h"

using namespace Qt::StringLiterals;

namespace kov {

KovMcpSectionListModel::KovMcpSectionListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const KovMcpSectionItem &row) { return row.connectionId; }, parent)
{}

void KovMcpSectionListModel::setModel(const KovMcpGrantsModel *grants)
{
    QList<KovMcpSectionItem> rows;
    if (grants)
        for (const McpConnection &connection : grants->connections())
            rows.append(section(*grants, connection));
    store().replaceAll(std::move(rows));
}

KovMcpSectionItem KovMcpSectionListModel::section(const KovMcpGrantsModel &grants, const McpConnection &connection)
{
    KovMcpSectionItem item;
    item.connectionId = connection.id;
    item.heading = u"MCP \u00b7 "_s + connection.displayName;
    item.title = connection.displayName;
    item.statusLine = label(connection.status) + u" \u00b7 "_s + toolCountText(connection);
    item.enabled = grants.draft(connection.id).enabled;
    item.hasGrant = grants.grants().contains(connection.id);
    // A server that is not connected can still be switched off, so that its grant can be removed.
    item.toggleLocked = !connection.isConnected() && !item.hasGrant;
    for (const KovMcpGrantsModel::ToolRow &row : grants.rows(connection.id))
        item.tools.append(KovMcpScreen::toolRow(row));
    item.validation = grants.validationMessage(connection.id).value_or(QString());
    item.error = grants.errors().value(connection.id);
    item.saving = grants.saving().contains(connection.id);
    item.canSave = grants.canSave(connection.id);
    return item;
}

QVariant KovMcpSectionListModel::roleData(const KovMcpSectionItem &row, int role) const
{
    switch (Role(role)) {
    case ConnectionIdRole: return row.connectionId;
    case HeadingRole: return row.heading;
    case TitleRole: return row.title;
    case StatusLineRole: return row.statusLine;
    case ServerEnabledRole: return row.enabled;
    case ToggleLockedRole: return row.toggleLocked;
    case ToolsRole: return row.tools;
    case ValidationRole: return row.validation;
    case ErrorRole: return row.error;
    case HasGrantRole: return row.hasGrant;
    case SavingRole: return row.saving;
    case CanSaveRole: return row.canSave;
    }
    return {};
}

} // namespace kov

#include "moc_kovmcpsectionlistmodel.cpp"
