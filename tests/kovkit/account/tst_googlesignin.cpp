#include "account/googlesignin.h"
#include "account/systemwebauthenticator.h"
#include "asynctest.h"
#include "fakeclock.h"
#include "fakewebauthenticator.h"
#include "networking/apierror.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QDebug>
#include <QTest>
#include <QUrlQuery>

namespace tst_googlesignin {

using namespace Qt::StringLiterals;
using namespace kov;
using test::FakeWebAuthenticator;
using test::RecordingTransport;

namespace {

GoogleAuthConfig googleConfig()
{
    return {u"client-1.apps.example.com"_s, u"https://accounts.example.com/o/oauth2/v2/auth?hd=example.com"_s,
            u"https://oauth2.example.com/token"_s, u"com.example.app:/oauth2redirect"_s,
            QList<QString>{u"openid"_s, u"email"_s}};
}

// "state-1", "nonce-1", "state-2", …: the state and nonce of each attempt, in the order asked.
GoogleSignIn::RandomString counting()
{
    auto calls = std::make_shared<int>(0);
    return [calls] {
        const int n = (*calls)++;
        return (n % 2 == 0 ? u"state-"_s : u"nonce-"_s) + QString::number(n / 2 + 1);
    };
}

QString queryItem(const QUrl &url, const QString &name)
{
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

// The callback of the page that was opened: the redirect URI with `query`, where "{state}" is the state sent.
FakeWebAuthenticator::Respond comeBackWith(const QString &query)
{
    return [query](const QUrl &opened) {
        QString filled = query;
        filled.replace(u"{state}"_s, queryItem(opened, u"state"_s));
        return QUrl(u"com.example.app:/oauth2redirect?"_s + filled);
    };
}

struct Attempt
{
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    std::shared_ptr<FakeWebAuthenticator> browser = std::make_shared<FakeWebAuthenticator>();
    GoogleSignIn signIn(GoogleAuthConfig config = googleConfig()) const
    {
        return GoogleSignIn(std::move(config), transport, browser, counting());
    }
};

} // namespace

class TestGoogleSignIn : public QObject
{
    Q_OBJECT

private slots:
    void success()
    {
        Attempt attempt;
        attempt.browser->answer(comeBackWith(u"state={state}&code=4/0Ab+cd%20e&scope=email"_s));
        attempt.transport->answer(200, R"({"id_token":"eyJ.token","access_token":"at","expires_in":3599})");

        const GoogleCredential credential = test::runTask(attempt.signIn().run());

        QCOMPARE(credential, (GoogleCredential{u"eyJ.token"_s, u"nonce-1"_s}));

        QCOMPARE(attempt.browser->requests().size(), 1);
        const auto &opened = attempt.browser->requests().first();
        QCOMPARE(opened.callbackScheme, u"com.example.app"_s);
        const QString verifier = [&] {
            const QUrlQuery body(QString::fromUtf8(*attempt.transport->requests().first().body));
            return body.queryItemValue(u"code_verifier"_s, QUrl::FullyDecoded);
        }();
        QCOMPARE(verifier.size(), 43);
        QVERIFY(verifier != u"state-1"_s);
        // The endpoint's own item first, then the eight in order; the verifier's S256 challenge is sent.
        QCOMPARE(opened.url.toString(QUrl::FullyEncoded),
                 u"https://accounts.example.com/o/oauth2/v2/auth?hd=example.com&client_id=client-1.apps.example.com"
                 "&redirect_uri=com.example.app%3A%2Foauth2redirect&response_type=code&scope=openid%20email"
                 "&state=state-1&nonce=nonce-1&code_challenge="_s +
                     PKCE::challenge(verifier) + u"&code_challenge_method=S256"_s);
        // The credential's nonce is the one of the page.
        QCOMPARE(queryItem(opened.url, u"nonce"_s), credential.nonce);

        QCOMPARE(attempt.transport->requests().size(), 1);
        const HTTPRequest &token = attempt.transport->requests().first();
        QCOMPARE(token.url, QUrl(u"https://oauth2.example.com/token"_s));
        QCOMPARE(token.method, QByteArray("POST"));
        QCOMPARE(token.timeout, std::chrono::milliseconds(60'000));
        QCOMPARE(headerValue(token.headers, "content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(headerValue(token.headers, "accept"), QByteArray("application/json"));
        QVERIFY(!headerValue(token.headers, "authorization"));
        QCOMPARE(*token.body, "grant_type=authorization_code&code=4%2F0Ab%2Bcd%20e&code_verifier=" + verifier.toUtf8() +
                                  "&client_id=client-1.apps.example.com"
                                  "&redirect_uri=com.example.app%3A%2Foauth2redirect");
    }

    void authorizationURL_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QList<QString>>("scopes");
        QTest::addColumn<QString>("expectedStart");

        QTest::newRow("no query of its own") << u"https://accounts.example.com/auth"_s << QList<QString>{u"openid"_s}
                                             << u"https://accounts.example.com/auth?client_id=c&"_s;
        QTest::newRow("its own items first; a plus among them is escaped too")
            << u"https://accounts.example.com/auth?prompt=select_account&x=a+b"_s << QList<QString>{u"openid"_s}
            << u"https://accounts.example.com/auth?prompt=select_account&x=a%2Bb&client_id=c&"_s;
        QTest::newRow("loopback http, surrounding spaces")
            << u"  http://127.0.0.1:8080/auth \n"_s << QList<QString>{} << u"http://127.0.0.1:8080/auth?client_id=c&"_s;
    }
    void authorizationURL()
    {
        QFETCH(QString, endpoint);
        QFETCH(QList<QString>, scopes);
        QFETCH(QString, expectedStart);

        const auto browser = std::make_shared<FakeWebAuthenticator>();
        GoogleAuthConfig config = googleConfig();
        config.clientId = u"c"_s;
        config.authorizationEndpoint = endpoint;
        config.scopes = scopes;
        const auto random = [] { return u"a+b c"_s; };
        browser->fail(WebAuthError::cancelled());
        test::errorOf<GoogleSignInError>(
            GoogleSignIn(config, std::make_shared<RecordingTransport>(), browser, random).run());

        QCOMPARE(browser->requests().size(), 1);
        const QString url = browser->requests().first().url.toString(QUrl::FullyEncoded);
        QVERIFY2(url.startsWith(expectedStart), qPrintable(url));
        // A "+" reaches the browser as %2B, a space as %20.
        QVERIFY2(url.contains(u"&state=a%2Bb%20c&nonce=a%2Bb%20c&"_s), qPrintable(url));
        QCOMPARE(queryItem(browser->requests().first().url, u"scope"_s), scopes.join(u' '));
    }

    void secureURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("https") << u"https://accounts.example.com/auth"_s << true;
        QTest::newRow("scheme in capitals") << u"HTTPS://accounts.example.com/auth"_s << true;
        QTest::newRow("surrounding white space") << u" \thttps://accounts.example.com/auth\n"_s << true;
        QTest::newRow("http localhost") << u"http://localhost:9000/token"_s << true;
        QTest::newRow("http 127.0.0.1") << u"http://127.0.0.1/token"_s << true;
        QTest::newRow("http [::1]") << u"http://[::1]:9000/token"_s << true;
        QTest::newRow("http elsewhere") << u"http://accounts.example.com/auth"_s << false;
        QTest::newRow("http 127.0.0.2") << u"http://127.0.0.2/token"_s << false;
        QTest::newRow("http localhost lookalike") << u"http://localhost.example.com/token"_s << false;
        QTest::newRow("another scheme") << u"ftp://accounts.example.com/auth"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("no host") << u"https:///auth"_s << false;
        QTest::newRow("no scheme") << u"accounts.example.com/auth"_s << false;
        QTest::newRow("not a URL") << u"https://exa mple.com/auth"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void secureURL()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(GoogleSignIn::secureURL(text).has_value(), accepted);
    }

    void readCode_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("code");                 // the result, when it succeeds
        QTest::addColumn<GoogleSignInError::Kind>("kind"); // else the failure
        QTest::addColumn<QString>("payload");

        using K = GoogleSignInError::Kind;
        QTest::newRow("code") << u"state=s&code=c-1"_s << u"c-1"_s << K{} << QString();
        QTest::newRow("first item of a name counts")
            << u"state=s&code=c-1&code=c-2&state=t"_s << u"c-1"_s << K{} << QString();
        QTest::newRow("percent-decoded") << u"state=s&code=4%2F0A%2Bb"_s << u"4/0A+b"_s << K{} << QString();
        QTest::newRow("access_denied") << u"state=s&error=access_denied"_s << QString() << K::cancelled << QString();
        QTest::newRow("another error, even with a code")
            << u"state=s&error=server_error&code=c"_s << QString() << K::denied << u"server_error"_s;
        QTest::newRow("empty error") << u"state=s&error=&code=c"_s << QString() << K::denied << QString();
        // The state comes first: a callback that is not this attempt's can neither cancel nor deny it.
        QTest::newRow("access_denied with another state")
            << u"state=t&error=access_denied"_s << QString() << K::stateMismatch << QString();
        QTest::newRow("an error without state")
            << u"error=server_error"_s << QString() << K::stateMismatch << QString();
        QTest::newRow("no state, a code") << u"code=c"_s << QString() << K::stateMismatch << QString();
        QTest::newRow("state without value") << u"state&code=c"_s << QString() << K::stateMismatch << QString();
        QTest::newRow("state in another case") << u"State=s&code=c"_s << QString() << K::stateMismatch << QString();
        QTest::newRow("another state") << u"state=S&code=c"_s << QString() << K::stateMismatch << QString();
        QTest::newRow("empty code") << u"state=s&code="_s << QString() << K::noCode << QString();
        QTest::newRow("no code") << u"state=s"_s << QString() << K::noCode << QString();
    }
    void readCode()
    {
        QFETCH(QString, query);
        QFETCH(QString, code);
        QFETCH(GoogleSignInError::Kind, kind);
        QFETCH(QString, payload);

        const QUrl callback(u"com.example.app:/oauth2redirect?"_s + query);
        try {
            const QString read = GoogleSignIn::readCode(callback, u"s"_s);
            QVERIFY2(!code.isEmpty(), "expected a failure");
            QCOMPARE(read, code);
        } catch (const GoogleSignInError &error) {
            QVERIFY2(code.isEmpty(), error.what());
            QCOMPARE(error.kind(), kind);
            QCOMPARE(error.payload(), payload);
        }
    }

    void failures_data()
    {
        QTest::addColumn<QString>("redirectUri");
        QTest::addColumn<QString>("tokenEndpoint");
        // 0: comes back with `callback`, 1: cancelled, 2: failed "Closed.", 3: the app receives only "kovapp"
        QTest::addColumn<int>("browser");
        QTest::addColumn<QString>("callback");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<GoogleSignInError>("error");
        QTest::addColumn<bool>("opened");

        const QString redirect = googleConfig().redirectUri;
        const QString token = googleConfig().tokenEndpoint;
        const QString ok = u"state={state}&code=c"_s;
        const QByteArray good = R"({"id_token":"t"})";
        using E = GoogleSignInError;

        QTest::newRow("redirect URI not a URL")
            << u"not a url"_s << token << 0 << ok << 200 << good << E::notConfigured() << false;
        QTest::newRow("redirect URI without scheme")
            << u"/oauth2redirect"_s << token << 0 << ok << 200 << good << E::notConfigured() << false;
        QTest::newRow("token endpoint on plain http") << redirect << u"http://oauth2.example.com/token"_s << 0 << ok
                                                      << 200 << good << E::notConfigured() << false;
        QTest::newRow("redirect on a scheme the app does not receive")
            << redirect << token << 3 << ok << 200 << good << E::redirectNotReceived() << false;
        QTest::newRow("redirect on an https page") << u"https://kovs.example/oauth2redirect"_s << token << 3 << ok
                                                   << 200 << good << E::redirectNotReceived() << false;
        QTest::newRow("browser closed") << redirect << token << 1 << ok << 200 << good << E::cancelled() << true;
        QTest::newRow("browser failed") << redirect << token << 2 << ok << 200 << good << E::browser(u"Closed."_s)
                                        << true;
        QTest::newRow("access denied") << redirect << token << 0 << u"state={state}&error=access_denied"_s << 200
                                       << good << E::cancelled() << true;
        QTest::newRow("denied") << redirect << token << 0 << u"state={state}&error=invalid_scope"_s << 200 << good
                                << E::denied(u"invalid_scope"_s) << true;
        QTest::newRow("another state") << redirect << token << 0 << u"state=forged&error=access_denied"_s << 200 << good
                                       << E::stateMismatch() << true;
        QTest::newRow("no code") << redirect << token << 0 << u"state={state}&code="_s << 200 << good << E::noCode()
                                 << true;
        QTest::newRow("token refused") << redirect << token << 0 << ok << 400
                                       << QByteArray(R"({"error":"invalid_grant"})") << E::redemptionFailed() << true;
        QTest::newRow("answer not JSON") << redirect << token << 0 << ok << 200 << QByteArray("<html>")
                                         << E::noIdToken() << true;
        QTest::newRow("answer not an object")
            << redirect << token << 0 << ok << 200 << QByteArray(R"(["t"])") << E::noIdToken() << true;
        QTest::newRow("no id_token") << redirect << token << 0 << ok << 200 << QByteArray(R"({"access_token":"a"})")
                                     << E::noIdToken() << true;
        QTest::newRow("null id_token") << redirect << token << 0 << ok << 200 << QByteArray(R"({"id_token":null})")
                                       << E::noIdToken() << true;
        QTest::newRow("empty id_token") << redirect << token << 0 << ok << 200 << QByteArray(R"({"id_token":""})")
                                        << E::noIdToken() << true;
        QTest::newRow("id_token not a string")
            << redirect << token << 0 << ok << 200 << QByteArray(R"({"id_token":7})") << E::noIdToken() << true;
    }
    void failures()
    {
        QFETCH(QString, redirectUri);
        QFETCH(QString, tokenEndpoint);
        QFETCH(int, browser);
        QFETCH(QString, callback);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(GoogleSignInError, error);
        QFETCH(bool, opened);

        Attempt attempt;
        if (browser == 1)
            attempt.browser->fail(WebAuthError::cancelled());
        else if (browser == 2)
            attempt.browser->fail(WebAuthError::failed(u"Closed."_s));
        else
            attempt.browser->answer(comeBackWith(callback));
        if (browser == 3)
            attempt.browser->receivedSchemes = {u"kovapp"_s};
        attempt.transport->answer(status, answer);
        GoogleAuthConfig config = googleConfig();
        config.redirectUri = redirectUri;
        config.tokenEndpoint = tokenEndpoint;

        const auto thrown = test::errorOf<GoogleSignInError>(attempt.signIn(config).run());
        QVERIFY(thrown);
        QCOMPARE(*thrown, error);
        QCOMPARE(attempt.browser->requests().isEmpty(), !opened);
        // The code is redeemed only after the callback was read.
        const bool redeemed = error.kind() == GoogleSignInError::Kind::redemptionFailed ||
                              error.kind() == GoogleSignInError::Kind::noIdToken;
        QCOMPARE(attempt.transport->requests().size(), redeemed ? 1 : 0);
    }

    void messages_data()
    {
        QTest::addColumn<GoogleSignInError>("error");
        QTest::addColumn<QString>("message");

        using E = GoogleSignInError;
        QTest::newRow("denied") << E::denied(u"invalid_scope"_s)
                                << u"Google did not allow the sign-in. Try again, or use another method."_s;
        QTest::newRow("browser") << E::browser(u"Closed."_s) << u"The browser sign-in did not finish. Try again."_s;
        QTest::newRow("notConfigured") << E::notConfigured()
                                       << u"Google sign-in is not available right now. Use another method."_s;
        QTest::newRow("redirectNotReceived")
            << E::redirectNotReceived()
            << u"Google sign-in is set up to return to an address this app cannot receive. Use another method."_s;
        QTest::newRow("cancelled") << E::cancelled() << u"Sign in was cancelled."_s;
        QTest::newRow("stateMismatch")
            << E::stateMismatch()
            << u"The Google sign-in came back in an unexpected way, so it was stopped. Try again."_s;
        QTest::newRow("noCode") << E::noCode()
                                << u"Google did not return what the app needs. Try again, or use another method."_s;
        QTest::newRow("redemptionFailed")
            << E::redemptionFailed() << u"Google did not accept the sign-in. Try again."_s;
        QTest::newRow("noIdToken") << E::noIdToken()
                                   << u"Google did not return what the app needs. Try again, or use another method."_s;
    }
    void messages()
    {
        QFETCH(GoogleSignInError, error);
        QFETCH(QString, message);
        QCOMPARE(error.message(), message);
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }

    void errorEquality()
    {
        QVERIFY(GoogleSignInError::denied(u"a"_s) == GoogleSignInError::denied(u"a"_s));
        QVERIFY(!(GoogleSignInError::denied(u"a"_s) == GoogleSignInError::denied(u"b"_s)));
        QVERIFY(!(GoogleSignInError::noCode() == GoogleSignInError::noIdToken()));
    }

    void transportFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("network"); // becomes APIError::network, else passed on as it is

        QTest::newRow("no connection") << int(TransportError::Kind::failed) << true;
        QTest::newRow("time limit") << int(TransportError::Kind::timedOut) << true;
        QTest::newRow("load cancelled") << int(TransportError::Kind::cancelled) << false;
    }
    void transportFailures()
    {
        QFETCH(int, kind);
        QFETCH(bool, network);

        Attempt attempt;
        attempt.browser->answer(comeBackWith(u"state={state}&code=c"_s));
        attempt.transport->fail(TransportError(TransportError::Kind(kind), u"The network connection was lost."_s));

        if (network) {
            const auto error = test::errorOf<APIError>(attempt.signIn().run());
            QVERIFY(error);
            QCOMPARE(*error, APIError::network(u"The network connection was lost."_s));
        } else {
            const auto error = test::errorOf<TransportError>(attempt.signIn().run());
            QVERIFY(error);
            QCOMPARE(int(error->kind()), kind);
        }
    }

    void cancelledByTheCaller()
    {
        Attempt attempt;
        attempt.browser->answer(comeBackWith(u"state={state}&code=c"_s));
        attempt.transport->hold();
        CancelSource source;
        QCoro::Task<GoogleCredential> task = attempt.signIn().run(source.token());
        source.cancel();
        QVERIFY(test::errorOf<CancelledError>(std::move(task)));
    }

    void formEncode_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");

        QTest::newRow("unreserved stay") << u"AZaz09-._~"_s << u"AZaz09-._~"_s;
        QTest::newRow("space, plus, slash") << u"a b+c/d"_s << u"a%20b%2Bc%2Fd"_s;
        QTest::newRow("delimiters") << u"a&b=c?d#e%"_s << u"a%26b%3Dc%3Fd%23e%25"_s;
        // UTF-8 byte by byte, upper-case digits.
        QTest::newRow("non-ASCII") << u"é€"_s << u"%C3%A9%E2%82%AC"_s;
    }
    void formEncode()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(GoogleSignIn::formEncode({{u"v"_s, value}, {u"n"_s, u"1"_s}}), u"v="_s + encoded + u"&n=1"_s);
    }

    void callbackScheme_data()
    {
        QTest::addColumn<QString>("redirectUri");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("present");

        QTest::newRow("custom scheme") << u"com.example.app:/oauth2redirect"_s << u"com.example.app"_s << true;
        QTest::newRow("loopback") << u"http://127.0.0.1:4000/cb"_s << u"http"_s << true;
        QTest::newRow("not a URL") << u"not a url"_s << QString() << false;
    }
    void callbackScheme()
    {
        QFETCH(QString, redirectUri);
        QFETCH(QString, scheme);
        QFETCH(bool, present);
        GoogleAuthConfig config = googleConfig();
        config.redirectUri = redirectUri;
        const auto read = Attempt().signIn(config).callbackScheme();
        QCOMPARE(read.has_value(), present);
        if (present)
            QCOMPARE(*read, scheme);
    }

    void credentialPrintsNoSecret()
    {
        QString printed;
        QDebug(&printed) << GoogleCredential{u"eyJ.secret"_s, u"nonce-secret"_s};
        QCOMPARE(printed.trimmed(), u"GoogleCredential"_s);
    }

    // Over the desktop browser: callbacks that are not this attempt's are ignored, and the attempt goes on
    // to the one that is.
    void foreignCallbacksAreIgnored()
    {
        test::FakeClock clock;
        QList<QUrl> opened;
        const auto browser = std::make_shared<SystemWebAuthenticator>(
            [&opened](const QUrl &url, const std::function<void()> &) {
                opened.append(url);
                return true;
            },
            clock.sleepFunction());
        const auto transport = std::make_shared<RecordingTransport>();
        transport->answer(200, R"({"id_token":"t"})");

        QCoro::Task<GoogleCredential> task = GoogleSignIn(googleConfig(), transport, browser, counting()).run();
        QCOMPARE(opened.size(), 1);
        QVERIFY(browser->isWaiting());

        const QString base = u"com.example.app:/oauth2redirect?"_s;
        QVERIFY(!browser->receive(QUrl(base + u"error=access_denied"_s)));
        QVERIFY(!browser->receive(QUrl(base + u"state=state-0&error=access_denied"_s)));
        QVERIFY(!browser->receive(QUrl(base + u"state=state-0&code=stolen"_s)));
        QVERIFY(!browser->receive(QUrl(u"otherapp:/oauth2redirect?state=state-1&code=c"_s)));
        QVERIFY(browser->isWaiting());
        QVERIFY(transport->requests().isEmpty());

        QVERIFY(browser->receive(QUrl(base + u"state=state-1&code=c"_s)));
        QCOMPARE(test::runTask(std::move(task)), (GoogleCredential{u"t"_s, u"nonce-1"_s}));
        const QUrlQuery body(QString::fromUtf8(*transport->requests().first().body));
        QCOMPARE(body.queryItemValue(u"code"_s), u"c"_s);
        // A late callback finds nothing waiting.
        QVERIFY(!browser->receive(QUrl(base + u"state=state-1&code=c"_s)));
    }
};

} // namespace tst_googlesignin

KOVS_TEST_GUILESS_MAIN(tst_googlesignin::TestGoogleSignIn);
#include "tst_googlesignin.moc"
