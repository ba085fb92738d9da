#pragma once

// The words for the activity and routine records: what the screens show for a run's status, a skipped run,
// an update, a paused routine.

#include "records/activity.h"
#include "records/routine.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kov {

QString label(OccurrenceStatus status);

// The sentence under a skipped run; "Skipped." for a reason this client does not know.
QString explanation(const SkipReason &reason);

QString label(ActivityKind kind);

// The sentence under an item of the activity feed, by its kind.
QString explanation(ActivityKind kind);

// The texts of one row of the activity feed.
struct ActivityRow
{
    QString id;
    QString kindLabel;
    QString title; // the item's own, or the kind's label when it has none
    std::optional<QString> kovName;
    bool isUnread = false;
    QDateTime createdAt;
    QString explanation;

    static ActivityRow make(const ActivityItem &item, std::optional<QString> kovName, bool isUnread);
    friend bool operator==(const ActivityRow &, const ActivityRow &) = default;
};

// The sentence the routine status line shows; "Paused by the service." for a reason this client does
// not know.
QString explanation(const PausedReason &reason);

} // namespace kov
