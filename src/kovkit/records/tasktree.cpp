#include "records/tasktree.h"

namespace kov {

template <>
struct Fields<TaskTreeBudget>
{
    static constexpr auto list = std::tuple{
        lenient("maxTokens", &TaskTreeBudget::maxTokens),
        lenient("used", &TaskTreeBudget::used, qint64(0)),
    };
};
KOV_DEFINE_RECORD(TaskTreeBudget);

template <>
struct Fields<TaskTree>
{
    static constexpr auto list = std::tuple{
        required("rootRunId", &TaskTree::rootRunId),
        lenient("budget", &TaskTree::budget),
        lossy("tasks", &TaskTree::tasks),
    };
};
KOV_DEFINE_RECORD(TaskTree);

template <>
struct Fields<DelegationSettings>
{
    static constexpr auto list = std::tuple{
        defaulted("enabled", &DelegationSettings::enabled, false),
        lenient("recipientMode", &DelegationSettings::recipientMode, RecipientMode::selected),
        defaulted("allowedRecipientKovIds", &DelegationSettings::allowedRecipientKovIds),
    };
};
KOV_DEFINE_RECORD(DelegationSettings);

} // namespace kov
