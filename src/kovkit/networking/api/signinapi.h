#pragma once

#include "core/async.h"
#include "records/account.h"
#include "records/signin.h"
#include "records/signinmethod.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kov {

// Signing in: what the service offers, the e-mail flow, invite codes, and the sign-in methods of the signed-in account.
class SignInAPI
{
public:
    virtual ~SignInAPI() = default;

    virtual QCoro::Task<AuthConfig> authConfig(CancelToken cancel = {}) = 0;
    virtual QCoro::Task<EmailFlowStart> emailStart(QString email, QString verifierChallenge, EmailFlowPurpose purpose,
                                                   CancelToken cancel = {}) = 0;
    virtual QCoro::Task<AuthResponse> emailComplete(QString flowId, QString verifier, std::optional<QString> token,
                                                    std::optional<QString> code, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<AuthResponse> redeemInvite(QString code, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<SignInMethod> addSignInMethod(AddSignInMethodRequest request, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> removeSignInMethod(QString id, bool signOutEverywhere, CancelToken cancel = {}) = 0;
};

} // namespace kov
