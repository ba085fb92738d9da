#pragma once

#include "core/listmodel.h"
#include "delegation/delegationcard.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// A source of the brief or an item of the result's evidence; a link only with a safe address.
class EvidenceListModel : public ListModel<EvidenceItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a task panel.")

public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        LinkRole, // the https address, or empty: then the row is a plain label
    };
    Q_ENUM(Role)

    explicit EvidenceListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const EvidenceItem &row, int role) const override;
};

} // namespace kov
