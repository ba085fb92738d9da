#pragma once

#include "core/listmodel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One steering row, as drawn.
struct SteerRow
{
    QString id;
    QString content;
    QString outcome;        // short, shown
    QString accessibleName; // "Steering: <content>. <long outcome>"
    friend bool operator==(const SteerRow &, const SteerRow &) = default;
};

// The steering messages sent to a running reply and what became of each.
class SteerListModel : public ListModel<SteerRow>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The steering rows of a status area.")

public:
    enum Role {
        SteerIdRole = Qt::UserRole + 1,
        ContentRole,
        OutcomeRole,
        AccessibleNameRole,
    };
    Q_ENUM(Role)

    explicit SteerListModel(QObject *parent = nullptr);
    void setRows(QList<SteerRow> rows) { store().replaceAll(std::move(rows)); }

protected:
    QVariant roleData(const SteerRow &row, int role) const override;
};

} // namespace kov
