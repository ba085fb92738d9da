#include "mcpserverrowlistmodel.h"

#include "mcp/mcpfeature.h"
#include "mcp/mcptexts.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

McpServerRowListModel::McpServerRowListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const McpServerRowItem &row) { return row.connection.id; }, parent)
{}

void McpServerRowListModel::setModel(const McpConnectionsModel *model)
{
    QList<McpServerRowItem> rows;
    if (model) {
        for (const McpConnection &c : model->connections())
            rows.append({c, model->connecting().contains(u"reconnect:"_s + c.id), model->refreshing().contains(c.id),
                         model->refreshing().contains(u"review:"_s + c.id), model->disconnecting().contains(c.id)});
    }
    store().replaceAll(std::move(rows));
}

QString McpServerRowListModel::detailLine(const McpConnection &connection)
{
    const QString host = connection.host();
    QStringList parts{host.isEmpty() ? connection.url : host, toolCountText(connection)};
    if (connection.serverInfo) {
        const McpServerInfo &info = *connection.serverInfo;
        parts.append(info.version ? info.name + u' ' + *info.version : info.name);
    }
    return parts.join(u" \u00b7 "_s);
}

QString McpServerRowListModel::signInTitle(const McpConnection &connection)
{
    if (!canReconnect(connection.status))
        return {};
    return connection.authType == McpAuthType::apiKey ? tr("Enter key") : tr("Sign in again");
}

StatusTone::Tone McpServerRowListModel::statusTone(McpConnectionStatus status)
{
    switch (status) {
    case McpConnectionStatus::connected: return StatusTone::Pass;
    case McpConnectionStatus::expired:
    case McpConnectionStatus::disabled:
    case McpConnectionStatus::needsAuth: return StatusTone::Warning;
    case McpConnectionStatus::error:
    case McpConnectionStatus::unknown: return StatusTone::Alert;
    }
    return StatusTone::Alert;
}

QVariant McpServerRowListModel::roleData(const McpServerRowItem &row, int role) const
{
    const McpConnection &c = row.connection;
    switch (Role(role)) {
    case ConnectionIdRole: return c.id;
    case TitleRole: return c.displayName;
    case StatusTextRole: return label(c.status);
    case StatusToneRole: return int(statusTone(c.status));
    case DetailLineRole: return detailLine(c);
    case ExplanationRole: return explanation(c.status).value_or(QString());
    case ShowsChangedToolsRole: return c.hasChangedTools();
    case SignInTitleRole: return signInTitle(c);
    case ReconnectingRole: return row.reconnecting;
    case RefreshingRole: return row.refreshing;
    case ReviewingRole: return row.reviewing;
    case DisconnectingRole: return row.disconnecting;
    case DirectoryIdRole: return c.directoryId.value_or(QString());
    }
    return {};
}

} // namespace kov

#include "moc_mcpserverrowlistmodel.cpp"
