#pragma once

#include "core/async.h"
#include "records/account.h"
#include "records/signin.h"
#include "records/signinmethod.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kov {

// Signing in: what the service offers, the e-mail flow, invite codes, and the sign-in methods of the
// signed-in account. Every operation a conformer leaves out fails with APIError::invalidResponse() before
// anything is sent.
class SignInAPI
{
public:
    virtual ~SignInAPI() = default;

    virtual QCoro::Task<AuthConfig> authConfig(CancelToken cancel = {});
    virtual QCoro::Task<EmailFlowStart> emailStart(QString email, QString verifierChallenge, EmailFlowPurpose purpose,
                                                   CancelToken cancel = {});
    virtual QCoro::Task<AuthResponse> emailComplete(QString flowId, QString verifier, std::optional<QString> token,
                                                    std::optional<QString> code, CancelToken cancel = {});
    virtual QCoro::Task<AuthResponse> redeemInvite(QString code, CancelToken cancel = {});
    virtual QCoro::Task<SignInMethod> addSignInMethod(AddSignInMethodRequest request, CancelToken cancel = {});
    virtual QCoro::Task<> removeSignInMethod(QString id, bool signOutEverywhere, CancelToken cancel = {});
};

} // namespace kov
