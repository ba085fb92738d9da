#pragma once

#include "core/listmodel.h"

#include <QObject>
#include <QString>

namespace kov {

struct PinnedApprovalRow
{
    QString approvalId;
    QString sourceLine; // "From routine Morning digest", "From helper Kov Ada"
    QString symbol;     // "person.2" for a helper Kov, "clock" for a routine
    friend bool operator==(const PinnedApprovalRow &, const PinnedApprovalRow &) = default;
};

// The approvals pinned above a conversation: those its Kov waits on from a routine or a helper Kov.
class PinnedApprovalListModel : public ListModel<PinnedApprovalRow>
{
    Q_OBJECT

public:
    enum Role { ApprovalIdRole = Qt::UserRole + 1, SourceLineRole, SymbolRole };
    Q_ENUM(Role)

    explicit PinnedApprovalListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const PinnedApprovalRow &row, int role) const override;
};

} // namespace kov
