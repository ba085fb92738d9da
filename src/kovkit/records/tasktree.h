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
KOV_DECLARE_RECORD(TaskTreeBudget);

// Every delegated task of one run, flat, each with its own run ids and depth. A task that cannot be read
// is left out so that the others still show.
struct TaskTree
{
    QString rootRunId;
    TaskTreeBudget budget;
    QList<Delegation> tasks;
    friend bool operator==(const TaskTree &, const TaskTree &) = default;
};
KOV_DECLARE_RECORD(TaskTree);

// Whether a Kov may hand tasks to other Kovs, and to which.
struct DelegationSettings
{
    bool enabled = false;
    RecipientMode recipientMode = RecipientMode::selected;
    QList<QString> allowedRecipientKovIds;
    friend bool operator==(const DelegationSettings &, const DelegationSettings &) = default;
};
KOV_DECLARE_RECORD(DelegationSettings);

} // namespace kov
