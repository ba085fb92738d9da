#pragma once

// The card of one delegated task in a reply.

#include "records/delegation.h"

#include <optional>

namespace kov {

struct DelegationCard
{
    // The status the card shows: the reference's, unless the task record knows better. A finished status
    // beats an unfinished one from either side; otherwise the one further along, ties to the task.
    static DelegationStatus effectiveStatus(const DelegationRef &ref, const std::optional<Delegation> &task);
};

} // namespace kov
