#pragma once

#include "core/coding.h"
#include "records/awareness.h"
#include "records/delegation.h"

#include <QList>
#include <QString>

#include <optional>

namespace kov {

// The token budget that all tasks of one run share.
struct TaskTreeBudget
{
    std::optional<qint64> maxTokens; // none: no limit
    qint64 used = 0;
    friend bool operator==(const TaskTreeBudget &, const TaskTreeBudget &) = default;
};
template <>
struct Fields<TaskTreeBudget>
{
    static inline const auto list = std::tuple{
        lenient("maxTokens", &TaskTreeBudget::maxTokens),
        lenient("used", &TaskTreeBudget::used, qint64(0)),
    };
};

// Every delegated task of one run, flat, each with its own run ids and depth. A task that cannot be read
// is left out so that the others still show.
struct TaskTree
{
    QString rootRunId;
    TaskTreeBudget budget;
    QList<Delegation> tasks;
    friend bool operator==(const TaskTree &, const TaskTree &) = default;
};
template <>
struct Fields<TaskTree>
{
    static inline const auto list = std::tuple{
        required("rootRunId", &TaskTree::rootRunId),
        lenient("budget", &TaskTree::budget),
        lossy("tasks", &TaskTree::tasks),
    };
};

// Whether a Kov may hand tasks to other Kovs, and to which.
struct DelegationSettings
{
    bool enabled = false;
    RecipientMode recipientMode = RecipientMode::selected;
    QList<QString> allowedRecipientKovIds;
    friend bool operator==(const DelegationSettings &, const DelegationSettings &) = default;
};
template <>
struct Fields<DelegationSettings>
{
    static inline const auto list = std::tuple{
        defaulted("enabled", &DelegationSettings::enabled, false),
        lenient("recipientMode", &DelegationSettings::recipientMode, RecipientMode::selected),
        defaulted("allowedRecipientKovIds", &DelegationSettings::allowedRecipientKovIds),
    };
};

} // namespace kov
