#pragma once

// Signing in with Google in the system browser: the OAuth 2.0 authorisation-code flow with PKCE and an
// OpenID Connect ID token bound to a nonce. Google's client id, endpoints, redirect URI and scopes come from
// the service's sign-in configuration at run time; the token request carries no client secret.

#include "account/pkce.h"
#include "account/webauthenticator.h"
#include "core/async.h"
#include "networking/httptransport.h"
#include "networking/outcome.h"
#include "records/signin.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QDebug;

namespace kov {

// What a Google sign-in hands to the service: the ID token and the raw nonce sent with the request.
struct GoogleCredential
{
    QString idToken;
    QString nonce;
    friend bool operator==(const GoogleCredential &, const GoogleCredential &) = default;
};
// Prints "GoogleCredential" only: neither the token nor the nonce ever reaches a log.
QDebug operator<<(QDebug debug, const GoogleCredential &credential);

class GoogleSignInError : public std::exception
{
    Q_DECLARE_TR_FUNCTIONS(GoogleSignInError)

public:
    enum class Kind {
        denied,
        browser,
        notConfigured,
        redirectNotReceived,
        cancelled,
        stateMismatch,
        noCode,
        redemptionFailed,
        noIdToken
    };

    static GoogleSignInError denied(QString error); // the callback's "error" other than "access_denied"
    static GoogleSignInError browser(QString text); // the browser sign-in failed with this text
    static GoogleSignInError notConfigured();
    // The redirect URI's scheme is not one the app receives: the sign-in could never come back.
    static GoogleSignInError redirectNotReceived();
    static GoogleSignInError cancelled();
    static GoogleSignInError stateMismatch();
    static GoogleSignInError noCode();
    static GoogleSignInError redemptionFailed();
    static GoogleSignInError noIdToken();

    Kind kind() const { return m_kind; }
    const QString &payload() const { return m_payload; } // of `denied` and `browser`; never shown

    // The sentence for the user.
    QString message() const;

    const char *what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const GoogleSignInError &a, const GoogleSignInError &b)
    {
        return a.m_kind == b.m_kind && a.m_payload == b.m_payload;
    }

private:
    GoogleSignInError(Kind kind, QString payload = {});

    Kind m_kind;
    QString m_payload;
    QByteArray m_what;
};

// How one browser sign-in with Google ended, for the models that start one. All empty: the caller's own
// task was cancelled, which shows nothing.
struct GoogleSignInOutcome
{
    std::optional<GoogleCredential> credential; // signed in with Google
    bool userCancelled = false;                 // the user cancelled in the browser
    QString errorMessage;                       // Google's own failure, in words
    std::optional<Failure> otherFailure;        // any other failure, for the caller to put into words
};

// One attempt: build it from the current configuration, call run() once, drop it. Nothing is stored.
class GoogleSignIn
{
public:
    // Source of the state and nonce values; safe to call from any thread.
    using RandomString = std::function<QString()>;

    static constexpr std::chrono::milliseconds tokenRequestTimeout{60'000};

    GoogleSignIn(GoogleAuthConfig config, std::shared_ptr<HTTPTransport> transport,
                 std::shared_ptr<WebAuthenticator> authenticator, RandomString random = &PKCE::makeVerifier);

    // The scheme of the redirect URI; nothing when it does not read as a URL with a scheme.
    std::optional<QString> callbackScheme() const;

    // Opens Google's page in the browser, reads the code from the callback and redeems it for the ID token.
    // Fails with GoogleSignInError, APIError::network() when the token request could not be sent,
    // CancelledError once `cancel` is cancelled, or another error of the authenticator or the transport.
    QCoro::Task<GoogleCredential> run(CancelToken cancel = {}) const;
    // run(), with every way it can end as a value.
    QCoro::Task<GoogleSignInOutcome> attempt(CancelToken cancel = {}) const;

    // An endpoint as a URL: https, or http on a loopback host; nothing otherwise. Surrounding white space
    // is ignored.
    static std::optional<QUrl> secureURL(const QString &text);

    // The authorisation code of a callback. The state is checked before anything else in the callback is
    // believed, an error included: a callback that is not ours must not end or steer the sign-in.
    static QString readCode(const QUrl &callback, const QString &expectedState);

    // An "application/x-www-form-urlencoded" body: names as they are, values percent-encoded as UTF-8 with
    // upper-case digits, everything but ASCII letters, digits and "-._~" escaped (a space is "%20").
    static QString formEncode(const QList<std::pair<QString, QString>> &pairs);

private:
    GoogleAuthConfig m_config;
    std::shared_ptr<HTTPTransport> m_transport;
    std::shared_ptr<WebAuthenticator> m_authenticator;
    RandomString m_random;
};

} // namespace kov
