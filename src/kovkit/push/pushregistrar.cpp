#include "push/pushregistrar.h"

namespace kov {

QCoro::Task<PushAuthorization> UnavailablePushRegistrar::authorizationStatus(CancelToken cancel)
{
    cancel.throwIfCancelled();
    co_return PushAuthorization::denied;
}

QCoro::Task<bool> UnavailablePushRegistrar::requestAuthorization(CancelToken cancel)
{
    cancel.throwIfCancelled();
    co_return false;
}

} // namespace kov

#include "moc_pushregistrar.cpp"
