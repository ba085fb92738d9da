#pragma once

#include "networking/api/delegationapi.h"
#include "networking/requestpipeline.h"

namespace kov {

// The service's delegation endpoints, through the one pipeline.
class DelegationEndpoints : public virtual DelegationAPI
{
public:
    explicit DelegationEndpoints(const RequestPipeline &pipeline)
        : m_pipeline(&pipeline)
    {}

    QCoro::Task<DelegationSettings> delegationSettings(QString kovId, CancelToken cancel = {}) override;
    QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled,
                                                          QList<QString> allowedRecipientKovIds,
                                                          CancelToken cancel = {}) override;
    QCoro::Task<DelegationSettings> setDelegationSettings(QString kovId, bool enabled, RecipientMode recipientMode,
                                                          QList<QString> allowedRecipientKovIds,
                                                          CancelToken cancel = {}) override;
    QCoro::Task<TaskTree> taskTree(QString runId, CancelToken cancel = {}) override;
    QCoro::Task<Delegation> task(QString id, CancelToken cancel = {}) override;
    QCoro::Task<MessagesPage> taskMessages(QString taskId, std::optional<qint64> before,
                                           CancelToken cancel = {}) override;
    QCoro::Task<TaskTree> cancelTree(QString runId, CancelToken cancel = {}) override;

private:
    const RequestPipeline *m_pipeline;
};

} // namespace kov
