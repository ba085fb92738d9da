#include "connectionrowlistmodel.h"

#include "connections/connectionspresentation.h"
#include "connections/connectiontexts.h"

#include <QObject>
#include <QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

StatusTone::Tone toneOf(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected: return StatusTone::Pass;
    case ConnectionStatus::expired:
    case ConnectionStatus::needsAttention: return StatusTone::Warning;
    case ConnectionStatus::revoked:
    case ConnectionStatus::unknown: return StatusTone::Alert;
    }
    return StatusTone::Alert;
}

} // namespace

ConnectionRowListModel::ConnectionRowListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const ConnectionRowItem &row) { return row.connection.id; }, parent)
{}

void ConnectionRowListModel::setRows(const QList<Connection> &connections, const QSet<QString> &disconnecting)
{
    QList<ConnectionRowItem> rows;
    for (const Connection &connection : connections)
        rows.append({connection, disconnecting.contains(connection.id)});
    store().replaceAll(std::move(rows));
}

QVariant ConnectionRowListModel::roleData(const ConnectionRowItem &row, int role) const
{
    const Connection &c = row.connection;
    switch (Role(role)) {
    case ConnectionIdRole: return c.id;
    case AccountLabelRole: return c.accountLabel;
    case ProviderNameRole: return c.providerName();
    case StatusTextRole: return ConnectionTexts::statusText(c.status);
    case StatusToneRole: return int(toneOf(c.status));
    case ScopesTextRole: return ConnectionTexts::scopesLine(c);
    case ExplanationRole: return explanation(c.status).value_or(QString());
    case CanReconnectRole: return !c.isConnected();
    case DisconnectingRole: return row.disconnecting;
    }
    return {};
}

} // namespace kov

#include "moc_connectionrowlistmodel.cpp"
