#pragma once

// Which optional features the running build may use. Sign in with Apple and push need entitlements that a
// Linux build never holds, so both are absent here and the models follow their rules for a build without
// them: no Apple button, Apple not addable as a method (an existing one still shows and can be removed),
// no push registration.

#include <QString>

#include <functional>
#include <optional>

namespace kov {

struct AppCapabilities
{
    bool appleSignIn = false; // Sign in with Apple may be offered
    bool push = false;        // push notifications may be registered for
    friend bool operator==(const AppCapabilities &, const AppCapabilities &) = default;

    static AppCapabilities all() { return {true, true}; }
    static AppCapabilities none() { return {false, false}; }

    // The entitlement keys that grant each capability.
    static QString appleSignInEntitlement(); // "com.apple.developer.applesignin"
    static QString pushEntitlement();        // "com.apple.developer.aps-environment"

    // "direct" in any case gives none; else no lookup gives all; else the lookup decides, asked for Apple
    // sign-in first, then push.
    static AppCapabilities resolve(const std::optional<QString> &distribution,
                                   const std::function<bool(const QString &)> &hasEntitlement = {});

    // The running build: no process on Linux holds either entitlement.
    static AppCapabilities current() { return none(); }
};

} // namespace kov
