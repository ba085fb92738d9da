#pragma once

// What an item of the activity feed leads to: the approval it asks for, the routine it is about, the item
// alone, or a sentence saying why nothing can be shown.

#include "records/activity.h"
#include "records/approval.h"
#include "records/routine.h"

#include <QString>

#include <optional>

namespace kov {

class ActivityTarget
{
public:
    enum class Kind { approval, routine, item, unavailable };

    static ActivityTarget approval(ActivityItem item, Approval approval);
    static ActivityTarget routine(ActivityItem item, Routine routine);
    static ActivityTarget item(ActivityItem item);
    static ActivityTarget unavailable(QString sentence);

    Kind kind() const { return m_kind; }
    // Nothing for `unavailable`.
    const std::optional<ActivityItem> &activityItem() const { return m_item; }
    const std::optional<Approval> &approvalRecord() const { return m_approval; }
    const std::optional<Routine> &routineRecord() const { return m_routine; }
    // Empty unless `unavailable`.
    const QString &sentence() const { return m_sentence; }

    friend bool operator==(const ActivityTarget &, const ActivityTarget &) = default;

private:
    explicit ActivityTarget(Kind kind);

    Kind m_kind;
    std::optional<ActivityItem> m_item;
    std::optional<Approval> m_approval;
    std::optional<Routine> m_routine;
    QString m_sentence;
};

} // namespace kov
