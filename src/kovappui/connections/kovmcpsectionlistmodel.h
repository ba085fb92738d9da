#pragma once

#include "core/listmodel.h"
#include "mcp/kovmcpgrantsmodel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One server's section, as the panel draws it.
struct KovMcpSectionItem
{
    QString connectionId;
    QString heading;           // "MCP · Linear"
    QString title;             // the server's name
    QString statusLine;        // "Connected · 3 tools"
    bool enabled = false;      // the draft lets the Kov use the server
    bool toggleLocked = false; // not connected and no saved grant: it cannot be switched
    QVariantList tools;        // one map per tool row (see KovMcpScreen::toolRow)
    QString validation;
    QString error;
    bool hasGrant = false;
    bool saving = false;
    bool canSave = false;
    friend bool operator==(const KovMcpSectionItem &, const KovMcpSectionItem &) = default;
};

// A Kov's MCP servers as sections of its connections panel, each with the tools the draft lets it use.
class KovMcpSectionListModel : public ListModel<KovMcpSectionItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The MCP sections of a Kov's connections panel.")

public:
    enum Role {
        ConnectionIdRole = Qt::UserRole + 1,
        HeadingRole,
        TitleRole,
        StatusLineRole,
        ServerEnabledRole,
        ToggleLockedRole,
        ToolsRole,
        ValidationRole,
        ErrorRole,
        HasGrantRole,
        SavingRole,
        CanSaveRole,
    };
    Q_ENUM(Role)

    explicit KovMcpSectionListModel(QObject *parent = nullptr);
    void setModel(const KovMcpGrantsModel *grants);

    static KovMcpSectionItem section(const KovMcpGrantsModel &grants, const McpConnection &connection);

protected:
    QVariant roleData(const KovMcpSectionItem &row, int role) const override;
};

} // namespace kov
