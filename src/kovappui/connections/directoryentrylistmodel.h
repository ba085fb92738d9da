#pragma once

#include "core/listmodel.h"
#include "mcp/mcpquickadd.h"
#include "records/mcpconnection.h"
#include "records/mcpdirectory.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// What a directory entry offers, for QML. Upper case: QML reads no lower-case enumerator.
namespace DirectoryEntry {
Q_NAMESPACE
QML_ELEMENT
enum State { Connectable, Connected, Unavailable };
Q_ENUM_NS(State)
} // namespace DirectoryEntry

struct DirectoryEntryItem
{
    DirectoryServer server;
    DirectoryEntryState state = DirectoryEntryState::connectable;
    // For an entry the account has a connection from: how that connection stands.
    McpConnectionStatus status = McpConnectionStatus::connected;
    bool busy = false;
    QString heading;             // the category's name on the first row of a group
    bool separatorAfter = false; // the last row of a group that another group follows
    friend bool operator==(const DirectoryEntryItem &, const DirectoryEntryItem &) = default;
};

// Directory entries: the featured cards, or the other servers by category.
class DirectoryEntryListModel : public ListModel<DirectoryEntryItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("Directory entries of the Connections panel.")

public:
    enum Role {
        ServerIdRole = Qt::UserRole + 1,
        NameRole,
        DescriptionRole,
        RemoteIconRole, // an accepted https address, or empty for the letter tile
        LetterRole,
        PaletteIndexRole,
        EntryStateRole, // DirectoryEntry::State
        BusyRole,
        HeadingRole,
        SeparatorAfterRole,
        ConnectedTextRole, // "<name> is connected", or "<name>: Needs sign-in", for accessibility
        ConnectHintRole,   // "Connect <name>"
        // Of an entry the account has a connection from: "Connected" while it works, else its status
        // ("Needs sign-in", "Sign-in expired"), and how that reads (StatusTone).
        StatusTextRole,
        StatusToneRole,
    };
    Q_ENUM(Role)

    explicit DirectoryEntryListModel(QObject *parent = nullptr);
    void setEntries(QList<DirectoryEntryItem> entries);

protected:
    QVariant roleData(const DirectoryEntryItem &row, int role) const override;
};

} // namespace kov
