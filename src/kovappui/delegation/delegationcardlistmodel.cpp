#include "delegationcardlistmodel.h"

#include "delegation/delegationlook.h"

#include <QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

DelegationCardListModel::DelegationCardListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const DelegationCard &card) { return card.taskId; }, parent)
{}

QVariant DelegationCardListModel::roleData(const DelegationCard &row, int role) const
{
    return cardData(row, role);
}

QVariant DelegationCardListModel::cardData(const DelegationCard &row, int role)
{
    switch (Role(role)) {
    case TaskIdRole: return row.taskId;
    case RecipientNameRole: return row.recipientName;
    case StatusTextRole: return row.statusText;
    case ObjectiveRole: return row.objective;
    case HasDetailRole: return row.detail.has_value();
    case DetailRole: return row.detail.value_or(QString());
    case SymbolRole: return DelegationLook::of(row.tone).symbol;
    case ToneRole: return DelegationLook::of(row.tone).tone;
    case BarFractionRole: return DelegationLook::of(row.tone).fraction;
    case BarStyleRole: return int(DelegationLook::of(row.tone).bar);
    case IsFailureRole: return row.tone == DelegationTone::failure;
    case AccessibilityTextRole: return DelegationLook::accessibilityText(row);
    }
    return {};
}

} // namespace kov

#include "moc_delegationcardlistmodel.cpp"
