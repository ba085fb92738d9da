#include "schedule/activitytarget.h"

#include <utility>

namespace kov {

ActivityTarget::ActivityTarget(Kind kind)
    : m_kind(kind)
{}

ActivityTarget ActivityTarget::approval(ActivityItem item, Approval approval)
{
    ActivityTarget target(Kind::approval);
    target.m_item = std::move(item);
    target.m_approval = std::move(approval);
    return target;
}

ActivityTarget ActivityTarget::routine(ActivityItem item, Routine routine)
{
    ActivityTarget target(Kind::routine);
    target.m_item = std::move(item);
    target.m_routine = std::move(routine);
    return target;
}

ActivityTarget ActivityTarget::item(ActivityItem item)
{
    ActivityTarget target(Kind::item);
    target.m_item = std::move(item);
    return target;
}

ActivityTarget ActivityTarget::unavailable(QString sentence)
{
    ActivityTarget target(Kind::unavailable);
    target.m_sentence = std::move(sentence);
    return target;
}

} // namespace kov
