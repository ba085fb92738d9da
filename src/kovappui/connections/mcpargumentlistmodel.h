#pragma once

// The arguments of an MCP call as an approval card lists them, or as its edit form has them, keyed by
// argument: a changed argument is that row's dataChanged, so a field being typed in keeps its focus.

#include "core/listmodel.h"
#include "mcp/mcppresentation.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace kov {

class McpArgumentListModel : public ListModel<McpArgument>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a screen.")

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TextRole,
        IsNestedRole, // an array or an object, shown as indented JSON
    };
    Q_ENUM(Role)

    explicit McpArgumentListModel(QObject *parent = nullptr);

    void setRows(const QList<McpArgument> &rows) { store().replaceAll(rows); }

protected:
    QVariant roleData(const McpArgument &row, int role) const override;
};

} // namespace kov
