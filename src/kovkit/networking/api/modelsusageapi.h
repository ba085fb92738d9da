#pragma once

#include "core/async.h"
#include "records/modelcatalog.h"
#include "records/usage.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace kov {

// The model catalogue and usage figures.
class ModelsUsageAPI
{
public:
    virtual ~ModelsUsageAPI() = default;

    virtual QCoro::Task<ModelCatalog> models(CancelToken cancel = {}) = 0;
    virtual QCoro::Task<UsageSummary> usage(UsagePeriodChoice period, CancelToken cancel = {}) = 0;
    // The usage of each step of one run.
    virtual QCoro::Task<QList<StepUsage>> runUsage(QString runId, CancelToken cancel = {}) = 0;
};

} // namespace kov
