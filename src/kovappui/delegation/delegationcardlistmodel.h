#pragma once

#include "core/listmodel.h"
#include "delegation/delegationcard.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The cards of a delegation block; cardData() is shared with the task tree, so a card reads the same in both.
class DelegationCardListModel : public ListModel<DelegationCard>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a delegation block.")

public:
    enum Role {
        TaskIdRole = Qt::UserRole + 1,
        RecipientNameRole,
        StatusTextRole,
        ObjectiveRole,
        HasDetailRole,
        DetailRole,
        SymbolRole,
        ToneRole, // a theme colour name
        BarFractionRole,
        BarStyleRole,
        IsFailureRole,
        AccessibilityTextRole,
    };
    Q_ENUM(Role)

    explicit DelegationCardListModel(QObject *parent = nullptr);

    // A role's value of one card; shared with the lists that show cards among other values.
    static QVariant cardData(const DelegationCard &card, int role);

protected:
    QVariant roleData(const DelegationCard &row, int role) const override;
};

} // namespace kov
