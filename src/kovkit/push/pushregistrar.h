#pragma once

// Notification permission and remote-notification registration, between the push model and the platform.
//
// Linux has no remote-notification service that this app could register a device token with, so the only
// registrar here is UnavailablePushRegistrar: the build behaves as one without the push capability, and the
// settings switch shows its unavailable state.

#include "core/async.h"

#include <QCoro/QCoroTask>

namespace kov {

namespace Push {
Q_NAMESPACE

// The system's answer on whether this app may show notifications.
enum class Authorization {
    notDetermined, // the user has not been asked
    denied,
    authorized,
};
Q_ENUM_NS(Authorization)

} // namespace Push

using PushAuthorization = Push::Authorization;

class PushRegistrar
{
public:
    virtual ~PushRegistrar() = default;

    // Whether this process can use remote notifications at all.
    virtual bool isAvailable() const = 0;
    // The current permission. Never fails; ends with CancelledError once `cancel` is cancelled.
    virtual QCoro::Task<PushAuthorization> authorizationStatus(CancelToken cancel = {}) = 0;
    // Asks the user for permission (badge, sound and alert) and gives whether it was granted; an error of the
    // system reads as not granted. Ends with CancelledError once `cancel` is cancelled.
    virtual QCoro::Task<bool> requestAuthorization(CancelToken cancel = {}) = 0;
    // Asks the system for a device token, which arrives later through the push model's didRegister().
    virtual void registerForRemoteNotifications() = 0;
};

// A build or host without push: never available, always denied, never asks, never touches the platform.
class UnavailablePushRegistrar final : public PushRegistrar
{
public:
    bool isAvailable() const override { return false; }
    QCoro::Task<PushAuthorization> authorizationStatus(CancelToken cancel = {}) override;
    QCoro::Task<bool> requestAuthorization(CancelToken cancel = {}) override;
    void registerForRemoteNotifications() override {}
};

} // namespace kov
