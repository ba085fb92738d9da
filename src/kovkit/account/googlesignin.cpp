#include "account/googlesignin.h"

#include "core/coding.h"
#include "core/decodingerror.h"
#include "networking/apierror.h"
#include "networking/signinmessages.h"

#include <QDebug>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// Google's token answer: only "id_token" matters.
struct GoogleTokenAnswer
{
    std::optional<QString> idToken;
    friend bool operator==(const GoogleTokenAnswer &, const GoogleTokenAnswer &) = default;
};

} // namespace

template <>
struct Fields<GoogleTokenAnswer>
{
    static inline const auto list = std::tuple{optional("id_token", &GoogleTokenAnswer::idToken)};
};
template <>
struct Coder<GoogleTokenAnswer> : RecordCoding<GoogleTokenAnswer>
{};

namespace {

// The value of the first query item called exactly `name`; nothing when there is none or it has no "=".
std::optional<QString> queryValue(const QUrl &url, QStringView name)
{
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty())
        return std::nullopt;
    for (const QString &item : query.split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QString itemName = QUrl::fromPercentEncoding(item.left(equals < 0 ? item.size() : equals).toUtf8());
        if (itemName != name)
            continue;
        if (equals < 0)
            return std::nullopt;
        return QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
    }
    return std::nullopt;
}

QString percentEncoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<QString> redeem(std::shared_ptr<HTTPTransport> transport, QUrl tokenEndpoint, QString body,
                            CancelToken cancel)
{
    HTTPRequest request;
    request.url = std::move(tokenEndpoint);
    request.method = "POST";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
    request.body = body.toUtf8();
    request.timeout = GoogleSignIn::tokenRequestTimeout;

    std::optional<HTTPResponse> response;
    try {
        response = co_await transport->send(std::move(request), cancel);
    } catch (const TransportError &error) {
        if (error.kind() == TransportError::Kind::cancelled)
            throw;
        throw APIError::network(error.description());
    }
    if (!response->isSuccess())
        throw GoogleSignInError::redemptionFailed();

    std::optional<QString> idToken;
    try {
        idToken = Coding::decodeBytes<GoogleTokenAnswer>(response->body).idToken;
    } catch (const DecodingError &) {
        throw GoogleSignInError::noIdToken();
    }
    if (!idToken || idToken->isEmpty())
        throw GoogleSignInError::noIdToken();
    co_return *idToken;
}

QCoro::Task<GoogleCredential> runSignIn(GoogleAuthConfig config, std::shared_ptr<HTTPTransport> transport,
                                        std::shared_ptr<WebAuthenticator> authenticator,
                                        GoogleSignIn::RandomString random, CancelToken cancel)
{
    const QUrl redirect(config.redirectUri, QUrl::StrictMode);
    if (!redirect.isValid() || redirect.scheme().isEmpty())
        throw GoogleSignInError::notConfigured();
    const QString callbackScheme = redirect.scheme();
    if (!authenticator->receives(callbackScheme))
        throw GoogleSignInError::redirectNotReceived();
    const std::optional<QUrl> authorizationEndpoint = GoogleSignIn::secureURL(config.authorizationEndpoint);
    if (!authorizationEndpoint)
        throw GoogleSignInError::notConfigured();
    const std::optional<QUrl> tokenEndpoint = GoogleSignIn::secureURL(config.tokenEndpoint);
    if (!tokenEndpoint)
        throw GoogleSignInError::notConfigured();

    const QString verifier = PKCE::makeVerifier();
    const QString state = random();
    const QString nonce = random();

    // The endpoint's own query items stay first and as they are.
    QStringList query;
    if (const QString existing = authorizationEndpoint->query(QUrl::FullyEncoded); !existing.isEmpty())
        query.append(existing);
    const QList<std::pair<QString, QString>> items{
        {u"client_id"_s, config.clientId},
        {u"redirect_uri"_s, config.redirectUri},
        {u"response_type"_s, u"code"_s},
        {u"scope"_s, config.scopes.join(u' ')},
        {u"state"_s, state},
        {u"nonce"_s, nonce},
        {u"code_challenge"_s, PKCE::challenge(verifier)},
        {u"code_challenge_method"_s, u"S256"_s},
    };
    for (const auto &[name, value] : items)
        query.append(name + u'=' + percentEncoded(value));
    // A raw "+" would reach Google as a space.
    const QString encodedQuery = query.join(u'&').replace(u"+"_s, u"%2B"_s);
    QUrl authorizationURL = *authorizationEndpoint;
    authorizationURL.setQuery(encodedQuery, QUrl::StrictMode);
    if (!authorizationURL.isValid())
        throw GoogleSignInError::notConfigured();

    // Only the callback of this attempt ends the wait; any other is ignored.
    const auto belongs = [state](const QUrl &callback) { return queryValue(callback, u"state") == state; };
    QUrl callback;
    try {
        callback = co_await authenticator->authenticate(authorizationURL, callbackScheme, belongs, cancel);
    } catch (const WebAuthError &error) {
        if (error.kind() == WebAuthError::Kind::cancelled)
            throw GoogleSignInError::cancelled();
        throw GoogleSignInError::browser(error.text());
    }

    const QString code = GoogleSignIn::readCode(callback, state);
    const QString body = GoogleSignIn::formEncode({
        {u"grant_type"_s, u"authorization_code"_s},
        {u"code"_s, code},
        {u"code_verifier"_s, verifier},
        {u"client_id"_s, config.clientId},
        {u"redirect_uri"_s, config.redirectUri},
    });
    const QString idToken = co_await redeem(transport, *tokenEndpoint, body, cancel);
    co_return GoogleCredential{idToken, nonce};
}

} // namespace

QDebug operator<<(QDebug debug, const GoogleCredential &)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "GoogleCredential";
    return debug;
}

// ---- GoogleSignInError --------------------------------------------------------------------------------

GoogleSignInError::GoogleSignInError(Kind kind, QString payload)
    : m_kind(kind)
    , m_payload(std::move(payload))
{
    m_what = message().toUtf8();
}

GoogleSignInError GoogleSignInError::denied(QString error)
{
    return GoogleSignInError(Kind::denied, std::move(error));
}

GoogleSignInError GoogleSignInError::browser(QString text)
{
    return GoogleSignInError(Kind::browser, std::move(text));
}

GoogleSignInError GoogleSignInError::notConfigured()
{
    return GoogleSignInError(Kind::notConfigured);
}

GoogleSignInError GoogleSignInError::redirectNotReceived()
{
    return GoogleSignInError(Kind::redirectNotReceived);
}

GoogleSignInError GoogleSignInError::cancelled()
{
    return GoogleSignInError(Kind::cancelled);
}

GoogleSignInError GoogleSignInError::stateMismatch()
{
    return GoogleSignInError(Kind::stateMismatch);
}

GoogleSignInError GoogleSignInError::noCode()
{
    return GoogleSignInError(Kind::noCode);
}

GoogleSignInError GoogleSignInError::redemptionFailed()
{
    return GoogleSignInError(Kind::redemptionFailed);
}

GoogleSignInError GoogleSignInError::noIdToken()
{
    return GoogleSignInError(Kind::noIdToken);
}

QString GoogleSignInError::message() const
{
    switch (m_kind) {
    case Kind::denied: return tr("Google did not allow the sign-in. Try again, or use another method.");
    case Kind::browser: return tr("The browser sign-in did not finish. Try again.");
    case Kind::notConfigured: return SignInMessages::googleUnavailable();
    case Kind::redirectNotReceived:
        return tr("Google sign-in is set up to return to an address this app cannot receive. Use another method.");
    case Kind::cancelled: return SignInMessages::cancelled();
    case Kind::stateMismatch:
        return tr("The Google sign-in came back in an unexpected way, so it was stopped. Try again.");
    case Kind::noCode:
    case Kind::noIdToken: return tr("Google did not return what the app needs. Try again, or use another method.");
    case Kind::redemptionFailed: return tr("Google did not accept the sign-in. Try again.");
    }
    Q_UNREACHABLE();
    return {};
}

// ---- GoogleSignIn -------------------------------------------------------------------------------------

GoogleSignIn::GoogleSignIn(GoogleAuthConfig config, std::shared_ptr<HTTPTransport> transport,
                           std::shared_ptr<WebAuthenticator> authenticator, RandomString random)
    : m_config(std::move(config))
    , m_transport(std::move(transport))
    , m_authenticator(std::move(authenticator))
    , m_random(std::move(random))
{}

std::optional<QString> GoogleSignIn::callbackScheme() const
{
    const QUrl redirect(m_config.redirectUri, QUrl::StrictMode);
    if (!redirect.isValid())
        return std::nullopt;
    return redirect.scheme();
}

QCoro::Task<GoogleCredential> GoogleSignIn::run(CancelToken cancel) const
{
    // Everything by value: the attempt may outlive this object.
    return runSignIn(m_config, m_transport, m_authenticator, m_random, std::move(cancel));
}

std::optional<QUrl> GoogleSignIn::secureURL(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        return url;
    if (scheme != u"http"_s)
        return std::nullopt;
    const QString host = url.host();
    if (host == u"localhost"_s || host == u"127.0.0.1"_s || host == u"::1"_s || host == u"[::1]"_s)
        return url;
    return std::nullopt;
}

QString GoogleSignIn::readCode(const QUrl &callback, const QString &expectedState)
{
    const std::optional<QString> state = queryValue(callback, u"state");
    if (!state || *state != expectedState)
        throw GoogleSignInError::stateMismatch();
    if (const std::optional<QString> error = queryValue(callback, u"error")) {
        if (*error == u"access_denied"_s)
            throw GoogleSignInError::cancelled();
        throw GoogleSignInError::denied(*error);
    }
    const std::optional<QString> code = queryValue(callback, u"code");
    if (!code || code->isEmpty())
        throw GoogleSignInError::noCode();
    return *code;
}

QCoro::Task<GoogleSignInOutcome> GoogleSignIn::attempt(CancelToken cancel) const
{
    GoogleSignInOutcome outcome;
    try {
        outcome.credential = co_await run(std::move(cancel));
    } catch (const GoogleSignInError &failure) {
        if (failure.kind() == GoogleSignInError::Kind::cancelled)
            outcome.userCancelled = true;
        else
            outcome.errorMessage = failure.message();
    } catch (const CancelledError &) {
    } catch (const std::exception &failure) {
        outcome.otherFailure = Failure::of(failure);
    } catch (...) {
        outcome.otherFailure = Failure::unknown();
    }
    co_return outcome;
}

QString GoogleSignIn::formEncode(const QList<std::pair<QString, QString>> &pairs)
{
    QStringList parts;
    parts.reserve(pairs.size());
    for (const auto &[name, value] : pairs)
        parts.append(name + u'=' + percentEncoded(value));
    return parts.join(u'&');
}

} // namespace kov
