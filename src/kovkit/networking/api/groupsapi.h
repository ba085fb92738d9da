#pragma once

#include "core/async.h"
#include "records/group.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// Groups of Kovs: list, create, read, edit, archive or delete, restore, and stop a group's running work.
class GroupsAPI
{
public:
    virtual ~GroupsAPI() = default;

    virtual QCoro::Task<QList<KovGroup>> groups(bool includeArchived, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<KovGroup> createGroup(QString operationId, QString name, QList<QString> memberKovIds,
                                              QString leadKovId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<KovGroup> group(QString id, CancelToken cancel = {}) = 0;
    // Only what is given changes.
    virtual QCoro::Task<KovGroup> updateGroup(QString id, std::optional<QString> name,
                                              std::optional<QList<QString>> memberKovIds,
                                              std::optional<QString> leadKovId, CancelToken cancel = {}) = 0;
    // Not permanent: archives the group, which restoreGroup() brings back. Permanent: deletes it for good.
    virtual QCoro::Task<> deleteGroup(QString id, bool permanent, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<KovGroup> restoreGroup(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<KovGroup> stopGroup(QString id, CancelToken cancel = {}) = 0;
};

} // namespace kov
