#pragma once

// The words for the activity records: what the screens show for a run's status, a skipped run, an update.

#include "records/activity.h"

#include <QString>

#include <optional>

namespace kov {

QString label(OccurrenceStatus status);

// The sentence under a skipped run; "Skipped." for a reason this client does not know.
QString explanation(const SkipReason &reason);

QString label(ActivityKind kind);

} // namespace kov
