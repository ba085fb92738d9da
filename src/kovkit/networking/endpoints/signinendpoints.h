#pragma once

#include "networking/api/signinapi.h"
#include "networking/requestpipeline.h"

namespace kov {

// The service's sign-in endpoints, through the one pipeline. The steps of signing in carry no bearer
// token, whether or not a session exists.
class SignInEndpoints : public virtual SignInAPI
{
public:
    explicit SignInEndpoints(const RequestPipeline &pipeline)
        : m_pipeline(&pipeline)
    {}

    QCoro::Task<AuthConfig> authConfig(CancelToken cancel = {}) override;
    QCoro::Task<EmailFlowStart> emailStart(QString email, QString verifierChallenge, EmailFlowPurpose purpose,
                                           CancelToken cancel = {}) override;
    QCoro::Task<AuthResponse> emailComplete(QString flowId, QString verifier, std::optional<QString> token,
                                            std::optional<QString> code, CancelToken cancel = {}) override;
    QCoro::Task<AuthResponse> redeemInvite(QString code, CancelToken cancel = {}) override;
    QCoro::Task<SignInMethod> addSignInMethod(AddSignInMethodRequest request, CancelToken cancel = {}) override;
    QCoro::Task<> removeSignInMethod(QString id, bool signOutEverywhere, CancelToken cancel = {}) override;

private:
    const RequestPipeline *m_pipeline;
};

} // namespace kov
