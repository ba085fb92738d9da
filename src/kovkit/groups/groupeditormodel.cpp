#include "groups/groupeditormodel.h"

namespace kov {

GroupEditorModel::GroupEditorModel(Services services, Mode mode, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_mode(std::move(mode))
{
    if (!m_services.kovs)
        m_services.kovs = [] { return QList<Kov>(); };
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

GroupEditorModel::~GroupEditorModel() = default;

void GroupEditorModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_groupeditormodel.cpp"
