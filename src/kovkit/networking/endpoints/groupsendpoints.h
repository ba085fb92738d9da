#pragma once

#include "networking/api/groupsapi.h"
#include "networking/requestpipeline.h"

namespace kov {

// The service's group endpoints, through the one pipeline.
class GroupsEndpoints : public virtual GroupsAPI
{
public:
    explicit GroupsEndpoints(const RequestPipeline &pipeline)
        : m_pipeline(&pipeline)
    {}

    QCoro::Task<QList<KovGroup>> groups(bool includeArchived, CancelToken cancel = {}) override;
    QCoro::Task<KovGroup> createGroup(QString operationId, QString name, QList<QString> memberKovIds, QString leadKovId,
                                      CancelToken cancel = {}) override;
    QCoro::Task<KovGroup> group(QString id, CancelToken cancel = {}) override;
    QCoro::Task<KovGroup> updateGroup(QString id, std::optional<QString> name,
                                      std::optional<QList<QString>> memberKovIds, std::optional<QString> leadKovId,
                                      CancelToken cancel = {}) override;
    QCoro::Task<> deleteGroup(QString id, bool permanent, CancelToken cancel = {}) override;
    QCoro::Task<KovGroup> restoreGroup(QString id, CancelToken cancel = {}) override;
    QCoro::Task<KovGroup> stopGroup(QString id, CancelToken cancel = {}) override;

private:
    const RequestPipeline *m_pipeline;
};

} // namespace kov
