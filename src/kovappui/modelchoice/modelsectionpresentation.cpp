#include "modelsectionpresentation.h"

#include "modelchoice/modelchoicemodel.h"

using namespace Qt::StringLiterals;

namespace kov {

ModelSectionPresentation::ModelSectionPresentation(QObject *parent)
    : QObject(parent)
{}

QString ModelSectionPresentation::automaticTitle()
{
    return ModelChoiceModel::automaticTitle();
}

QString ModelSectionPresentation::automaticExplanation()
{
    return ModelChoiceModel::automaticExplanation();
}

QString ModelSectionPresentation::pinnedTitle()
{
    return ModelChoiceModel::pinnedTitle();
}

QString ModelSectionPresentation::pinnedExplanation()
{
    return ModelChoiceModel::pinnedExplanation();
}

QString ModelSectionPresentation::unchangedNote()
{
    return ModelChoiceModel::unchangedNote();
}

QString ModelSectionPresentation::missingPinnedWarning()
{
    return tr("The model this Kov used is not offered any more. Choose another model, or use Automatic.");
}

QString ModelSectionPresentation::retryTitle()
{
    return tr("Try again");
}

QString ModelSectionPresentation::loadingLine(const QString &catalogError)
{
    return catalogError.isEmpty() ? tr("Loading models") : catalogError;
}

QString ModelSectionPresentation::errorAccessible(const QString &message)
{
    return tr("Error: ") + message;
}

bool ModelSectionPresentation::isModelSelected(bool isAutomatic, const QString &pinnedModelId, const QString &modelId)
{
    return !isAutomatic && pinnedModelId == modelId;
}

QString ModelSectionPresentation::modelAccessibilityLabel(const QString &displayName, const QString &speed,
                                                          const QString &costAccessibility, const QStringList &features,
                                                          const QString &description)
{
    return QStringList{displayName, speed, costAccessibility, features.join(u", "_s), description}.join(u". "_s);
}

} // namespace kov

#include "moc_modelsectionpresentation.cpp"
