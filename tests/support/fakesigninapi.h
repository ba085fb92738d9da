#pragma once

#include "fakeapi.h"
#include "stubsigninapi.h"

namespace kov::test {

class FakeSignInAPI : public virtual StubSignInAPI, public FakeAPIBase
{
public:
    ~FakeSignInAPI() override;

    QCoro::Task<AuthConfig> authConfig(CancelToken cancel = {}) override;
    QCoro::Task<EmailFlowStart> emailStart(QString email, QString verifierChallenge, EmailFlowPurpose purpose,
                                           CancelToken cancel = {}) override;
    QCoro::Task<AuthResponse> emailComplete(QString flowId, QString verifier, std::optional<QString> token,
                                            std::optional<QString> code, CancelToken cancel = {}) override;
    QCoro::Task<AuthResponse> redeemInvite(QString code, CancelToken cancel = {}) override;
    QCoro::Task<SignInMethod> addSignInMethod(AddSignInMethodRequest request, CancelToken cancel = {}) override;
    QCoro::Task<> removeSignInMethod(QString id, bool signOutEverywhere, CancelToken cancel = {}) override;

private:
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }
};

} // namespace kov::test
