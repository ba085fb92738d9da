#pragma once

#include "core/listmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// A Kov that may be chosen as a recipient, and whether it is.
struct DelegationCandidateRow
{
    QString kovId;
    QString name;
    bool selected = false;

    const QString &id() const { return kovId; }
    friend bool operator==(const DelegationCandidateRow &, const DelegationCandidateRow &) = default;
};

// The Kovs a delegation panel offers as recipients, with the chosen ones marked.
class DelegationCandidateListModel : public ListModel<DelegationCandidateRow>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The Kovs of a delegation panel.")

public:
    enum Role {
        KovIdRole = Qt::UserRole + 1,
        NameRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit DelegationCandidateListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const DelegationCandidateRow &row, int role) const override;
};

} // namespace kov
