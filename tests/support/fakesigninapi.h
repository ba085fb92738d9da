#pragma once

#include "fakeapi.h"
#include "networking/api/signinapi.h"

namespace kov::test {

class FakeSignInAPI : public virtual SignInAPI, public FakeAPIBase
{
public:
    QCoro::Task<AuthConfig> authConfig(CancelToken cancel = {}) override
    {
        return reply<AuthConfig>(QStringLiteral("authConfig"), {}, cancel);
    }
    QCoro::Task<EmailFlowStart> emailStart(QString email, QString verifierChallenge, EmailFlowPurpose purpose,
                                           CancelToken cancel = {}) override
    {
        return reply<EmailFlowStart>(
            QStringLiteral("emailStart"),
            {{QStringLiteral("email"), email},
             {QStringLiteral("verifierChallenge"), verifierChallenge},
             {QStringLiteral("purpose"),
              purpose == EmailFlowPurpose::link ? QStringLiteral("link") : QStringLiteral("signIn")}},
            cancel);
    }
    QCoro::Task<AuthResponse> emailComplete(QString flowId, QString verifier, std::optional<QString> token,
                                            std::optional<QString> code, CancelToken cancel = {}) override
    {
        return reply<AuthResponse>(QStringLiteral("emailComplete"),
                                   {{QStringLiteral("flowId"), flowId},
                                    {QStringLiteral("verifier"), verifier},
                                    {QStringLiteral("token"), optionalArg(token)},
                                    {QStringLiteral("code"), optionalArg(code)}},
                                   cancel);
    }
    QCoro::Task<AuthResponse> redeemInvite(QString code, CancelToken cancel = {}) override
    {
        return reply<AuthResponse>(QStringLiteral("redeemInvite"), {{QStringLiteral("code"), code}}, cancel);
    }
    QCoro::Task<SignInMethod> addSignInMethod(AddSignInMethodRequest request, CancelToken cancel = {}) override
    {
        return reply<SignInMethod>(QStringLiteral("addSignInMethod"), {{QStringLiteral("request"), arg(request)}},
                                   cancel);
    }
    QCoro::Task<> removeSignInMethod(QString id, bool signOutEverywhere, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("removeSignInMethod"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("signOutEverywhere"), signOutEverywhere}},
                            cancel);
    }

private:
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }
};

} // namespace kov::test
