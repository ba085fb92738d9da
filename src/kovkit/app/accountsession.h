#pragma once

// One signed-in account's session: made on sign-in, ended on sign-out, expiry or a change of account, and
// destroyed by its owner on a later turn of the event loop (never inside a model's own call). It owns every
// per-account model, hands each the narrowest services it needs plus the session's watch, and reports a
// session-ending answer of the service once. Once ended, nothing it started reaches the session state:
// its watch reports nothing more and its models' tasks are cancelled.

#include "account/authmodel.h"
#include "account/capabilities.h"
#include "account/sessionwatch.h"
#include "account/signinmethodsmodel.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kov {

class AccountSession : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<KovAPI> api;
        std::shared_ptr<WebAuthenticator> authenticator;
        std::shared_ptr<HTTPTransport> transport;
        AppCapabilities capabilities;
        Now now = systemNow;
    };

    // `onSessionEnded` runs on a later turn of the event loop, at most once, and never after end().
    AccountSession(Account account, Services services, std::function<void()> onSessionEnded, QObject *parent = nullptr);
    ~AccountSession() override;

    const Account &account() const { return m_account; }
    SignInMethodsModel *signInMethods() const { return m_signInMethods; }

    // The session is over: its models stop and nothing of it reports any more. The owner destroys it later.
    void end();
    bool hasEnded() const { return m_watch->hasEnded(); }

private:
    Account m_account;
    std::shared_ptr<SessionWatch> m_watch;
    SignInMethodsModel *m_signInMethods = nullptr; // a child
};

} // namespace kov
