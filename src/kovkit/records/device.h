#pragma once

// This installation's registration for push notifications, and the account's daily spend ceiling.

#include "core/coding.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kov {

enum class DevicePlatform { ios, macos, unknown };
template <>
struct EnumTraits<DevicePlatform>
{
    static constexpr std::array cases{WireCase{DevicePlatform::ios, "ios"}, WireCase{DevicePlatform::macos, "macos"},
                                      WireCase{DevicePlatform::unknown, "unknown"}};
    static constexpr DevicePlatform fallback = DevicePlatform::unknown;
};

enum class PushEnvironment { sandbox, production, unknown };
template <>
struct EnumTraits<PushEnvironment>
{
    static constexpr std::array cases{WireCase{PushEnvironment::sandbox, "sandbox"},
                                      WireCase{PushEnvironment::production, "production"},
                                      WireCase{PushEnvironment::unknown, "unknown"}};
    static constexpr PushEnvironment fallback = PushEnvironment::unknown;
};

// The platform and push environment this app registers with.
inline constexpr DevicePlatform currentDevicePlatform = DevicePlatform::macos;
inline constexpr PushEnvironment currentPushEnvironment = PushEnvironment::production;

struct DevicePreferences
{
    bool enabled = false;
    bool showPreviews = false;
    friend bool operator==(const DevicePreferences &, const DevicePreferences &) = default;
};
KOV_DECLARE_RECORD(DevicePreferences);

// One installation as the service knows it for push. It carries no push token: the token travels only
// in the registration request.
struct Device
{
    QString installationId;
    DevicePlatform platform = DevicePlatform::unknown;
    PushEnvironment environment = PushEnvironment::unknown;
    DevicePreferences preferences;
    std::optional<QDateTime> updatedAt;
    friend bool operator==(const Device &, const Device &) = default;
};
KOV_DECLARE_RECORD(Device);

// The account's daily spend ceiling in tokens. An empty object is a valid budget.
struct Budget
{
    std::optional<qint64> dailySpendCeilingTokens; // nothing: no ceiling
    qint64 usedToday = 0;
    std::optional<QDateTime> resetsAt;
    friend bool operator==(const Budget &, const Budget &) = default;

    // A ceiling of 0 is used up at once; no ceiling never is.
    bool isExhausted() const { return dailySpendCeilingTokens && usedToday >= *dailySpendCeilingTokens; }
};
KOV_DECLARE_RECORD(Budget);

} // namespace kov
