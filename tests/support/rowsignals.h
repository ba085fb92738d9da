#pragma once

// The row signals of a list model, in order, as text, so a test compares them with one list:
// "insert 0 1", "remove 2 2", "move 3 0" (the row, then the destination as QAbstractItemModel counts it),
// "change 1 name,rank" (the roles by name), "reset".

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

namespace kov::test {

class RowSignals : public QObject
{
public:
    explicit RowSignals(QAbstractItemModel *model)
    {
        using namespace Qt::StringLiterals;
        const auto names = model->roleNames();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { lines << u"insert %1 %2"_s.arg(first).arg(last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { lines << u"remove %1 %2"_s.arg(first).arg(last); });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                    lines << (first == last ? u"move %1 %2"_s.arg(first).arg(destination)
                                            : u"move %1-%2 %3"_s.arg(first).arg(last).arg(destination));
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this, names](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                    QStringList roleNames;
                    for (const int role : roles)
                        roleNames << QString::fromUtf8(names.value(role));
                    const QString rows =
                        from.row() == to.row() ? QString::number(from.row()) : u"%1-%2"_s.arg(from.row()).arg(to.row());
                    lines << u"change %1 %2"_s.arg(rows, roleNames.join(u','));
                });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { lines << u"reset"_s; });
    }

    QStringList lines;
};

} // namespace kov::test
