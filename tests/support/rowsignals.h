#pragma once

// The row signals of a list model, in order, as text, so a test compares them with one list:
// "insert 0 1", "remove 2 2", "move 3 0" (the row, then the destination as QAbstractItemModel counts it),
// "change 1 name,rank" (the roles by name), "reset".

#include <QObject>
#include <QStringList>

class QAbstractItemModel;

namespace kov::test {

class RowSignals : public QObject
{
public:
    explicit RowSignals(QAbstractItemModel *model);
    ~RowSignals() override;

    QStringList lines;
};

} // namespace kov::test
