#pragma once

#include <exception>

namespace kov {

// What kind of thing failed, as far as a model tells failures apart: the service, the browser sign-in (given
// up by the user, or failed), a local store, or anything else.
enum class FailureKind { service, browserCancelled, browserFailed, storage, other };

// An error that names its own kind, so that the one place that classifies errors needs no knowledge of the
// layer that threw it.
class KindedError : public std::exception
{
public:
    virtual FailureKind failureKind() const noexcept = 0;
};

} // namespace kov
