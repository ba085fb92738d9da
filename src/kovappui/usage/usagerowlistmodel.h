#pragma once

#include "core/listmodel.h"
#include "usage/usagemodel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One breakdown of the usage panel, each row with its share of the total.
class UsageRowListModel : public ListModel<UsageModel::Row>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A breakdown of the usage panel.")

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole, // empty when the row has none
        AmountRole,
        ShareRole, // 0 to 1
    };
    Q_ENUM(Role)

    explicit UsageRowListModel(QObject *parent = nullptr);
    void setRows(const QList<UsageModel::Row> &rows);

protected:
    QVariant roleData(const UsageModel::Row &row, int role) const override;
};

} // namespace kov
