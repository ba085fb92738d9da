#pragma once

#include "core/async.h"
#include "records/awareness.h"
#include "records/delegation.h"
#include "records/message.h"
#include "records/tasktree.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// Per-Kov delegation settings, delegated tasks and their trees.
class DelegationAPI
{
public:
    virtual ~DelegationAPI() = default;

    virtual QCoro::Task<DelegationSettings> delegationSettings(QString kovId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled,
                                                                  QList<QString> allowedRecipientKovIds,
                                                                  CancelToken cancel = {}) = 0;
    // The form without a mode leaves the mode to the service; this one names it.
    virtual QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled,
                                                                  RecipientMode recipientMode,
                                                                  QList<QString> allowedRecipientKovIds,
                                                                  CancelToken cancel = {}) = 0;
    virtual QCoro::Task<TaskTree> taskTree(QString runId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Delegation> task(QString id, CancelToken cancel = {}) = 0;
    // `before`: the paging cursor of the task's messages; none asks for the newest page.
    virtual QCoro::Task<MessagesPage> taskMessages(QString taskId, std::optional<qint64> before,
                                                   CancelToken cancel = {}) = 0;
    virtual QCoro::Task<TaskTree> cancelTree(QString runId, CancelToken cancel = {}) = 0;
};

} // namespace kov
