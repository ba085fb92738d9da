#include "records/device.h"

namespace kov {

template <>
struct Fields<DevicePreferences>
{
    static constexpr auto list = std::tuple{
        defaulted("enabled", &DevicePreferences::enabled),
        defaulted("showPreviews", &DevicePreferences::showPreviews),
    };
};
KOV_DEFINE_RECORD(DevicePreferences);

template <>
struct Fields<Device>
{
    static constexpr auto list = std::tuple{
        required("installationId", &Device::installationId),
        defaulted("platform", &Device::platform, DevicePlatform::unknown),
        defaulted("environment", &Device::environment, PushEnvironment::unknown),
        lenient("preferences", &Device::preferences),
        lenient("updatedAt", &Device::updatedAt),
    };
};
KOV_DEFINE_RECORD(Device);

template <>
struct Fields<Budget>
{
    static constexpr auto list = std::tuple{
        lenient("dailySpendCeilingTokens", &Budget::dailySpendCeilingTokens),
        defaulted("usedToday", &Budget::usedToday),
        lenient("resetsAt", &Budget::resetsAt),
    };
};
KOV_DEFINE_RECORD(Budget);

} // namespace kov
