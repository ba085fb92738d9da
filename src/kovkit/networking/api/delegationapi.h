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

// Per-Kov delegation settings, delegated tasks and their trees. Every operation a conformer leaves out
// fails with APIError::invalidResponse() before anything is sent, except the form of setDelegationSettings
// with a recipient mode, which falls back on the form without one (see there).
class DelegationAPI
{
public:
    virtual ~DelegationAPI() = default;

    virtual QCoro::Task<DelegationSettings> delegationSettings(QString kovId, CancelToken cancel = {});
    virtual QCoro::Task<DelegationSettings>
    setDelegationSettings(QString kovId, bool enabled, QList<QString> allowedRecipientKovIds, CancelToken cancel = {});
    // By default: `selected` is what the form without a mode means, so it goes there with the same values and
    // gives back its result or error; `all` cannot be said that way and fails with invalidResponse().
    virtual QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled,
                                                                  RecipientMode recipientMode,
                                                                  QList<QString> allowedRecipientKovIds,
                                                                  CancelToken cancel = {});
    virtual QCoro::Task<TaskTree> taskTree(QString runId, CancelToken cancel = {});
    virtual QCoro::Task<Delegation> task(QString id, CancelToken cancel = {});
    // `before`: the paging cursor of the task's messages; none asks for the newest page.
    virtual QCoro::Task<MessagesPage> taskMessages(QString taskId, std::optional<qint64> before,
                                                   CancelToken cancel = {});
    virtual QCoro::Task<TaskTree> cancelTree(QString runId, CancelToken cancel = {});
};

} // namespace kov
