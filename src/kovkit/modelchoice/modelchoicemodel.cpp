#include "modelchoice/modelchoicemodel.h"

#include "modelchoice/modeltexts.h"

#include "modelchoice/modelcatalogmodel.h"
#include "records/usage.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace kov {

ModelOptionListModel::ModelOptionListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const ModelInfo &model) { return model.id; }, parent)
{}

QVariant ModelOptionListModel::roleData(const ModelInfo &model, int role) const
{
    switch (role) {
    case ModelIdRole: return model.id;
    case DisplayNameRole: return model.displayName;
    case DescriptionRole: return model.description;
    case SpeedLabelRole: return label(model.speed);
    case CostSymbolsRole: return model.costSymbols();
    case CostAccessibilityRole: return costAccessibility(model);
    case FeatureLabelsRole: return QStringList(featureLabels(model.features));
    case DeprecationTextRole: return ModelChoiceModel::deprecationText(model);
    }
    return {};
}

// ----------------------------------------------------------------------------------------------------

ModelChoiceModel::ModelChoiceModel(const Kov &kov, ModelCatalogModel *catalog, QObject *parent)
    : QObject(parent)
    , m_catalog(catalog)
    , m_original(savedChoice(kov))
    , m_resolved(kov.resolvedModels)
    , m_isAutomatic(!m_original.pinnedModelId)
    , m_pinnedModelId(m_original.pinnedModelId)
    , m_modelList(new ModelOptionListModel(this))
{
    if (m_catalog) {
        connect(m_catalog, &ModelCatalogModel::catalogChanged, this, &ModelChoiceModel::updateDerived);
        // Once the account's catalogue model is gone, no catalogue counts as loaded.
        connect(m_catalog, &QObject::destroyed, this, &ModelChoiceModel::updateDerived);
    }
    m_derived = Derived{choice(), hasChanges(), isCatalogLoaded(), showsMissingPinnedWarning(), automaticModelsText()};
    m_modelList->store().replaceAll(models());
}

ModelChoiceModel::~ModelChoiceModel() = default;

QString ModelChoiceModel::automaticTitle()
{
    return QCoreApplication::translate("ModelChoice", "Automatic (recommended)");
}

QString ModelChoiceModel::automaticExplanation()
{
    return QCoreApplication::translate(
        "ModelChoice", "Uses a fast model for simple messages and a stronger one when the work needs it.");
}

QString ModelChoiceModel::pinnedTitle()
{
    return QCoreApplication::translate("ModelChoice", "Choose a model");
}

QString ModelChoiceModel::pinnedExplanation()
{
    return QCoreApplication::translate("ModelChoice", "Every reply from this Kov uses the model you pick.");
}

QString ModelChoiceModel::unchangedNote()
{
    return QCoreApplication::translate(
        "ModelChoice",
        "Changing the model does not change this Kov's history, memory or skills. It applies from the next reply.");
}

QString ModelChoiceModel::modelUnavailableMessage()
{
    return QCoreApplication::translate("ModelChoice", "That model is not available now. Choose another model, or use "
                                                      "Automatic. The Kov keeps its history, memory and skills.");
}

KovModelChoice ModelChoiceModel::savedChoice(const Kov &kov)
{
    if (const std::optional<QString> id = kov.pinnedModelId())
        return KovModelChoice::pinned(*id);
    return KovModelChoice::automatic();
}

std::optional<KovModelChoice> ModelChoiceModel::choice() const
{
    if (m_isAutomatic)
        return KovModelChoice::automatic();
    if (m_pinnedModelId)
        return KovModelChoice::pinned(*m_pinnedModelId);
    return std::nullopt;
}

bool ModelChoiceModel::hasChanges() const
{
    const std::optional<KovModelChoice> edited = choice();
    return edited && *edited != m_original;
}

std::optional<KovModelChoice> ModelChoiceModel::changedChoice() const
{
    return hasChanges() ? choice() : std::nullopt;
}

QList<ModelInfo> ModelChoiceModel::models() const
{
    QList<ModelInfo> offered;
    if (!m_catalog || !m_catalog->catalog())
        return offered;
    const QList<ModelInfo> all = m_catalog->catalog()->models;
    for (const ModelInfo &model : all)
        if (model.status != ModelStatusCase::hidden || model.id == m_pinnedModelId)
            offered.append(model);
    return offered;
}

bool ModelChoiceModel::isCatalogLoaded() const
{
    return m_catalog && m_catalog->hasCatalog();
}

bool ModelChoiceModel::showsMissingPinnedWarning() const
{
    const std::optional<QString> &saved = m_original.pinnedModelId;
    if (!saved || !isCatalogLoaded() || m_isAutomatic || m_pinnedModelId != saved)
        return false;
    const QList<ModelInfo> offered = models();
    return std::none_of(offered.cbegin(), offered.cend(), [&](const ModelInfo &model) { return model.id == *saved; });
}

ModelChoiceModel::AutomaticModels ModelChoiceModel::automaticModels() const
{
    const std::optional<ModelCatalog> catalog = m_catalog ? m_catalog->catalog() : std::nullopt;
    std::optional<QString> small = m_resolved ? m_resolved->small : std::nullopt;
    if (!small && catalog)
        small = catalog->tiers.small;
    std::optional<QString> large = m_resolved ? m_resolved->large : std::nullopt;
    if (!large && catalog)
        large = catalog->tiers.large;

    const auto name = [this](const std::optional<QString> &id) -> std::optional<QString> {
        if (!id)
            return std::nullopt;
        return m_catalog ? m_catalog->displayName(*id) : ModelNames::shortName(*id);
    };
    return {name(small), name(large)};
}

QString ModelChoiceModel::automaticModelsText() const
{
    const AutomaticModels names = automaticModels();
    QStringList items;
    if (names.small)
        items.append(QCoreApplication::translate("ModelChoice", "Fast model: %1").arg(*names.small));
    if (names.large)
        items.append(QCoreApplication::translate("ModelChoice", "Stronger model: %1").arg(*names.large));
    if (items.isEmpty())
        return {};
    return items.join(QStringLiteral(". ")) + u'.';
}

QString ModelChoiceModel::deprecationText(const ModelInfo &model)
{
    if (model.status != ModelStatusCase::deprecated)
        return {};
    if (!model.deprecatedAt)
        return QCoreApplication::translate("ModelChoice", "Being retired. Kovs on it move to Automatic.");
    return QCoreApplication::translate("ModelChoice", "Being retired on %1. Kovs on it move to Automatic.")
        .arg(UsageText::shortDay(*model.deprecatedAt));
}

void ModelChoiceModel::selectAutomatic()
{
    setIsAutomatic(true);
    setErrorMessage({});
}

void ModelChoiceModel::selectChooseModel()
{
    setIsAutomatic(false);
    setErrorMessage({});
}

void ModelChoiceModel::select(const QString &modelId)
{
    setIsAutomatic(false);
    setPinnedModelId(modelId);
    setErrorMessage({});
}

void ModelChoiceModel::commit(const Kov &kov)
{
    setOriginal(savedChoice(kov));
    setResolved(kov.resolvedModels);
    setErrorMessage({});
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void ModelChoiceModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void ModelChoiceModel::setOriginal(const KovModelChoice &choice)
{
    if (m_original == choice)
        return;
    m_original = choice;
    updateDerived();
}

void ModelChoiceModel::setResolved(const std::optional<ResolvedModels> &resolved)
{
    if (m_resolved == resolved)
        return;
    m_resolved = resolved;
    updateDerived();
}

void ModelChoiceModel::setIsAutomatic(bool value)
{
    if (m_isAutomatic == value)
        return;
    m_isAutomatic = value;
    Q_EMIT isAutomaticChanged();
    updateDerived();
}

void ModelChoiceModel::setPinnedModelId(const std::optional<QString> &id)
{
    if (m_pinnedModelId == id)
        return;
    m_pinnedModelId = id;
    Q_EMIT pinnedModelIdChanged();
    updateDerived();
}

void ModelChoiceModel::updateDerived()
{
    m_modelList->store().replaceAll(models());

    const Derived before = m_derived;
    m_derived = Derived{choice(), hasChanges(), isCatalogLoaded(), showsMissingPinnedWarning(), automaticModelsText()};
    if (m_derived.choice != before.choice)
        Q_EMIT choiceChanged();
    if (m_derived.choice.has_value() != before.choice.has_value())
        Q_EMIT isIncompleteChanged();
    if (m_derived.hasChanges != before.hasChanges)
        Q_EMIT hasChangesChanged();
    if (m_derived.isCatalogLoaded != before.isCatalogLoaded)
        Q_EMIT isCatalogLoadedChanged();
    if (m_derived.showsMissingPinnedWarning != before.showsMissingPinnedWarning)
        Q_EMIT showsMissingPinnedWarningChanged();
    if (m_derived.automaticModelsText != before.automaticModelsText)
        Q_EMIT automaticModelsTextChanged();
}

} // namespace kov

#include "moc_modelchoicemodel.cpp"
