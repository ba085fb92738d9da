#pragma once

// The words of a model as the model choices show it: its tier, its speed, its features and its cost read
// aloud.

#include "records/modelcatalog.h"

#include <QList>
#include <QString>

namespace kov {

// "Fast model", "Stronger model", "Chosen model"; an unknown tier is shown from its own text.
QString label(const ModelTier &tier);
// "Fast", "Balanced", "Slower"; an unknown speed is shown from its own text.
QString label(const ModelSpeed &speed);
// "Tools", "Files", "Long context", then each further feature humanised, in stored order.
QList<QString> featureLabels(const ModelFeatures &features);
// "Relative cost 3 of 5"
QString costAccessibility(const ModelInfo &model);

} // namespace kov
