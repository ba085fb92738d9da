#pragma once

// The words for the activity and routine records: what the screens show for a run's status, a skipped run,
// an update, a paused routine.

#include "records/activity.h"
#include "records/routine.h"

#include <QString>

#include <optional>

namespace kov {

QString label(OccurrenceStatus status);

// The sentence under a skipped run; "Skipped." for a reason this client does not know.
QString explanation(const SkipReason &reason);

QString label(ActivityKind kind);

// The sentence the routine status line shows; "Paused by the service." for a reason this client does
// not know.
QString explanation(const PausedReason &reason);

} // namespace kov
