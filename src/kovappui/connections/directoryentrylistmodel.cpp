#include "directoryentrylistmodel.h"

#include "connections/mcpserverrowlistmodel.h"
#include "mcp/mcptexts.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

DirectoryEntry::State qmlState(DirectoryEntryState state)
{
    switch (state) {
    case DirectoryEntryState::connectable: return DirectoryEntry::Connectable;
    case DirectoryEntryState::connected: return DirectoryEntry::Connected;
    case DirectoryEntryState::unavailable: return DirectoryEntry::Unavailable;
    }
    return DirectoryEntry::Unavailable;
}

} // namespace

DirectoryEntryListModel::DirectoryEntryListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const DirectoryEntryItem &row) { return row.server.id; }, parent)
{}

void DirectoryEntryListModel::setEntries(QList<DirectoryEntryItem> entries)
{
    store().replaceAll(std::move(entries));
}

QVariant DirectoryEntryListModel::roleData(const DirectoryEntryItem &row, int role) const
{
    const DirectoryServer &s = row.server;
    switch (Role(role)) {
    case ServerIdRole: return s.id;
    case NameRole: return s.displayName;
    case DescriptionRole: return s.description;
    case RemoteIconRole: {
        const DirectoryIconChoice icon = s.iconChoice();
        return icon.isRemote() ? icon.url.toString() : QString();
    }
    case LetterRole: return s.letterTile().letter;
    case PaletteIndexRole: return s.letterTile().paletteIndex;
    case EntryStateRole: return int(qmlState(row.state));
    case BusyRole: return row.busy;
    case HeadingRole: return row.heading;
    case SeparatorAfterRole: return row.separatorAfter;
    case ConnectedTextRole:
        return row.status == McpConnectionStatus::connected ? tr("%1 is connected").arg(s.displayName)
                                                            : tr("%1: %2").arg(s.displayName, label(row.status));
    case ConnectHintRole: return tr("Connect %1").arg(s.displayName);
    case StatusTextRole: return label(row.status);
    case StatusToneRole: return int(McpServerRowListModel::statusTone(row.status));
    }
    return {};
}

} // namespace kov

#include "moc_directoryentrylistmodel.cpp"
