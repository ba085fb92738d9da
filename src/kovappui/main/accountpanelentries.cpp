#include "accountpanelentries.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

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

AccountPanelEntries::AccountPanelEntries(QObject *parent)
    : QObject(parent)
    , m_entries(new AccountPanelEntryListModel(this))
{
    m_entries->store().replaceAll(table());
}

QList<AccountPanelEntry> AccountPanelEntries::table()
{
    using K = InspectorPanel::Kind;
    return {
        {K::Activity, u"activityEntry"_s, activity(), activitySymbol(), true},
        {K::Files, u"filesEntry"_s, files(), filesSymbol(), false},
        {K::Skills, u"skillsEntry"_s, skills(), skillsSymbol(), false},
        {K::Usage, u"usageEntry"_s, usage(), usageSymbol(), false},
        {K::Connections, u"connectionsEntry"_s, connections(), connectionsSymbol(), false},
    };
}

} // namespace kov

#include "moc_accountpanelentries.cpp"
