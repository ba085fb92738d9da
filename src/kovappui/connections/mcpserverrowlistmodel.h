#pragma once

#include "connections/connectionspresentation.h"
#include "core/listmodel.h"
#include "mcp/mcpconnectionsmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

struct McpServerRowItem
{
    McpConnection connection;
    bool reconnecting = false;
    bool refreshing = false;
    bool reviewing = false;
    bool disconnecting = false;
    friend bool operator==(const McpServerRowItem &, const McpServerRowItem &) = default;
};

// The account's MCP servers, one row each.
class McpServerRowListModel : public ListModel<McpServerRowItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The MCP server rows of the Connections panel.")

public:
    enum Role {
        ConnectionIdRole = Qt::UserRole + 1,
        TitleRole,
        StatusTextRole,
        StatusToneRole, // StatusTone
        DetailLineRole,
        ExplanationRole, // empty for a working server
        ShowsChangedToolsRole,
        SignInTitleRole, // "Enter key" or "Sign in again"; empty when the status cannot be signed in again
        ReconnectingRole,
        RefreshingRole,
        ReviewingRole,
        DisconnectingRole,
        DirectoryIdRole, // the directory entry it was made from; empty when added by address
    };
    Q_ENUM(Role)

    explicit McpServerRowListModel(QObject *parent = nullptr);
    void setModel(const McpConnectionsModel *model);

    // "host · 3 tools · server 1.2": the address itself when it has no host.
    static QString detailLine(const McpConnection &connection);
    static QString signInTitle(const McpConnection &connection);
    // How a server's status reads: working, waiting on the user, or broken.
    static StatusTone::Tone statusTone(McpConnectionStatus status);

protected:
    QVariant roleData(const McpServerRowItem &row, int role) const override;
};

} // namespace kov
