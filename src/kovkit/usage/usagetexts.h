#pragma once

// The words of usage: an area's name, an amount of money and a count of steps as the screens show them.

#include "records/usage.h"

#include <QString>

namespace kov {

// "Chat", "Files", "Connected apps", "Routines", "Work for other Kovs"; an unknown area humanised.
QString label(const UsageFeature &feature);

namespace UsageText {

// "$0.00" for nothing (or a value that is not a positive number), then 2, 3 or 4 decimals as the amount
// gets smaller, and "less than $0.0001" below that. Always "." and no grouping.
QString usd(double amount);
// "1 step", otherwise "<n> steps".
QString stepsText(qint64 count);

} // namespace UsageText

} // namespace kov
