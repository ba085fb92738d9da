#pragma once

// The account's model catalogue as the service offers it: the models a Kov can run on and which model serves
// each tier of automatic choice. Loaded on demand and kept for the whole sign-in (never saved, never
// cleared); it also turns a model id into the name shown to the user.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "networking/api/modelsusageapi.h"
#include "records/modelcatalog.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class ModelCatalogModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasCatalog READ hasCatalog NOTIFY catalogChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ModelsUsageAPI> api; // required
    };

    // `catalog` is the starting catalogue: the app passes none, sample scenes pass their data.
    ModelCatalogModel(AccountContext context, Services services, std::optional<ModelCatalog> catalog = std::nullopt,
                      QObject *parent = nullptr);
    ~ModelCatalogModel() override;

    // The catalogue of the last successful load (or the starting one). One with no models counts as loaded.
    std::optional<ModelCatalog> catalog() const { return m_catalog; }
    bool hasCatalog() const { return m_catalog.has_value(); }
    bool isLoading() const { return m_isLoading; }
    // The sentence of the last failed load; empty when there is none.
    QString errorMessage() const { return m_errorMessage; }

    // Always a text: the catalogue's display name of the model (an empty one too), else the short form of the id.
    Q_INVOKABLE QString displayName(const QString &modelId) const;

    // Fetches the catalogue; does nothing while a fetch runs. A failure keeps the earlier catalogue.
    Q_INVOKABLE void load();
    // load(), only while no catalogue is held.
    Q_INVOKABLE void loadIfNeeded();
    // load() for a caller that waits for it to end; returns at once, without waiting for it, while a fetch runs.
    QCoro::Task<> awaitFetch();

    // Cancels the running fetch; the model stays usable.
    void stop();

Q_SIGNALS:
    void catalogChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);

    void setCatalog(const std::optional<ModelCatalog> &catalog);
    void setIsLoading(bool value);
    void setErrorMessage(const QString &text);

    AccountContext m_account;
    Services m_services;
    std::optional<ModelCatalog> m_catalog;
    bool m_isLoading = false;
    QString m_errorMessage;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
