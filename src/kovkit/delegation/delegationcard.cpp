#include "delegation/delegationcard.h"

namespace kov {

DelegationStatus DelegationCard::effectiveStatus(const DelegationRef &ref, const std::optional<Delegation> &task)
{
    if (!task)
        return ref.status;
    const DelegationStatus &fromTask = task->status;
    const DelegationStatus &fromRef = ref.status;
    if (isTerminal(fromTask) != isTerminal(fromRef))
        return isTerminal(fromTask) ? fromTask : fromRef;
    return rank(fromTask) < rank(fromRef) ? fromRef : fromTask;
}

} // namespace kov
