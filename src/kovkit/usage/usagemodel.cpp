#include "usage/usagemodel.h"

#include "networking/api/modelsusageapi.h"
#include "records/modelcatalog.h"

namespace kov {

UsageModel::UsageModel(Services services, QMap<UsagePeriodChoice, UsageSummary> summaries, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_summaries(std::move(summaries))
{
    if (!m_services.modelName)
        m_services.modelName = &ModelNames::shortName;
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

UsageModel::~UsageModel() = default;

void UsageModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov
