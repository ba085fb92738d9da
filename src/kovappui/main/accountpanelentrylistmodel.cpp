#include "accountpanelentrylistmodel.h"

#include <QMetaEnum>

namespace kov {

AccountPanelEntryListModel::AccountPanelEntryListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const AccountPanelEntry &row) { return row.name; }, parent)
{}

QVariant AccountPanelEntryListModel::roleData(const AccountPanelEntry &row, int role) const
{
    switch (Role(role)) {
    case KindRole: return QVariant::fromValue(row.kind);
    case NameRole: return row.name;
    case TitleRole: return row.title;
    case SymbolRole: return row.symbol;
    case CountsActivityRole: return row.countsActivity;
    }
    return {};
}

} // namespace kov

#include "moc_accountpanelentrylistmodel.cpp"
