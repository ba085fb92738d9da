#pragma once

#include "core/listmodel.h"
#include "records/githubconnection.h"

#include <QtQml/qqmlregistration.h>

namespace kov {

struct ConnectionRowItem
{
    Connection connection;
    bool disconnecting = false;
    friend bool operator==(const ConnectionRowItem &, const ConnectionRowItem &) = default;
};

// The Connections panel's accounts, one row each, with their status said once here so the view only binds.
class ConnectionRowListModel : public ListModel<ConnectionRowItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The rows of the Connections panel.")

public:
    enum Role {
        ConnectionIdRole = Qt::UserRole + 1,
        AccountLabelRole,
        ProviderNameRole,
        StatusTextRole,
        StatusToneRole,    // StatusTone
        ScopesTextRole,    // empty without scopes
        ExplanationRole,   // empty for a working connection
        CanReconnectRole,  // not connected
        DisconnectingRole, // its disconnect request is in flight
    };
    Q_ENUM(Role)

    explicit ConnectionRowListModel(QObject *parent = nullptr);
    void setRows(const QList<Connection> &connections, const QSet<QString> &disconnecting);

protected:
    QVariant roleData(const ConnectionRowItem &row, int role) const override;
};

} // namespace kov
