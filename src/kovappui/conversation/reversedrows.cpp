#include "reversedrows.h"

#include "conversation/conversationmodel.h"

namespace kov {

ReversedRows::ReversedRows(QObject *parent)
    : QAbstractListModel(parent)
{}

void ReversedRows::setSource(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    beginResetModel();
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    m_count = source ? source->rowCount() : 0;
    if (source)
        watch();
    endResetModel();
    Q_EMIT sourceChanged();
}

ConversationModel *ReversedRows::conversation() const
{
    return m_conversation;
}

void ReversedRows::setConversation(ConversationModel *conversation)
{
    m_conversation = conversation;
    setSource(conversation ? conversation->transcript() : nullptr);
}

void ReversedRows::watch()
{
    QAbstractItemModel *source = m_source;
    m_connections
        << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                   [this](const QModelIndex &parent, int first, int last) {
                       if (parent.isValid())
                           return;
                       // After the insert the source holds m_count + inserted rows.
                       const int after = m_count + (last - first + 1);
                       beginInsertRows({}, after - 1 - last, after - 1 - first);
                   })
        << connect(source, &QAbstractItemModel::rowsInserted, this,
                   [this](const QModelIndex &parent, int first, int last) {
                       if (parent.isValid())
                           return;
                       m_count += last - first + 1;
                       endInsertRows();
                   })
        << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                   [this](const QModelIndex &parent, int first, int last) {
                       if (parent.isValid())
                           return;
                       beginRemoveRows({}, m_count - 1 - last, m_count - 1 - first);
                   })
        << connect(source, &QAbstractItemModel::rowsRemoved, this,
                   [this](const QModelIndex &parent, int first, int last) {
                       if (parent.isValid())
                           return;
                       m_count -= last - first + 1;
                       endRemoveRows();
                   })
        << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                   [this](const QModelIndex &from, int first, int last, const QModelIndex &to, int destination) {
                       if (from.isValid() || to.isValid())
                           return;
                       // Before the source's row `destination` is after this model's row m_count - 1 -
                       // destination, that is before row m_count - destination.
                       beginMoveRows({}, m_count - 1 - last, m_count - 1 - first, {}, m_count - destination);
                   })
        << connect(source, &QAbstractItemModel::rowsMoved, this,
                   [this](const QModelIndex &from, int, int, const QModelIndex &to, int) {
                       if (from.isValid() || to.isValid())
                           return;
                       endMoveRows();
                   })
        << connect(source, &QAbstractItemModel::dataChanged, this,
                   [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                       if (topLeft.parent().isValid())
                           return;
                       Q_EMIT dataChanged(index(m_count - 1 - bottomRight.row()), index(m_count - 1 - topLeft.row()),
                                          rolesChanged(roles));
                   })
        << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); })
        << connect(source, &QAbstractItemModel::modelReset, this,
                   [this] {
                       m_count = m_source->rowCount();
                       endResetModel();
                   })
        << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); })
        << connect(source, &QAbstractItemModel::layoutChanged, this,
                   [this] {
                       m_count = m_source->rowCount();
                       endResetModel();
                   })
        << connect(source, &QObject::destroyed, this, [this] {
               beginResetModel();
               m_count = 0;
               endResetModel();
           });
}

int ReversedRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant ReversedRows::data(const QModelIndex &index, int role) const
{
    if (!m_source || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_source->data(m_source->index(m_count - 1 - index.row(), 0), role);
}

QHash<int, QByteArray> ReversedRows::roleNames() const
{
    return m_source ? m_source->roleNames() : QHash<int, QByteArray>{};
}

bool ReversedRows::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_source && m_source->canFetchMore({});
}

void ReversedRows::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_source)
        m_source->fetchMore({});
}

} // namespace kov

#include "moc_reversedrows.cpp"
