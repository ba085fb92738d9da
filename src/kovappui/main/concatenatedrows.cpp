#include "concatenatedrows.h"

namespace kov {

ConcatenatedRows::ConcatenatedRows(QObject *parent)
    : QConcatenateTablesProxyModel(parent)
{}

void ConcatenatedRows::append(QAbstractItemModel *source)
{
    addSourceModel(source);
    // A move keeps every list's row count, so the rows before each list stay where the concatenation has
    // them, and its own mapping holds before, during and after the move.
    m_moveConnections[source] = {
        connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                [this, source](const QModelIndex &from, int first, int last, const QModelIndex &to, int destination) {
                    if (from.isValid() || to.isValid())
                        return;
                    const int before = rowsBefore(source);
                    m_moving = beginMoveRows({}, before + first, before + last, {}, before + destination);
                }),
        connect(source, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &from, int, int, const QModelIndex &to, int) {
                    if (from.isValid() || to.isValid() || !m_moving)
                        return;
                    m_moving = false;
                    endMoveRows();
                }),
    };
}

void ConcatenatedRows::remove(QAbstractItemModel *source)
{
    for (const QMetaObject::Connection &connection : m_moveConnections.take(source))
        disconnect(connection);
    removeSourceModel(source);
}

int ConcatenatedRows::rowsBefore(const QAbstractItemModel *source) const
{
    int rows = 0;
    for (const QAbstractItemModel *model : sourceModels()) {
        if (model == source)
            break;
        rows += model->rowCount();
    }
    return rows;
}

} // namespace kov
