#pragma once

#include "core/async.h"
#include "records/modelcatalog.h"
#include "records/usage.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace kov {

// The model catalogue and usage figures. Every operation a conformer leaves out fails with
// APIError::invalidResponse() before anything is sent.
class ModelsUsageAPI
{
public:
    virtual ~ModelsUsageAPI() = default;

    virtual QCoro::Task<ModelCatalog> models(CancelToken cancel = {});
    virtual QCoro::Task<UsageSummary> usage(UsagePeriodChoice period, CancelToken cancel = {});
    // The usage of each step of one run.
    virtual QCoro::Task<QList<StepUsage>> runUsage(QString runId, CancelToken cancel = {});
};

} // namespace kov
