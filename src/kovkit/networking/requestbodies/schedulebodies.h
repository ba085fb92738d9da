#pragma once

// The JSON bodies the API client sends for routines, devices and budget. Like every body they go out through the one
// coder (keys sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"
#include "records/device.h"
#include "records/routine.h"

#include <QString>

namespace kov {

struct CreateRoutineBody
{
    QString operationId;
    RoutineDefinition definition;
    friend bool operator==(const CreateRoutineBody &, const CreateRoutineBody &) = default;
};
KOV_DECLARE_RECORD(CreateRoutineBody);

struct PreviewBody
{
    Schedule schedule;
    friend bool operator==(const PreviewBody &, const PreviewBody &) = default;
};
KOV_DECLARE_RECORD(PreviewBody);

struct UpdateRoutineBody
{
    qint64 expectedRevision = 0;
    RoutineDefinition definition;
    friend bool operator==(const UpdateRoutineBody &, const UpdateRoutineBody &) = default;
};
KOV_DECLARE_RECORD(UpdateRoutineBody);

struct OperationBody
{
    QString operationId;
    friend bool operator==(const OperationBody &, const OperationBody &) = default;
};
KOV_DECLARE_RECORD(OperationBody);

struct UpgradeBody
{
    qint64 expectedRevision = 0;
    qint64 skillRevision = 0;
    friend bool operator==(const UpgradeBody &, const UpgradeBody &) = default;
};
KOV_DECLARE_RECORD(UpgradeBody);

struct DeviceBody
{
    QString installationId;
    DevicePlatform platform = DevicePlatform::unknown;
    QString apnsToken;
    PushEnvironment environment = PushEnvironment::unknown;
    DevicePreferences preferences;
    friend bool operator==(const DeviceBody &, const DeviceBody &) = default;
};
KOV_DECLARE_RECORD(DeviceBody);

struct PreferencesBody
{
    DevicePreferences preferences;
    friend bool operator==(const PreferencesBody &, const PreferencesBody &) = default;
};
KOV_DECLARE_RECORD(PreferencesBody);

struct BudgetBody
{
    qint64 dailySpendCeilingTokens = 0;
    friend bool operator==(const BudgetBody &, const BudgetBody &) = default;
};
KOV_DECLARE_RECORD(BudgetBody);

} // namespace kov
