#pragma once

// The browser half of signing in with Google, which the sign-in screen and adding Google to an account
// share: one attempt opened in the system browser, whether it is waiting there, the waiting state's Cancel,
// and how it ended in words.

#include "account/googlesignin.h"
#include "account/pkce.h"
#include "core/async.h"
#include "networking/outcome.h"
#include "records/signin.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class HTTPTransport;
class WebAuthenticator;

class GoogleBrowserFlow : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<HTTPTransport> transport; // sends Google's code redemption
        std::shared_ptr<WebAuthenticator> authenticator;
        GoogleSignIn::RandomString random = &PKCE::makeVerifier;
    };

    // How an attempt ended, for the screen. All empty but `credential`: signed in with Google.
    struct Ending
    {
        std::optional<GoogleCredential> credential;
        bool userCancelled = false; // the user cancelled in the browser or pressed the waiting state's Cancel
        QString errorMessage;       // why it failed, in words
    };

    // Puts a failure other than Google's own answer into words.
    using FailureWords = std::function<QString(const Failure &)>;

    GoogleBrowserFlow(Services services, FailureWords words, QObject *parent = nullptr);

    // True while an attempt waits in the browser (until its code is redeemed).
    bool isWaiting() const { return m_isWaiting; }

    // Opens Google's page and waits for the browser, then redeems the code. Nothing once `cancel` is
    // cancelled: the caller's task is ending and neither it nor this object may be touched.
    QCoro::Task<std::optional<Ending>> run(GoogleAuthConfig config, CancelToken cancel);

    // The waiting state's Cancel: the attempt ends as cancelled by the user. Nothing when none waits.
    void cancel();

Q_SIGNALS:
    void isWaitingChanged();

private:
    void setIsWaiting(bool value);

    Services m_services;
    FailureWords m_words;
    bool m_isWaiting = false;
};

} // namespace kov
