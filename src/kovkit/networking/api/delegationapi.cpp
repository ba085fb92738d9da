#include "networking/api/delegationapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<DelegationSettings> DelegationAPI::delegationSettings(QString, CancelToken)
{
    return unimplementedOperation<DelegationSettings>();
}

QCoro::Task<DelegationSettings> DelegationAPI::setDelegationSettings(QString, bool, QList<QString>, CancelToken)
{
    return unimplementedOperation<DelegationSettings>();
}

QCoro::Task<DelegationSettings> DelegationAPI::setDelegationSettings(QString kovId, bool enabled,
                                                                     RecipientMode recipientMode,
                                                                     QList<QString> allowedRecipientKovIds,
                                                                     CancelToken cancel)
{
    if (recipientMode != RecipientMode::selected)
        return unimplementedOperation<DelegationSettings>();
    return setDelegationSettings(std::move(kovId), enabled, std::move(allowedRecipientKovIds), std::move(cancel));
}

QCoro::Task<TaskTree> DelegationAPI::taskTree(QString, CancelToken)
{
    return unimplementedOperation<TaskTree>();
}

QCoro::Task<Delegation> DelegationAPI::task(QString, CancelToken)
{
    return unimplementedOperation<Delegation>();
}

QCoro::Task<MessagesPage> DelegationAPI::taskMessages(QString, std::optional<qint64>, CancelToken)
{
    return unimplementedOperation<MessagesPage>();
}

QCoro::Task<TaskTree> DelegationAPI::cancelTree(QString, CancelToken)
{
    return unimplementedOperation<TaskTree>();
}

} // namespace kov
