#include "networking/api/groupsapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<QList<KovGroup>> GroupsAPI::groups(bool, CancelToken)
{
    return unimplementedOperation<QList<KovGroup>>();
}

QCoro::Task<KovGroup> GroupsAPI::createGroup(QString, QString, QList<QString>, QString, CancelToken)
{
    return unimplementedOperation<KovGroup>();
}

QCoro::Task<KovGroup> GroupsAPI::group(QString, CancelToken)
{
    return unimplementedOperation<KovGroup>();
}

QCoro::Task<KovGroup> GroupsAPI::updateGroup(QString, std::optional<QString>, std::optional<QList<QString>>,
                                             std::optional<QString>, CancelToken)
{
    return unimplementedOperation<KovGroup>();
}

QCoro::Task<> GroupsAPI::deleteGroup(QString, bool, CancelToken)
{
    return unimplementedOperation<>();
}

QCoro::Task<KovGroup> GroupsAPI::restoreGroup(QString, CancelToken)
{
    return unimplementedOperation<KovGroup>();
}

QCoro::Task<KovGroup> GroupsAPI::stopGroup(QString, CancelToken)
{
    return unimplementedOperation<KovGroup>();
}

} // namespace kov
