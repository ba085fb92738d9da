#pragma once

#include "fakeapi.h"
#include "networking/api/signinapi.h"

namespace kov::test {

class FakeSignInAPI : public virtual SignInAPI, public FakeAPIBase
{
public:
    QCoro::Task<AuthConfig> authConfig(CancelToken = {}) override
    {
        return reply<AuthConfig>(QStringLiteral("authConfig"), {});
    }
    QCoro::Task<EmailFlowStart> emailStart(QString email, QString verifierChallenge, EmailFlowPurpose purpose,
                                           CancelToken = {}) override
    {
        return reply<EmailFlowStart>(
            QStringLiteral("emailStart"),
            {{QStringLiteral("email"), email},
             {QStringLiteral("verifierChallenge"), verifierChallenge},
             {QStringLiteral("purpose"),
              purpose == EmailFlowPurpose::link ? QStringLiteral("link") : QStringLiteral("signIn")}});
    }
    QCoro::Task<AuthResponse> emailComplete(QString flowId, QString verifier, std::optional<QString> token,
                                            std::optional<QString> code, CancelToken = {}) override
    {
        return reply<AuthResponse>(QStringLiteral("emailComplete"), {{QStringLiteral("flowId"), flowId},
                                                                     {QStringLiteral("verifier"), verifier},
                                                                     {QStringLiteral("token"), optionalArg(token)},
                                                                     {QStringLiteral("code"), optionalArg(code)}});
    }
    QCoro::Task<AuthResponse> redeemInvite(QString code, CancelToken = {}) override
    {
        return reply<AuthResponse>(QStringLiteral("redeemInvite"), {{QStringLiteral("code"), code}});
    }
    QCoro::Task<SignInMethod> addSignInMethod(AddSignInMethodRequest request, CancelToken = {}) override
    {
        return reply<SignInMethod>(QStringLiteral("addSignInMethod"), {{QStringLiteral("request"), arg(request)}});
    }
    QCoro::Task<> removeSignInMethod(QString id, bool signOutEverywhere, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("removeSignInMethod"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("signOutEverywhere"), signOutEverywhere}});
    }

private:
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }
};

} // namespace kov::test
