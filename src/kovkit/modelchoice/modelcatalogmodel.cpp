#include "modelchoice/modelcatalogmodel.h"

#include "account/sessioncall.h"

namespace kov {

ModelCatalogModel::ModelCatalogModel(AccountContext context, Services services, std::optional<ModelCatalog> catalog,
                                     QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_catalog(std::move(catalog))
{}

ModelCatalogModel::~ModelCatalogModel() = default;

QString ModelCatalogModel::displayName(const QString &modelId) const
{
    return m_catalog ? m_catalog->displayName(modelId) : ModelNames::shortName(modelId);
}

void ModelCatalogModel::load()
{
    if (m_isLoading)
        return;
    m_tasks.spawn(doLoad(m_tasks.token()));
}

void ModelCatalogModel::loadIfNeeded()
{
    if (!m_catalog)
        load();
}

QCoro::Task<> ModelCatalogModel::awaitFetch()
{
    return doLoad(m_tasks.token());
}

void ModelCatalogModel::stop()
{
    m_tasks.cancelAll();
    setIsLoading(false);
}

QCoro::Task<> ModelCatalogModel::doLoad(CancelToken cancel)
{
    // The flag is the only guard: a second caller neither fetches nor waits for the running fetch.
    if (m_isLoading)
        co_return;
    setIsLoading(true);
    const auto api = m_services.api;
    const Outcome<ModelCatalog> result = co_await m_account.session->attempt(sessionCall(api->models(cancel)), cancel);
    if (cancel.isCancelled())
        co_return; // stopped (the flag is down already) or gone
    if (result) {
        setCatalog(result.value());
        setErrorMessage({});
    } else if (const std::optional<QString> text = errorToShow(result)) {
        setErrorMessage(*text);
    }
    setIsLoading(false);
}

void ModelCatalogModel::setCatalog(const std::optional<ModelCatalog> &catalog)
{
    if (m_catalog == catalog)
        return;
    m_catalog = catalog;
    Q_EMIT catalogChanged();
}

void ModelCatalogModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void ModelCatalogModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

} // namespace kov

#include "moc_modelcatalogmodel.cpp"
