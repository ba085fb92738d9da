#include "networking/requestbodies/schedulebodies.h"

namespace kov {

template <>
struct Fields<CreateRoutineBody>
{
    static constexpr auto list = std::tuple{
        required("operationId", &CreateRoutineBody::operationId),
        required("definition", &CreateRoutineBody::definition),
    };
};
KOV_DEFINE_RECORD(CreateRoutineBody);

template <>
struct Fields<PreviewBody>
{
    static constexpr auto list = std::tuple{required("schedule", &PreviewBody::schedule)};
};
KOV_DEFINE_RECORD(PreviewBody);

template <>
struct Fields<UpdateRoutineBody>
{
    static constexpr auto list = std::tuple{
        required("expectedRevision", &UpdateRoutineBody::expectedRevision),
        required("definition", &UpdateRoutineBody::definition),
    };
};
KOV_DEFINE_RECORD(UpdateRoutineBody);

template <>
struct Fields<OperationBody>
{
    static constexpr auto list = std::tuple{required("operationId", &OperationBody::operationId)};
};
KOV_DEFINE_RECORD(OperationBody);

template <>
struct Fields<UpgradeBody>
{
    static constexpr auto list = std::tuple{
        required("expectedRevision", &UpgradeBody::expectedRevision),
        required("skillRevision", &UpgradeBody::skillRevision),
    };
};
KOV_DEFINE_RECORD(UpgradeBody);

template <>
struct Fields<DeviceBody>
{
    static constexpr auto list = std::tuple{
        required("installationId", &DeviceBody::installationId), required("platform", &DeviceBody::platform),
        required("apnsToken", &DeviceBody::apnsToken),           required("environment", &DeviceBody::environment),
        required("preferences", &DeviceBody::preferences),
    };
};
KOV_DEFINE_RECORD(DeviceBody);

template <>
struct Fields<PreferencesBody>
{
    static constexpr auto list = std::tuple{required("preferences", &PreferencesBody::preferences)};
};
KOV_DEFINE_RECORD(PreferencesBody);

template <>
struct Fields<BudgetBody>
{
    static constexpr auto list = std::tuple{required("dailySpendCeilingTokens", &BudgetBody::dailySpendCeilingTokens)};
};
KOV_DEFINE_RECORD(BudgetBody);

} // namespace kov
