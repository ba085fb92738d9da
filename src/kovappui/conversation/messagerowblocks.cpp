#include "messagerowblocks.h"

#include "conversation/messageblocks.h"

namespace kov {

namespace {

using SourceRole = MessageBlockListModel::Role;

// The roles here that the block list's own roles carry as they are.
QList<int> rolesOf(const QList<int> &sourceRoles)
{
    QList<int> roles;
    for (const int role : sourceRoles) {
        switch (SourceRole(role)) {
        case SourceRole::KindRole: roles.append(MessageRowBlocks::KindRole); break;
        case SourceRole::ItemIdRole: roles.append(MessageRowBlocks::ItemIdRole); break;
        case SourceRole::IsUserRole: roles.append(MessageRowBlocks::IsUserRole); break;
        case SourceRole::IsPendingRole: roles.append(MessageRowBlocks::IsPendingRole); break;
        default: break;
        }
    }
    return roles;
}

} // namespace

MessageRowBlocks::MessageRowBlocks(Content content, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_content(std::move(content))
{}

void MessageRowBlocks::setSourceModel(QAbstractItemModel *source)
{
    if (source == sourceModel())
        return;
    m_read.clear();
    QIdentityProxyModel::setSourceModel(source);
    if (!source)
        return;
    // The list's roles are not these: a change of its roles is told as the change of the roles here that
    // show them, or not at all (a streamed delta of text).
    QObject::disconnect(source, &QAbstractItemModel::dataChanged, this, nullptr);
    connect(source, &QAbstractItemModel::dataChanged, this, &MessageRowBlocks::ofSource);
}

QHash<int, QByteArray> MessageRowBlocks::roleNames() const
{
    return {
        {KindRole, "kind"},           {ItemIdRole, "itemId"}, {ShownRole, "shown"},     {IsUserRole, "isUser"},
        {IsPendingRole, "isPending"}, {ChipsRole, "chips"},   {WorkLogRole, "workLog"}, {FilesMadeRole, "filesMade"},
        {SourcesRole, "sources"},     {MarkerRole, "marker"}, {CardRole, "card"},
    };
}

QVariant MessageRowBlocks::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QModelIndex source = mapToSource(index);
    switch (Role(role)) {
    case KindRole: return source.data(SourceRole::KindRole);
    case ItemIdRole: return source.data(SourceRole::ItemIdRole);
    case IsUserRole: return source.data(SourceRole::IsUserRole);
    case IsPendingRole: return source.data(SourceRole::IsPendingRole);
    case ShownRole: return shownAt(index.row()).shown;
    case ChipsRole: return QVariant::fromValue(m_content.chips);
    case WorkLogRole: return QVariant::fromValue(m_content.workLog);
    case FilesMadeRole: return QVariant::fromValue(m_content.filesMade);
    case SourcesRole: return QVariant::fromValue(m_content.sources);
    case MarkerRole: return shownAt(index.row()).marker;
    // An empty card while the row has none of that id (it draws nothing then): a card's view takes no
    // other value.
    case CardRole: return QVariant::fromValue(shownAt(index.row()).card.value_or(SuggestionCard()));
    }
    return {};
}

MessageRowBlocks::Shown MessageRowBlocks::shownAt(int row) const
{
    const QModelIndex source = sourceModel()->index(row, 0);
    const int kind = source.data(SourceRole::KindRole).toInt();
    Shown shown;
    shown.shown = m_content.shown(kind);
    if (kind == MessageBlockKind::Skill)
        shown.marker = m_content.marker();
    if (kind == MessageBlockKind::Suggestion) {
        shown.card = m_content.card(source.data(SourceRole::ItemIdRole).toString());
        shown.shown = shown.shown && shown.card.has_value();
    }
    // What a view read is what a later change is told against.
    m_read.insert(source.data(SourceRole::KeyRole).toString(), shown);
    return shown;
}

void MessageRowBlocks::refresh()
{
    if (!sourceModel() || m_read.isEmpty())
        return;
    QHash<QString, Shown> read = std::exchange(m_read, {});
    for (int row = 0; row < rowCount(); ++row) {
        const auto before = read.constFind(sourceModel()->index(row, 0).data(SourceRole::KeyRole).toString());
        if (before == read.cend())
            continue; // not read yet: read as it is when asked
        const Shown was = *before;
        const Shown shown = shownAt(row);
        QList<int> roles;
        if (was.shown != shown.shown)
            roles.append(ShownRole);
        if (was.marker != shown.marker)
            roles.append(MarkerRole);
        if (was.card != shown.card)
            roles.append(CardRole);
        if (!roles.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, 0), roles);
    }
}

void MessageRowBlocks::ofSource(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles)
{
    const QList<int> shown = rolesOf(roles);
    if (!shown.isEmpty())
        Q_EMIT dataChanged(mapFromSource(from), mapFromSource(to), shown);
}

} // namespace kov

#include "moc_messagerowblocks.cpp"
