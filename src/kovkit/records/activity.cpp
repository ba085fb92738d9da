#include "records/activity.h"

#include <QCoreApplication>

namespace kov {

template <>
struct Fields<Occurrence>
{
    static constexpr auto list = std::tuple{
        required("id", &Occurrence::id),
        required("routineId", &Occurrence::routineId),
        defaulted("key", &Occurrence::key),
        defaulted("revision", &Occurrence::revision, qint64(1)),
        required("scheduledAt", &Occurrence::scheduledAt),
        lenient("dispatchedAt", &Occurrence::dispatchedAt),
        optional("runId", &Occurrence::runId),
        defaulted("isTest", &Occurrence::isTest),
        defaulted("status", &Occurrence::status, OccurrenceStatus::unknown),
        lenient("skipReason", &Occurrence::skipReason),
        optional("failureCategory", &Occurrence::failureCategory),
        lenient("resumesAt", &Occurrence::resumesAt),
    };
};
KOV_DEFINE_RECORD(Occurrence);

template <>
struct Fields<OccurrencePage>
{
    static constexpr auto list = std::tuple{
        defaulted("occurrences", &OccurrencePage::occurrences),
        defaulted("hasMore", &OccurrencePage::hasMore),
    };
};
KOV_DEFINE_RECORD(OccurrencePage);

template <>
struct Fields<ActivityItem>
{
    static constexpr auto list = std::tuple{
        required("id", &ActivityItem::id),
        defaulted("kind", &ActivityItem::kind, ActivityKind::unknown),
        optional("routineId", &ActivityItem::routineId),
        optional("occurrenceId", &ActivityItem::occurrenceId),
        optional("runId", &ActivityItem::runId),
        optional("approvalId", &ActivityItem::approvalId),
        defaulted("kovId", &ActivityItem::kovId),
        defaulted("title", &ActivityItem::title),
        required("createdAt", &ActivityItem::createdAt),
        lenient("readAt", &ActivityItem::readAt),
    };
};
KOV_DEFINE_RECORD(ActivityItem);

template <>
struct Fields<ActivityPage>
{
    static constexpr auto list = std::tuple{
        defaulted("items", &ActivityPage::items),
        defaulted("hasMore", &ActivityPage::hasMore),
    };
};
KOV_DEFINE_RECORD(ActivityPage);

} // namespace kov
