#pragma once

#include "fakeapi.h"
#include "records/group.h"
#include "stubgroupsapi.h"

namespace kov::test {

// groups is scripted with the list itself; an absent optional argument is logged as null.
class FakeGroupsAPI : public virtual StubGroupsAPI, public FakeAPIBase
{
public:
    ~FakeGroupsAPI() override;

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
};

} // namespace kov::test
