#pragma once

// The rows of several lists one after the other, as one list. Qt 6.4's concatenation passes on its lists'
// inserts, removals, data changes, layout changes and resets, but not their moves: a list that moves a row
// (the Kov list puts a saved Kov first) leaves the views of the concatenation drawing every row where it was,
// while a click reads the row now there. Here a list's move is the same move of the concatenated rows.

#include <QConcatenateTablesProxyModel>
#include <QHash>
#include <QList>
#include <QMetaObject>

namespace kov {

class ConcatenatedRows : public QConcatenateTablesProxyModel
{
public:
    explicit ConcatenatedRows(QObject *parent = nullptr);

    // Adds a flat list after the others, or takes one out; these in place of addSourceModel() and
    // removeSourceModel(), which know nothing of moves.
    void append(QAbstractItemModel *source);
    void remove(QAbstractItemModel *source);

private:
    // The rows here before the first row of `source`.
    int rowsBefore(const QAbstractItemModel *source) const;

    QHash<const QAbstractItemModel *, QList<QMetaObject::Connection>> m_moveConnections;
    // Whether the move a list announced is one here (a move onto its own place is none).
    bool m_moving = false;
};

} // namespace kov
