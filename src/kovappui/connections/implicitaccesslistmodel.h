#pragma once

#include "core/listmodel.h"
#include "records/githubconnection.h"
#include "records/mcpconnection.h"

#include <QtQml/qqmlregistration.h>

namespace kov {

// One line of what a Kov can use under All access.
struct ImplicitAccessLine
{
    QString id;
    QString title;
    QString detail;
    QString note;   // empty for a working connection
    QString symbol; // a GitHub account or an MCP server
    friend bool operator==(const ImplicitAccessLine &, const ImplicitAccessLine &) = default;
};

// The accounts and servers a Kov reaches without a grant of its own, listed read-only under All access.
class ImplicitAccessListModel : public ListModel<ImplicitAccessLine>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("What a Kov can use under All access.")

public:
    enum Role {
        LineIdRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        NoteRole,
        SymbolRole,
    };
    Q_ENUM(Role)

    explicit ImplicitAccessListModel(QObject *parent = nullptr);
    // The GitHub accounts first, then the MCP servers.
    void setConnections(const QList<Connection> &connections, const QList<McpConnection> &servers = {});

protected:
    QVariant roleData(const ImplicitAccessLine &row, int role) const override;
};

} // namespace kov
