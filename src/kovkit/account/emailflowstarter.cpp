#include "account/emailflowstarter.h"

namespace kov {

namespace {

QCoro::Task<PendingEmailFlow> startFlow(std::shared_ptr<SignInAPI> api, QString verifier, QString email,
                                        EmailFlowPurpose purpose, CancelToken cancel)
{
    const EmailFlowStart started = co_await api->emailStart(email, PKCE::challenge(verifier), purpose, cancel);
    co_return PendingEmailFlow{started.flowId, verifier, email, started.expiresAt};
}

} // namespace

QCoro::Task<PendingEmailFlow> EmailFlowStarter::start(QString email, EmailFlowPurpose purpose, CancelToken cancel) const
{
    // Everything by value: the call may outlive the starter.
    return startFlow(api, makeVerifier(), email.trimmed().toLower(), purpose, std::move(cancel));
}

} // namespace kov
