#include "skills/errortext.h"

namespace kov {

std::optional<QString> errorText(const Failure *failure, const std::function<void()> &onUnauthorized)
{
    if (!failure)
        return std::nullopt;
    if (failure->api && failure->api->isUnauthorized()) {
        if (onUnauthorized)
            onUnauthorized();
        return std::nullopt;
    }
    return errorToShow(failure);
}

} // namespace kov
