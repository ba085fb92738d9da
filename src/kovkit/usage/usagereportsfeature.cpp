#include "usage/usagereportsfeature.h"

#include "usage/usagemodel.h"

namespace kov {

UsageReportsFeature::UsageReportsFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    m_usage = new UsageModel(m_context, {m_services.api, m_services.modelName}, {}, this);
}

UsageReportsFeature::~UsageReportsFeature() = default;

void UsageReportsFeature::stop()
{
    m_usage->stop();
}

} // namespace kov

#include "moc_usagereportsfeature.cpp"
