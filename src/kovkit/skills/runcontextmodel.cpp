#include "skills/runcontextmodel.h"

#include "networking/api/skillsmemoryapi.h"
#include "records/modelcatalog.h"

namespace kov {

RunContextModel::RunContextModel(Services services, QString runId, QString kovId, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_runId(std::move(runId))
    , m_kovId(std::move(kovId))
{
    if (!m_services.modelName)
        m_services.modelName = &ModelNames::shortName;
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

RunContextModel::~RunContextModel() = default;

void RunContextModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov
