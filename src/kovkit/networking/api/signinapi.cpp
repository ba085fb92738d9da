#include "networking/api/signinapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<AuthConfig> SignInAPI::authConfig(CancelToken)
{
    return unimplementedOperation<AuthConfig>();
}

QCoro::Task<EmailFlowStart> SignInAPI::emailStart(QString, QString, EmailFlowPurpose, CancelToken)
{
    return unimplementedOperation<EmailFlowStart>();
}

QCoro::Task<AuthResponse> SignInAPI::emailComplete(QString, QString, std::optional<QString>, std::optional<QString>,
                                                   CancelToken)
{
    return unimplementedOperation<AuthResponse>();
}

QCoro::Task<AuthResponse> SignInAPI::redeemInvite(QString, CancelToken)
{
    return unimplementedOperation<AuthResponse>();
}

QCoro::Task<SignInMethod> SignInAPI::addSignInMethod(AddSignInMethodRequest, CancelToken)
{
    return unimplementedOperation<SignInMethod>();
}

QCoro::Task<> SignInAPI::removeSignInMethod(QString, bool, CancelToken)
{
    return unimplementedOperation();
}

} // namespace kov
