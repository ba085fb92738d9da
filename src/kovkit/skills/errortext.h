#pragma once

// How a skills or memory model words a failed service call: one sentence to show, or nothing new.

#include "networking/outcome.h"

#include <QString>

#include <functional>
#include <optional>

namespace kov {

// Nothing for a value or a cancel. Nothing for an unauthorized answer, whatever its reason: it calls
// `onUnauthorized` (when given) once, before returning, and no sign-in sentence is ever shown. Every other
// failure gives its shared sentence. A call made through a SessionWatch has had its session-ending answer
// reported there already, so such callers pass no hook.
//
// A caller stores a returned sentence and otherwise leaves the sentence it shows as it was.
std::optional<QString> errorText(const Failure *failure, const std::function<void()> &onUnauthorized = {});

template <class T>
std::optional<QString> errorText(const Outcome<T> &outcome, const std::function<void()> &onUnauthorized = {})
{
    return errorText(outcome.failure(), onUnauthorized);
}

} // namespace kov
