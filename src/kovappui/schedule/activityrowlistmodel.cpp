#include "activityrowlistmodel.h"

#include "schedule/activityscreen.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

ActivityRowListModel::ActivityRowListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const ActivityRowItem &item) { return item.row.id; }, parent)
{}

void ActivityRowListModel::setRows(const QList<ActivityRowItem> &rows)
{
    store().replaceAll(rows);
}

QVariant ActivityRowListModel::roleData(const ActivityRowItem &item, int role) const
{
    switch (role) {
    case RowIdRole: return item.row.id;
    case KindLabelRole: return item.row.kindLabel;
    case TitleRole: return item.row.title;
    case KovNameRole: return item.row.kovName.value_or(QString());
    case IsUnreadRole: return item.row.isUnread;
    case WhenRole: return item.whenText;
    case ExplanationRole: return item.row.explanation;
    case SpokenRole: return ActivityScreen::accessibleText(item.row);
    case IsBusyRole: return item.isBusy;
    }
    return {};
}

} // namespace kov

#include "moc_activityrowlistmodel.cpp"
