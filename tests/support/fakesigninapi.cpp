#include "fakesigninapi.h"

namespace kov::test {

FakeSignInAPI::~FakeSignInAPI() = default;

QCoro::Task<AuthConfig> FakeSignInAPI::authConfig(CancelToken cancel)
{
    return reply<AuthConfig>(QStringLiteral("authConfig"), {}, cancel);
}

QCoro::Task<EmailFlowStart> FakeSignInAPI::emailStart(QString email, QString verifierChallenge,
                                                      EmailFlowPurpose purpose, CancelToken cancel)
{
    return reply<EmailFlowStart>(
        QStringLiteral("emailStart"),
        {{QStringLiteral("email"), email},
         {QStringLiteral("verifierChallenge"), verifierChallenge},
         {QStringLiteral("purpose"),
          purpose == EmailFlowPurpose::link ? QStringLiteral("link") : QStringLiteral("signIn")}},
        cancel);
}

QCoro::Task<AuthResponse> FakeSignInAPI::emailComplete(QString flowId, QString verifier, std::optional<QString> token,
                                                       std::optional<QString> code, CancelToken cancel)
{
    return reply<AuthResponse>(QStringLiteral("emailComplete"),
                               {{QStringLiteral("flowId"), flowId},
                                {QStringLiteral("verifier"), verifier},
                                {QStringLiteral("token"), optionalArg(token)},
                                {QStringLiteral("code"), optionalArg(code)}},
                               cancel);
}

QCoro::Task<AuthResponse> FakeSignInAPI::redeemInvite(QString code, CancelToken cancel)
{
    return reply<AuthResponse>(QStringLiteral("redeemInvite"), {{QStringLiteral("code"), code}}, cancel);
}

QCoro::Task<SignInMethod> FakeSignInAPI::addSignInMethod(AddSignInMethodRequest request, CancelToken cancel)
{
    return reply<SignInMethod>(QStringLiteral("addSignInMethod"), {{QStringLiteral("request"), arg(request)}}, cancel);
}

QCoro::Task<> FakeSignInAPI::removeSignInMethod(QString id, bool signOutEverywhere, CancelToken cancel)
{
    return replyNothing(QStringLiteral("removeSignInMethod"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("signOutEverywhere"), signOutEverywhere}}, cancel);
}

} // namespace kov::test
