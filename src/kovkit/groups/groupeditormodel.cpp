#include "groups/groupeditormodel.h"

namespace kov {

GroupEditorModel::GroupEditorModel(AccountContext context, Services services, Mode mode, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_mode(std::move(mode))
{
    if (!m_account.queries.kovs)
        m_account.queries.kovs = [] { return QList<Kov>(); };
}

GroupEditorModel::~GroupEditorModel() = default;

void GroupEditorModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_groupeditormodel.cpp"
