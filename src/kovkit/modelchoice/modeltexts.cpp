#include "modelchoice/modeltexts.h"

#include "records/usage.h"

#include <QCoreApplication>

namespace kov {

QString label(const ModelTier &tier)
{
    switch (tier.value()) {
    case ModelTierCase::small: return QCoreApplication::translate("Models", "Fast model");
    case ModelTierCase::large: return QCoreApplication::translate("Models", "Stronger model");
    case ModelTierCase::pinned: return QCoreApplication::translate("Models", "Chosen model");
    case ModelTierCase::other: break;
    }
    return UsageText::humanize(tier.rawValue());
}

QString label(const ModelSpeed &speed)
{
    switch (speed.value()) {
    case ModelSpeedCase::fast: return QCoreApplication::translate("Models", "Fast");
    case ModelSpeedCase::medium: return QCoreApplication::translate("Models", "Balanced");
    case ModelSpeedCase::slow: return QCoreApplication::translate("Models", "Slower");
    case ModelSpeedCase::other: break;
    }
    return UsageText::humanize(speed.rawValue());
}

QList<QString> featureLabels(const ModelFeatures &features)
{
    QList<QString> out;
    if (features.tools)
        out.append(QCoreApplication::translate("Models", "Tools"));
    if (features.files)
        out.append(QCoreApplication::translate("Models", "Files"));
    if (features.longContext)
        out.append(QCoreApplication::translate("Models", "Long context"));
    for (const QString &other : features.others)
        out.append(UsageText::humanize(other)); // an empty result still takes its place
    return out;
}

QString costAccessibility(const ModelInfo &model)
{
    return QCoreApplication::translate("Models", "Relative cost %1 of %2")
        .arg(QString::number(ModelInfo::clampedCost(model.relativeCost)), QString::number(maxRelativeCost));
}

} // namespace kov
