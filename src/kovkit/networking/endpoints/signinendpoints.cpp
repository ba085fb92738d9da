#include "networking/endpoints/signinendpoints.h"

#include "networking/requestbodies/signinbodies.h"

using namespace Qt::StringLiterals;

namespace kov {

QCoro::Task<AuthConfig> SignInEndpoints::authConfig(CancelToken cancel)
{
    return m_pipeline->request<AuthConfig>(u"GET"_s, u"/auth/config"_s, {}, NoBody{}, false, true, std::move(cancel));
}

QCoro::Task<EmailFlowStart> SignInEndpoints::emailStart(QString email, QString verifierChallenge,
                                                        EmailFlowPurpose purpose, CancelToken cancel)
{
    // A sign-in sends no purpose at all; only linking to the signed-in account says so.
    EmailStartBody body{std::move(email), std::move(verifierChallenge), std::nullopt};
    if (purpose == EmailFlowPurpose::link)
        body.purpose = u"link"_s;
    return m_pipeline->request<EmailFlowStart>(u"POST"_s, u"/auth/email/start"_s, {}, std::move(body), false, false,
                                               std::move(cancel));
}

QCoro::Task<AuthResponse> SignInEndpoints::emailComplete(QString flowId, QString verifier, std::optional<QString> token,
                                                         std::optional<QString> code, CancelToken cancel)
{
    return m_pipeline->request<AuthResponse>(
        u"POST"_s, u"/auth/email/complete"_s, {},
        EmailCompleteBody{std::move(flowId), std::move(verifier), std::move(token), std::move(code)}, false, false,
        std::move(cancel));
}

QCoro::Task<AuthResponse> SignInEndpoints::redeemInvite(QString code, CancelToken cancel)
{
    return m_pipeline->request<AuthResponse>(u"POST"_s, u"/auth/invite/redeem"_s, {}, RedeemBody{std::move(code)},
                                             false, false, std::move(cancel));
}

QCoro::Task<SignInMethod> SignInEndpoints::addSignInMethod(AddSignInMethodRequest request, CancelToken cancel)
{
    return m_pipeline->request<SignInMethod>(u"POST"_s, u"/me/sign-in-methods"_s, {}, std::move(request), true, false,
                                             std::move(cancel));
}

QCoro::Task<> SignInEndpoints::removeSignInMethod(QString id, bool signOutEverywhere, CancelToken cancel)
{
    APIRequest call;
    call.method = u"DELETE"_s;
    call.path = u"/me/sign-in-methods/"_s + pathSegment(id);
    if (signOutEverywhere)
        call.query.append({u"signOutEverywhere"_s, u"true"_s});
    call.retry = false;
    return m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

} // namespace kov
