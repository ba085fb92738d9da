#pragma once

// Model choice for one signed-in account: the account's catalogue of models, which also names a model id
// wherever one is shown.

#include "account/accountcontext.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class ModelCatalogModel;
class ModelsUsageAPI;

class ModelChoiceFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("modelchoice/modelcatalogmodel.h")
    Q_PROPERTY(kov::ModelCatalogModel *catalog READ catalog CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<ModelsUsageAPI> api;
    };

    ModelChoiceFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~ModelChoiceFeature() override;

    ModelCatalogModel *catalog() const { return m_catalog; }
    // A model id as the catalogue names it.
    QString displayName(const QString &modelId) const;

    // The account ended: the feature's models stop.
    void stop();

private:
    AccountContext m_context;
    Services m_services;
    ModelCatalogModel *m_catalog = nullptr;
};

} // namespace kov
