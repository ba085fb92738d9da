#include "records/activity.h"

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

namespace {

// How far a run has got; a status this client does not know counts as not started.
int stage(OccurrenceStatus status)
{
    switch (status) {
    case OccurrenceStatus::scheduled:
    case OccurrenceStatus::unknown: return 0;
    case OccurrenceStatus::dispatched: return 1;
    case OccurrenceStatus::running:
    case OccurrenceStatus::awaitingApproval: return 2;
    case OccurrenceStatus::completed:
    case OccurrenceStatus::failed:
    case OccurrenceStatus::skipped:
    case OccurrenceStatus::cancelled: return 3;
    }
    return 0;
}

} // namespace

bool Occurrence::isNewerOrEqual(const Occurrence &other) const
{
    if (revision != other.revision)
        return revision > other.revision;
    return stage(status) >= stage(other.status);
}

} // namespace kov
