#include "implicitaccesslistmodel.h"

#include "connections/connectiontexts.h"
#include "mcp/mcptexts.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

ImplicitAccessListModel::ImplicitAccessListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const ImplicitAccessLine &row) { return row.id; }, parent)
{}

void ImplicitAccessListModel::setConnections(const QList<Connection> &connections, const QList<McpConnection> &servers)
{
    QList<ImplicitAccessLine> lines;
    for (const Connection &connection : connections) {
        lines.append({connection.id, connection.accountLabel,
                      QCoreApplication::translate("kov::KovConnectionsScreen",
                                                  "GitHub \u00b7 all repositories \u00b7 creating an issue asks you "
                                                  "first"),
                      explanation(connection.status).value_or(QString()), u"curlybraces"_s});
    }
    // Keyed apart from the GitHub lines: the two services' ids are not one namespace.
    for (const McpConnection &server : servers) {
        lines.append(
            {u"mcp:"_s + server.id, server.displayName,
             toolCountText(server) + QCoreApplication::translate("kov::KovConnectionsScreen",
                                                                 " \u00b7 tools that change data ask you first"),
             explanation(server.status).value_or(QString()), u"server.rack"_s});
    }
    store().replaceAll(std::move(lines));
}

QVariant ImplicitAccessListModel::roleData(const ImplicitAccessLine &row, int role) const
{
    switch (Role(role)) {
    case LineIdRole: return row.id;
    case TitleRole: return row.title;
    case DetailRole: return row.detail;
    case NoteRole: return row.note;
    case SymbolRole: return row.symbol;
    }
    return {};
}

} // namespace kov

#include "moc_implicitaccesslistmodel.cpp"
