#include "modelchoice/modelchoicefeature.h"

#include "modelchoice/modelcatalogmodel.h"

namespace kov {

ModelChoiceFeature::ModelChoiceFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    m_catalog = new ModelCatalogModel(m_context, {m_services.api}, std::nullopt, this);
}

ModelChoiceFeature::~ModelChoiceFeature() = default;

QString ModelChoiceFeature::displayName(const QString &modelId) const
{
    return m_catalog->displayName(modelId);
}

void ModelChoiceFeature::stop()
{
    m_catalog->stop();
}

} // namespace kov

#include "moc_modelchoicefeature.cpp"
