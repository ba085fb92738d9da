#include "tasktreerowlistmodel.h"

#include "delegation/delegationcardlistmodel.h"
#include "delegation/tasktreemodel.h"

#include <QCoreApplication>

namespace kov {

using namespace Qt::StringLiterals;

namespace {

constexpr int indentPerLevel = 18;

QString orAKov(const std::optional<QString> &name)
{
    return name ? *name : QCoreApplication::translate("kov::TaskTreeScreen", "A Kov");
}

} // namespace

TaskTreeRow TaskTreeRow::make(const TaskTreeNode &node, const std::optional<QString> &recipientName,
                              const std::optional<QString> &senderName)
{
    const Delegation &task = node.task;
    const QString recipient = orAKov(recipientName);
    const DelegationRef ref{task.id, task.recipientKovId, recipient, task.brief.objective, task.status};
    return {DelegationCard::make(ref, task, recipient, orAKov(senderName)), node.level};
}

QString TaskTreeRow::accessibilityText() const
{
    return QStringList{QCoreApplication::translate("kov::TaskTreeScreen", "Level %1").arg(level + 1),
                       card.recipientName, card.statusText, card.objective}
        .join(u". "_s);
}

TaskTreeRowListModel::TaskTreeRowListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const TaskTreeRow &row) { return row.card.taskId; }, parent)
{}

QVariant TaskTreeRowListModel::roleData(const TaskTreeRow &row, int role) const
{
    switch (Role(role)) {
    case AccessibilityTextRole: return row.accessibilityText();
    case IndentRole: return row.level * indentPerLevel;
    default: break;
    }
    // The card's roles have a delegation block's numbers.
    return DelegationCardListModel::cardData(row.card, role);
}

} // namespace kov

#include "moc_tasktreerowlistmodel.cpp"
