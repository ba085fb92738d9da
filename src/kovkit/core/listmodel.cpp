#include "core/listmodel.h"

#include <QMutex>

namespace kov {

QHash<int, QByteArray> ListModelBase::roleNamesOf(const QMetaEnum &roles)
{
    // One table per kind of list, shared by every model of that kind: some lists are made by the thousand (a
    // transcript row's blocks, for each row drawn), and each copy of its own cost more than the list's rows.
    static QMutex guard;
    static QHash<std::pair<const QMetaObject *, QByteArray>, QHash<int, QByteArray>> made;
    const std::pair<const QMetaObject *, QByteArray> kind{roles.enclosingMetaObject(), QByteArray(roles.name())};
    const QMutexLocker locker(&guard);
    if (const auto it = made.constFind(kind); it != made.cend())
        return *it;
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles.keyCount(); ++i) {
        QByteArray name = roles.key(i);
        if (name.endsWith("Role"))
            name.chop(4);
        if (!name.isEmpty())
            name[0] = char(QChar::toLower(uint(uchar(name[0]))));
        names.insert(roles.value(i), name);
    }
    made.insert(kind, names);
    return names;
}

ListModelBase::ListModelBase(const QMetaEnum &roles, QObject *parent)
    : QAbstractListModel(parent)
    , m_roleNames(roleNamesOf(roles))
{
    // Roles below Qt::UserRole collide with Qt's own (display, decoration, ...).
    Q_ASSERT(roles.keyCount() == 0 || roles.value(0) == Qt::UserRole + 1);
}

bool ListModelBase::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_fetching && hasMoreRows();
}

void ListModelBase::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_fetching = true;
    fetchMoreRows();
}

void ListModelBase::updateCount()
{
    const int now = rowCount();
    if (now == m_count)
        return;
    m_count = now;
    Q_EMIT countChanged();
}

void ListModelBase::beginInsert(int first, int last)
{
    QAbstractListModel::beginInsertRows({}, first, last);
}

void ListModelBase::endInsert()
{
    QAbstractListModel::endInsertRows();
    updateCount();
}

void ListModelBase::beginRemove(int first, int last)
{
    QAbstractListModel::beginRemoveRows({}, first, last);
}

void ListModelBase::endRemove()
{
    QAbstractListModel::endRemoveRows();
    updateCount();
}

void ListModelBase::beginMove(int from, int destination)
{
    QAbstractListModel::beginMoveRows({}, from, from, {}, destination);
}

void ListModelBase::endMove()
{
    QAbstractListModel::endMoveRows();
}

void ListModelBase::changed(int row, const QList<int> &roles)
{
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, roles);
}

void ListModelBase::beginReset()
{
    QAbstractListModel::beginResetModel();
}

void ListModelBase::endReset()
{
    QAbstractListModel::endResetModel();
    updateCount();
}

} // namespace kov

#include "moc_listmodel.cpp"
