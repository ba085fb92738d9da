#include "accountpanelentries.h"

using namespace Qt::StringLiterals;

namespace kov {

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
