#include "rowsignals.h"

#include <QAbstractItemModel>

namespace kov::test {

RowSignals::RowSignals(QAbstractItemModel *model)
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

RowSignals::~RowSignals() = default;

} // namespace kov::test
