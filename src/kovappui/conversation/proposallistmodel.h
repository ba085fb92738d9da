#pragma once

#include "core/listmodel.h"
#include "records/runcontext.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The proposals a card can answer, in the message's order: a memory or skill proposal that is pending,
// saved or dismissed. Anything else has no card (a card without a working action would mislead).
class ProposalListModel : public ListModel<Proposal>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a transcript row.")

public:
    enum Role {
        ProposalIdRole = Qt::UserRole + 1,
        KindRole, // "memory" or "skill"
    };
    Q_ENUM(Role)

    explicit ProposalListModel(QObject *parent = nullptr);

    static bool hasCard(const Proposal &proposal);

protected:
    QVariant roleData(const Proposal &row, int role) const override;
};

} // namespace kov
