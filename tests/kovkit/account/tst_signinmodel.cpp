#include "account/authmodel.h"
#include "account/signinmodel.h"
#include "account/signintexts.h"
#include "asynctest.h"
#include "fakeclock.h"
#include "fakekovapi.h"
#include "fakesigninapi.h"
#include "fakewebauthenticator.h"
#include "networking/requestpipeline.h"
#include "networking/signinmessages.h"
#include "recordingtransport.h"
#include "rowsignals.h"
#include "storage/cachestore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <chrono>

namespace tst_signinmodel {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;
using kov::test::FakeClock;

namespace {

// The service: the account family and the sign-in family, each recorded by its own fake. An operation
// named in `held` records its call at once and then waits until the clock moves one second, or its call is cancelled.
class FakeService final : public virtual AccountAPI, public kov::test::FakeSignInAPI
{
public:
    explicit FakeService(Sleep sleep)
        : m_sleep(std::move(sleep))
    {}

    kov::test::FakeAccountAPI &session() { return m_session; }
    kov::test::FakeSignInAPI &signIn() { return *this; }

    // The account family, recorded by its own fake.
    QCoro::Task<MeResponse> me(CancelToken cancel = {}) override { return m_session.me(cancel); }
    QCoro::Task<> logout(std::optional<QString> installationId, CancelToken cancel = {}) override
    {
        return m_session.logout(installationId, cancel);
    }
    QCoro::Task<> deleteAccount(CancelToken cancel = {}) override { return m_session.deleteAccount(cancel); }

    QSet<QString> held;

    QCoro::Task<AuthConfig> authConfig(CancelToken cancel = {}) override
    {
        return hold(u"authConfig"_s, FakeSignInAPI::authConfig(cancel), cancel);
    }
    QCoro::Task<AuthResponse> redeemInvite(QString code, CancelToken cancel = {}) override
    {
        return hold(u"redeemInvite"_s, FakeSignInAPI::redeemInvite(code, cancel), cancel);
    }
    QCoro::Task<AuthResponse> exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                       CancelToken cancel = {}) override
    {
        return hold(u"exchange"_s, m_session.exchange(provider, identityToken, nonce, cancel), cancel);
    }

private:
    template <class T>
    QCoro::Task<T> hold(QString operation, QCoro::Task<T> answer, CancelToken cancel)
    {
        if (held.contains(operation))
            co_await m_sleep(1s, cancel);
        co_return co_await std::move(answer);
    }

    Sleep m_sleep;
    kov::test::FakeAccountAPI m_session;
};

class RefusingSessionStore : public InMemorySessionStore
{
public:
    QCoro::Task<SessionPersistence> save(StoredSession) override
    {
        throw SessionStoreError(1, u"locked"_s);
        co_return SessionPersistence::remembered;
    }
};

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

using P = SignInProvider;

GoogleAuthConfig googleSettings()
{
    return {u"client-1"_s,
            u"https://accounts.example.com/auth"_s,
            u"https://oauth.example.com/token"_s,
            u"kovapp:/oauth/google"_s,
            {u"openid"_s, u"email"_s}};
}

AuthConfig offering(QList<SignInProvider> methods, bool withGoogle = true)
{
    return {std::move(methods), withGoogle ? std::optional(googleSettings()) : std::nullopt};
}

const AuthConfig everything = offering({P::apple, P::google, P::email, P::invite});

SignInHint hint(const QString &method, std::optional<QString> email = {}, std::optional<QString> label = {})
{
    return {method, start.addDays(-1), std::move(email), std::move(label)};
}

AuthResponse authResponse(std::optional<SignInMethod> method = std::nullopt)
{
    return {u"session-token"_s, User{u"usr_1"_s, start}, Workspace{u"wsp_1"_s, u"usr_1"_s, start}, std::move(method)};
}

APIError serverError(APIErrorCode code, std::optional<QString> reason = {}, std::optional<qint64> retryAfter = {})
{
    return APIError::server(code, u"Request failed."_s, retryAfter, std::nullopt, 400, std::move(reason));
}

struct Setup
{
    std::optional<SignInHint> hint;
    bool appleAvailable = false; // as on Linux
    QUrl address = QUrl(u"https://api.example.com"_s);
    std::shared_ptr<InMemorySessionStore> sessions = std::make_shared<InMemorySessionStore>();
};

struct Harness
{
    FakeClock clock{start};
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>(clock.sleepFunction());
    std::shared_ptr<InMemorySignInHintStore> hints;
    std::shared_ptr<kov::test::FakeWebAuthenticator> browser = std::make_shared<kov::test::FakeWebAuthenticator>();
    std::shared_ptr<kov::test::RecordingTransport> transport = std::make_shared<kov::test::RecordingTransport>();
    std::unique_ptr<AuthModel> auth;
    std::unique_ptr<SignInModel> model;
    // Checks every change of the listed methods against the item model rules.
    std::unique_ptr<QAbstractItemModelTester> listTester;
    int randoms = 0;

    explicit Harness(Setup setup = {})
        : hints(std::make_shared<InMemorySignInHintStore>(setup.hint))
    {
        auth = std::make_unique<AuthModel>(service, setup.sessions, std::make_shared<InMemoryCacheStore>(), hints,
                                           clock.nowFunction());
        SignInModel::Services services;
        services.api = service;
        services.flows = std::make_shared<InMemoryPendingEmailFlowStore>();
        services.authenticator = browser;
        services.transport = transport;
        services.serviceAddress = setup.address;
        services.makeVerifier = [] { return u"verifier"_s; };
        services.googleRandom = [this] { return u"random-"_s + QString::number(++randoms); };
        services.now = clock.nowFunction();
        model = std::make_unique<SignInModel>(auth.get(), std::move(services),
                                              AppCapabilities{setup.appleAvailable, false});
        listTester = std::make_unique<QAbstractItemModelTester>(model->methodList(),
                                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void loadConfig(const AuthConfig &config)
    {
        service->signIn().answer(u"authConfig"_s, config);
        model->loadConfig();
        QVERIFY(model->hasConfig());
    }

    // Google's page comes back with its own state and a code; the token endpoint answers an ID token.
    void scriptGoogle(int tokenStatus = 200)
    {
        browser->answer([](const QUrl &opened) {
            const QString state = QUrlQuery(opened).queryItemValue(u"state"_s, QUrl::FullyDecoded);
            return QUrl(u"kovapp:/oauth/google?code=code-1&state="_s + state);
        });
        // No status: the token request could not be sent.
        if (tokenStatus == 0)
            transport->fail(TransportError(TransportError::Kind::failed, u"The network connection was lost."_s));
        else
            transport->answer(tokenStatus, R"({"id_token":"google-id-token"})");
    }

    // Leaves an error in the session model, as a failed Sign in with Apple would.
    void failSessionSignIn()
    {
        service->session().fail(u"exchange"_s, serverError(APIErrorCode::unauthorized, u"invalid_token"_s));
        kov::test::runTask(auth->awaitSignIn(u"apple"_s, u"apple-token"_s));
        QVERIFY(!auth->errorMessage().isEmpty());
    }
};

QStringList wire(const QList<SignInProvider> &providers)
{
    QStringList texts;
    for (const SignInProvider provider : providers)
        texts.append(QString(wireText(provider)));
    return texts;
}

} // namespace

class TestSignInModel : public QObject
{
    Q_OBJECT

private slots:
    void methodsAndLastUsed_data()
    {
        QTest::addColumn<bool>("appleAvailable");
        QTest::addColumn<std::optional<AuthConfig>>("config");
        QTest::addColumn<std::optional<SignInHint>>("hint");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QString>("lastUsed");

        const std::optional<AuthConfig> none;
        const std::optional<SignInHint> noHint;
        QTest::newRow("no configuration, Apple available") << true << none << noHint << QStringList{u"apple"_s} << "";
        QTest::newRow("no configuration, no Apple (Linux)") << false << none << noHint << QStringList{} << "";
        QTest::newRow("no configuration, Apple hint")
            << true << none << std::optional(hint(u"apple"_s)) << QStringList{u"apple"_s} << "apple";
        QTest::newRow("no configuration, Apple hint, no Apple")
            << false << none << std::optional(hint(u"apple"_s)) << QStringList{} << "";
        QTest::newRow("no configuration, Google hint")
            << true << none << std::optional(hint(u"google"_s)) << QStringList{u"apple"_s} << "";
        QTest::newRow("everything offered, Apple available")
            << true << std::optional(everything) << noHint
            << QStringList{u"apple"_s, u"google"_s, u"email"_s, u"invite"_s} << "";
        QTest::newRow("everything offered, no Apple (Linux)")
            << false << std::optional(everything) << noHint << QStringList{u"google"_s, u"email"_s, u"invite"_s} << "";
        QTest::newRow("invite hint goes first")
            << true << std::optional(everything) << std::optional(hint(u"invite"_s))
            << QStringList{u"invite"_s, u"apple"_s, u"google"_s, u"email"_s} << "invite";
        QTest::newRow("Apple hint without Apple (Linux)")
            << false << std::optional(everything) << std::optional(hint(u"apple"_s))
            << QStringList{u"google"_s, u"email"_s, u"invite"_s} << "";
        QTest::newRow("Google listed without settings")
            << false << std::optional(offering({P::google, P::email}, false)) << std::optional(hint(u"google"_s))
            << QStringList{u"email"_s} << "";
        QTest::newRow("hint for a method not offered")
            << false << std::optional(offering({P::google})) << std::optional(hint(u"email"_s))
            << QStringList{u"google"_s} << "";
        QTest::newRow("hint for an unknown method")
            << false << std::optional(everything) << std::optional(hint(u"dev"_s))
            << QStringList{u"google"_s, u"email"_s, u"invite"_s} << "";
        QTest::newRow("service order and repeats do not matter")
            << false << std::optional(offering({P::invite, P::email, P::google, P::email}))
            << std::optional(hint(u"email"_s)) << QStringList{u"email"_s, u"google"_s, u"invite"_s} << "email";
    }
    void methodsAndLastUsed()
    {
        QFETCH(bool, appleAvailable);
        QFETCH(std::optional<AuthConfig>, config);
        QFETCH(std::optional<SignInHint>, hint);
        QFETCH(QStringList, methods);
        QFETCH(QString, lastUsed);
        Harness h({hint, appleAvailable});
        using Role = SignInMethodOptionsModel::Role;
        SignInMethodOptionsModel *options = h.model->methodList();
        if (config)
            h.loadConfig(*config);
        QCOMPARE(wire(h.model->methods()), methods);
        QCOMPARE(h.model->lastUsedText(), lastUsed);

        QCOMPARE(options->rowCount(), methods.size());
        for (int i = 0; i < options->rowCount(); ++i) {
            const QString provider = options->value(i, Role::ProviderRole).toString();
            QCOMPARE(provider, methods[i]);
            QCOMPARE(options->value(i, Role::IsLastUsedRole).toBool(), provider == lastUsed);
            QCOMPARE(options->value(i, Role::ButtonTitleRole).toString(),
                     buttonTitle(*enumFromWireText<SignInProvider>(provider)));
        }
    }

    void hintLine_data()
    {
        QTest::addColumn<std::optional<SignInHint>>("hint");
        QTest::addColumn<QString>("line");

        QTest::newRow("no hint") << std::optional<SignInHint>() << QString();
        QTest::newRow("full address") << std::optional(hint(u"email"_s, u"ada@example.com"_s))
                                      << u"Last signed in as a•••@example.com"_s;
        QTest::newRow("masked address as label, whatever the method")
            << std::optional(hint(u"google"_s, std::nullopt, u"a•••@example.com"_s))
            << u"Last signed in as a•••@example.com"_s;
        QTest::newRow("label without an address")
            << std::optional(hint(u"google"_s, std::nullopt, u"Ada"_s)) << u"Last signed in with Google"_s;
        QTest::newRow("invite") << std::optional(hint(u"invite"_s)) << u"Last signed in with Invite code"_s;
        QTest::newRow("unknown method") << std::optional(hint(u"dev"_s)) << u"Last signed in with dev"_s;
    }
    void hintLine()
    {
        QFETCH(std::optional<SignInHint>, hint);
        QFETCH(QString, line);
        Harness h({hint});
        QCOMPARE(h.model->hintLine(), line);
    }

    void refreshFromHint_data()
    {
        QTest::addColumn<std::optional<SignInHint>>("hint");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("emailOpen");
        QTest::addColumn<bool>("inviteOpen");

        QTest::newRow("address copied") << std::optional(hint(u"email"_s, u"ada@example.com"_s)) << QString()
                                        << u"ada@example.com"_s << true << false;
        QTest::newRow("typed address kept") << std::optional(hint(u"email"_s, u"ada@example.com"_s))
                                            << u"grace@example.com"_s << u"grace@example.com"_s << true << false;
        QTest::newRow("masked hint leaves the field empty")
            << std::optional(hint(u"email"_s, std::nullopt, u"a•••@example.com"_s)) << QString() << QString() << true
            << false;
        QTest::newRow("invite opens its entry")
            << std::optional(hint(u"invite"_s)) << QString() << QString() << false << true;
        QTest::newRow("Google opens nothing")
            << std::optional(hint(u"google"_s)) << QString() << QString() << false << false;
    }
    void refreshFromHint()
    {
        QFETCH(std::optional<SignInHint>, hint);
        QFETCH(QString, typed);
        QFETCH(QString, address);
        QFETCH(bool, emailOpen);
        QFETCH(bool, inviteOpen);
        Harness h({hint});
        // Nothing opens before a configuration says the method is offered.
        QVERIFY(!h.model->showsEmailField());
        QVERIFY(!h.model->showsInviteField());
        h.model->setEmailAddress({});
        h.model->setEmailAddress(typed);

        h.loadConfig(everything); // applies the hint again
        QCOMPARE(h.model->emailAddress(), address);
        QCOMPARE(h.model->showsEmailField(), emailOpen);
        QCOMPARE(h.model->showsInviteField(), inviteOpen);

        // It never closes an entry.
        h.model->setShowsEmailField(true);
        h.model->setShowsInviteField(true);
        h.model->refreshFromHint();
        QVERIFY(h.model->showsEmailField());
        QVERIFY(h.model->showsInviteField());
    }

    // When nothing answered, the model names the address it tried, and every failed load says so on the
    // terminal; an answer, even a refusal, names none.
    void unreachableServiceIsNamed_data()
    {
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("unreachable");
        QTest::addColumn<QByteArray>("line");

        QTest::newRow("no answer") << QUrl(u"https://api.example.com"_s) << true << u"https://api.example.com"_s
                                   << QByteArray("Kovs could not load the sign-in methods from "
                                                 "https://api.example.com (no answer from that address).");
        QTest::newRow("no answer on this machine")
            << QUrl(u"http://localhost:8787"_s) << true << u"http://localhost:8787"_s
            << QByteArray("Kovs could not load the sign-in methods from http://localhost:8787 (no answer from that "
                          "address).");
        QTest::newRow("credentials are never named")
            << QUrl(u"https://ada:secret@api.example.com/base"_s) << true << u"https://api.example.com/base"_s
            << QByteArray("Kovs could not load the sign-in methods from https://api.example.com/base (no answer from "
                          "that address).");
        QTest::newRow("the service refused") << QUrl(u"https://api.example.com"_s) << false << QString()
                                             << QByteArray("Kovs could not load the sign-in methods from "
                                                           "https://api.example.com.");
    }
    void unreachableServiceIsNamed()
    {
        QFETCH(QUrl, address);
        QFETCH(bool, network);
        QFETCH(QString, unreachable);
        QFETCH(QByteArray, line);

        Setup setup;
        setup.address = address;
        Harness h(setup);
        QSignalSpy changed(h.model.get(), &SignInModel::unreachableAddressChanged);
        const APIError error = network ? APIError::network(u"down"_s) : serverError(APIErrorCode::internal);
        for (int attempt = 0; attempt < 2; ++attempt) {
            h.service->signIn().fail(u"authConfig"_s, error);
            QTest::ignoreMessage(QtInfoMsg, line.constData());
            h.model->loadConfig();
            QVERIFY(h.model->configFailed());
            QCOMPARE(h.model->unreachableAddress(), unreachable);
        }
        QCOMPARE(changed.count(), unreachable.isEmpty() ? 0 : 1);

        h.loadConfig(everything);
        QVERIFY(!h.model->configFailed());
        QCOMPARE(h.model->unreachableAddress(), QString());
    }

    void loadConfig()
    {
        Harness h;
        QSignalSpy configChanged(h.model.get(), &SignInModel::configChanged);

        h.service->signIn().fail(u"authConfig"_s, APIError::network(u"down"_s));
        h.model->loadConfig();
        QVERIFY(h.model->configFailed());
        QVERIFY(!h.model->hasConfig());
        QVERIFY(h.model->displayError().isEmpty());
        QVERIFY(!h.model->isLoadingConfig());

        h.loadConfig(everything);
        QVERIFY(!h.model->configFailed());
        QCOMPARE(configChanged.count(), 1);

        h.loadConfig(everything); // the same answer again notifies nobody
        QCOMPARE(configChanged.count(), 1);

        h.service->signIn().fail(u"authConfig"_s, serverError(APIErrorCode::internal));
        h.model->loadConfig();
        QCOMPARE(h.model->config(), everything);
        QVERIFY(!h.model->configFailed());
        QVERIFY(h.model->displayError().isEmpty());
    }

    void loadConfigWhileLoading()
    {
        Harness h;
        h.service->held.insert(u"authConfig"_s);
        h.service->signIn().answer(u"authConfig"_s, everything);
        h.model->loadConfig();
        QVERIFY(h.model->isLoadingConfig());
        h.model->loadConfig();
        QCOMPARE(h.service->signIn().callCount(u"authConfig"_s), 1);
        h.clock.advance(1s);
        QVERIFY(!h.model->isLoadingConfig());
        QCOMPARE(h.model->config(), everything);
    }

    void googleSignIn()
    {
        Harness h({std::nullopt, false});
        h.loadConfig(everything);
        h.scriptGoogle();
        h.service->held.insert(u"exchange"_s);
        h.service->session().answer(u"exchange"_s, authResponse());
        h.model->signInWithGoogle();

        // The browser step is over; the session model's exchange keeps the screen busy.
        QCOMPARE(h.browser->requests().size(), 1);
        QVERIFY(!h.model->isWorking());
        QVERIFY(h.model->isBusy());
        h.model->redeemInvite(); // busy: nothing happens
        QVERIFY(h.model->displayError().isEmpty());

        h.clock.advance(1s);
        QVERIFY(!h.model->isBusy());
        const auto exchange = h.service->session().callsOf(u"exchange"_s);
        QCOMPARE(exchange.size(), 1);
        QCOMPARE(exchange[0].arguments[u"provider"_s].toString(), u"google"_s);
        QCOMPARE(exchange[0].arguments[u"identityToken"_s].toString(), u"google-id-token"_s);
        QCOMPARE(exchange[0].arguments[u"nonce"_s].toString(), u"random-2"_s); // state first, then the nonce
        QCOMPARE(h.auth->account(), (Account{u"usr_1"_s, u"wsp_1"_s}));
        QVERIFY(h.model->displayError().isEmpty());
    }

    void googleFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("browserError"); // empty: the browser step succeeds
        QTest::addColumn<int>("tokenStatus");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("info");

        const std::exception_ptr none;
        QTest::newRow("cancelled") << std::make_exception_ptr(WebAuthError::cancelled()) << 200 << QString()
                                   << u"Sign in was cancelled."_s;
        QTest::newRow("browser failed") << std::make_exception_ptr(
                                               WebAuthError::failed(u"The browser sign-in did not finish."_s))
                                        << 200 << u"The browser sign-in did not finish. Try again."_s << QString();
        QTest::newRow("token refused") << none << 400 << u"Google did not accept the sign-in. Try again."_s
                                       << QString();
        QTest::newRow("token request not sent")
            << none << 0 << u"You appear to be offline. Connect to the internet and try again."_s << QString();
        QTest::newRow("caller gave up") << std::make_exception_ptr(CancelledError()) << 200 << QString() << QString();
    }
    void googleFailure()
    {
        QFETCH(std::exception_ptr, browserError);
        QFETCH(int, tokenStatus);
        QFETCH(QString, error);
        QFETCH(QString, info);
        Harness h;
        h.loadConfig(everything);
        try {
            if (browserError)
                std::rethrow_exception(browserError);
            h.scriptGoogle(tokenStatus);
        } catch (const WebAuthError &e) {
            h.browser->fail(e);
        } catch (const CancelledError &e) {
            h.browser->fail(e);
        }
        h.model->signInWithGoogle();
        QCOMPARE(h.model->errorMessage(), error);
        QCOMPARE(h.model->infoMessage(), info);
        QVERIFY(!h.model->isWorking());
        QVERIFY(h.service->session().callsOf(u"exchange"_s).isEmpty());
    }

    void googleExchangeFailureShowsTheSessionModelsSentence()
    {
        Harness h;
        h.loadConfig(everything);
        h.scriptGoogle();
        h.service->session().fail(u"exchange"_s, serverError(APIErrorCode::unauthorized, u"identity_in_use"_s));
        h.model->signInWithGoogle();
        QVERIFY(h.model->errorMessage().isEmpty());
        QCOMPARE(h.model->displayError(), signInFailureMessage(SignInFailureReason::identityInUse));
        QVERIFY(!h.auth->account());
    }

    void googleNotOffered_data()
    {
        QTest::addColumn<std::optional<AuthConfig>>("config");

        QTest::newRow("no configuration") << std::optional<AuthConfig>();
        QTest::newRow("listed without settings") << std::optional(offering({P::google, P::email}, false));
        QTest::newRow("settings but not listed") << std::optional(offering({P::email}));
    }
    void googleNotOffered()
    {
        QFETCH(std::optional<AuthConfig>, config);
        Harness h;
        if (config)
            h.loadConfig(*config);
        h.model->signInWithGoogle();
        QCOMPARE(h.model->errorMessage(), u"Google sign-in is not available right now. Use another method."_s);
        QVERIFY(h.browser->requests().isEmpty());
    }

    void invite_data()
    {
        QTest::addColumn<std::optional<AuthConfig>>("config");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::addColumn<QString>("error");

        const auto offered = std::optional(everything);
        const QString canonical = u"KOVS-ABCD-EFGH-JKLM-NPQR-STUV"_s;
        const QString malformed = u"That does not look like an invite code. A code starts with KOVS and has five "
                                  u"groups of four characters."_s;
        const QString unavailable = u"Invite codes are not available right now. Use another method."_s;
        QTest::newRow("canonical") << offered << canonical << canonical << QString();
        QTest::newRow("lower case with spaces")
            << offered << u"kovs abcd efgh jklm npqr stuv"_s << canonical << QString();
        QTest::newRow("without the prefix") << offered << u"ABCD-EFGH-JKLM-NPQR-STUV"_s << canonical << QString();
        QTest::newRow("look-alike prefix") << offered << u"k0vs-abcdefghjklmnpqrstuv"_s << canonical << QString();
        QTest::newRow("19 characters") << offered << u"ABCD-EFGH-JKLM-NPQR-STU"_s << QString() << malformed;
        QTest::newRow("not offered, well formed")
            << std::optional(offering({P::email})) << canonical << QString() << unavailable;
        QTest::newRow("no configuration, malformed")
            << std::optional<AuthConfig>() << u"x"_s << QString() << unavailable;
    }
    void invite()
    {
        QFETCH(std::optional<AuthConfig>, config);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, error);
        Harness h;
        if (config)
            h.loadConfig(*config);
        h.service->signIn().answer(u"redeemInvite"_s, authResponse());
        h.model->setInviteCode(typed);
        h.model->redeemInvite();

        const auto calls = h.service->signIn().callsOf(u"redeemInvite"_s);
        QCOMPARE(h.model->errorMessage(), error);
        if (sent.isEmpty()) {
            QVERIFY(calls.isEmpty());
            QCOMPARE(h.model->inviteCode(), typed);
            return;
        }
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].arguments[u"code"_s].toString(), sent);
        QCOMPARE(h.auth->account(), (Account{u"usr_1"_s, u"wsp_1"_s}));
        QCOMPARE(h.auth->hint()->method, u"invite"_s);
        QVERIFY(h.model->inviteCode().isEmpty());
        QVERIFY(!h.model->isWorking());
    }

    void inviteFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("error"); // empty: the redemption succeeds, the acceptance fails
        QTest::addColumn<QString>("message");

        QTest::newRow("code refused") << std::make_exception_ptr(
                                             serverError(APIErrorCode::unauthorized, u"invalid_code"_s))
                                      << signInFailureMessage(SignInFailureReason::invalidCode);
        QTest::newRow("too many attempts")
            << std::make_exception_ptr(serverError(APIErrorCode::limitReached, std::nullopt, 60))
            << u"Too many attempts. Try again in 1 minute."_s;
        QTest::newRow("not found") << std::make_exception_ptr(serverError(APIErrorCode::notFound))
                                   << u"Invite codes are not available right now. Use another method."_s;
        QTest::newRow("offline") << std::make_exception_ptr(APIError::network(u"down"_s))
                                 << u"You appear to be offline. Connect to the internet and try again."_s;
        QTest::newRow("session not saved") << std::exception_ptr() << userMessage(SessionStoreError(1));
    }
    void inviteFailure()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, message);
        Setup setup;
        if (!error)
            setup.sessions = std::make_shared<RefusingSessionStore>();
        Harness h(setup);
        h.loadConfig(everything);
        try {
            if (error)
                std::rethrow_exception(error);
            h.service->signIn().answer(u"redeemInvite"_s, authResponse());
        } catch (const APIError &e) {
            h.service->signIn().fail(u"redeemInvite"_s, e);
        }
        h.model->setInviteCode(u"kovs abcd efgh jklm npqr stuv"_s);
        h.model->redeemInvite();
        QCOMPARE(h.model->errorMessage(), message);
        QCOMPARE(h.model->inviteCode(), u"kovs abcd efgh jklm npqr stuv"_s);
        QVERIFY(!h.model->isWorking());
        QVERIFY(!h.auth->account());
    }

    void actionsWhileBusyDoNothing()
    {
        Harness h;
        h.loadConfig(everything);
        h.service->held.insert(u"redeemInvite"_s);
        h.service->signIn().answer(u"redeemInvite"_s, authResponse());
        h.model->setInviteCode(u"KOVS-ABCD-EFGH-JKLM-NPQR-STUV"_s);
        h.model->redeemInvite();
        QVERIFY(h.model->isWorking());
        QVERIFY(h.model->isBusy());
        QVERIFY(!h.model->canRedeemInvite());

        h.model->signInWithGoogle();
        h.model->redeemInvite();
        h.model->setEmailAddress(u"not an address"_s);
        h.model->startEmail();
        QVERIFY(h.browser->requests().isEmpty());
        QCOMPARE(h.service->signIn().callCount(u"redeemInvite"_s), 1);
        QVERIFY(h.model->errorMessage().isEmpty());

        h.clock.advance(1s);
        QVERIFY(!h.model->isBusy());
        QVERIFY(h.auth->account());
    }

    void modelGoneWhileWaiting()
    {
        Harness h;
        h.loadConfig(everything);
        h.service->held.insert(u"redeemInvite"_s);
        h.service->signIn().answer(u"redeemInvite"_s, authResponse());
        h.model->setInviteCode(u"KOVS-ABCD-EFGH-JKLM-NPQR-STUV"_s);
        h.model->redeemInvite();
        h.model.reset();
        h.clock.advance(1s);         // the answer finds no model and touches nothing
        kov::test::drainEventLoop(); // the cancelled wait ends on a later turn
        QVERIFY(!h.auth->account());
    }

    void actionsClearTheSessionModelsMessages()
    {
        Harness h;
        h.loadConfig(everything);
        h.failSessionSignIn();
        QCOMPARE(h.model->displayError(), h.auth->errorMessage());

        h.model->setInviteCode(u"too short"_s);
        h.model->redeemInvite();
        QVERIFY(h.auth->errorMessage().isEmpty());
        QCOMPARE(h.model->displayError(), SignInMessages::inviteMalformed());
    }

    void displayTexts()
    {
        Harness h;
        QSignalSpy displayError(h.model.get(), &SignInModel::displayErrorChanged);
        QSignalSpy isBusy(h.model.get(), &SignInModel::isBusyChanged);
        h.failSessionSignIn(); // the session model's own failure shows through this model
        QCOMPARE(displayError.count(), 1);
        QCOMPARE(isBusy.count(), 2); // busy during the exchange, then idle again
        QVERIFY(!h.auth->errorMessage().isEmpty());
        QCOMPARE(h.model->displayError(), h.auth->errorMessage());

        h.model->signInWithGoogle(); // clears the session model's sentence, then sets its own
        QVERIFY(h.auth->errorMessage().isEmpty());
        QCOMPARE(h.model->displayError(), SignInMessages::googleUnavailable());
        QCOMPARE(displayError.count(), 3);
    }

    void resetAndNotYou()
    {
        Harness h({hint(u"email"_s, u"ada@example.com"_s)});
        h.loadConfig(everything);
        QVERIFY(h.model->showsEmailField());
        h.model->setEmailAddress(u"grace@example.com"_s);
        h.model->setInviteCode(u"code"_s);
        h.model->setShowsInviteField(true);
        h.model->redeemInvite(); // a message to clear

        h.model->reset();
        QCOMPARE(h.model->emailAddress(), u"ada@example.com"_s); // the hint opens its entry again
        QVERIFY(h.model->showsEmailField());
        QVERIFY(h.model->inviteCode().isEmpty());
        QVERIFY(!h.model->showsInviteField());
        QVERIFY(h.model->errorMessage().isEmpty());
        QVERIFY(h.model->hasConfig());

        QSignalSpy hintLine(h.model.get(), &SignInModel::hintLineChanged);
        test::RowSignals rows(h.model->methodList());
        h.model->notYou();
        QVERIFY(!h.hints->load());
        QVERIFY(h.model->hintLine().isEmpty());
        QCOMPARE(hintLine.count(), 1);
        QVERIFY(!h.model->lastUsed());
        QCOMPARE(wire(h.model->methods()), (QStringList{u"google"_s, u"email"_s, u"invite"_s}));
        // E-mail loses its place at the top and its mark.
        QCOMPARE(rows.lines, (QStringList{u"move 1 0"_s, u"change 1 isLastUsed"_s}));
        QVERIFY(h.model->emailAddress().isEmpty());
        QVERIFY(!h.model->showsEmailField());
        QVERIFY(h.model->hasConfig());
    }

    // The screen lists the options with their "Last used" mark: losing the mark must reach it even when the
    // order stays the same (Google leads the list with or without its hint).
    void lastUsedMarkGoesWithTheHint_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("rowSignals"); // the list's row signals on "Not you?"

        QTest::newRow("same order without the hint") << u"google"_s << QStringList{u"google"_s, u"email"_s, u"invite"_s}
                                                     << QStringList{u"change 0 isLastUsed"_s};
        QTest::newRow("order changes") << u"invite"_s << QStringList{u"invite"_s, u"google"_s, u"email"_s}
                                       << QStringList{u"move 1 0"_s, u"move 2 1"_s, u"change 2 isLastUsed"_s};
    }
    void lastUsedMarkGoesWithTheHint()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, before);
        QFETCH(QStringList, rowSignals);
        using Role = SignInMethodOptionsModel::Role;
        Harness h({hint(method)});
        SignInMethodOptionsModel *options = h.model->methodList();
        h.loadConfig(everything);
        QCOMPARE(wire(h.model->methods()), before);
        QVERIFY(options->value(0, Role::IsLastUsedRole).toBool());

        test::RowSignals rows(options);
        QSignalSpy lastUsed(h.model.get(), &SignInModel::lastUsedChanged);
        h.model->notYou();
        QCOMPARE(rows.lines, rowSignals);
        QCOMPARE(lastUsed.count(), 1);
        for (int i = 0; i < options->rowCount(); ++i)
            QVERIFY(!options->value(i, Role::IsLastUsedRole).toBool());
    }

    void settersNotifyOnlyOnChange()
    {
        Harness h;
        QSignalSpy address(h.model.get(), &SignInModel::emailAddressChanged);
        QSignalSpy canStart(h.model.get(), &SignInModel::canStartEmailChanged);
        h.model->setEmailAddress(u"a"_s);
        h.model->setEmailAddress(u"a"_s);
        QCOMPARE(address.count(), 1);
        QCOMPARE(canStart.count(), 1);
        h.model->setEmailAddress(u" \t"_s); // blanks only
        QVERIFY(!h.model->canStartEmail());

        QSignalSpy shows(h.model.get(), &SignInModel::showsInviteFieldChanged);
        h.model->setShowsInviteField(true);
        h.model->setShowsInviteField(true);
        QCOMPARE(shows.count(), 1);
    }

    void secureServiceAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("secure");

        QTest::newRow("https") << u"https://api.example.com"_s << true;
        QTest::newRow("https in capitals") << u"HTTPS://api.example.com/"_s << true;
        QTest::newRow("http to localhost") << u"http://localhost:8080"_s << true;
        QTest::newRow("http to 127.0.0.1") << u"http://127.0.0.1:8080"_s << true;
        QTest::newRow("http to ::1") << u"http://[::1]:8080"_s << true;
        QTest::newRow("http elsewhere") << u"http://api.example.com"_s << false;
        QTest::newRow("http to a private address") << u"http://192.168.1.10"_s << false;
        QTest::newRow("another scheme") << u"ftp://api.example.com"_s << false;
        QTest::newRow("no host") << u"https:///v1"_s << false;
        QTest::newRow("nothing") << QString() << false;
    }
    void secureServiceAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, secure);
        QCOMPARE(isSecureServiceAddress(QUrl(address)), secure);
    }

    void insecureServiceAddressSendsNothing()
    {
        Setup setup;
        setup.address = QUrl(u"http://api.example.com"_s);
        Harness h(setup);
        h.model->loadConfig();
        QVERIFY(h.service->signIn().calls().isEmpty());
        // Only the refusal: no "could not be loaded" beside it.
        QVERIFY(!h.model->configFailed());
        QCOMPARE(h.model->errorMessage(), SignInTexts::insecureService());
        QVERIFY(!h.model->isLoadingConfig());
    }

    void pipelineRefusalIsRecognised()
    {
        // The request pipeline refuses to send the bearer token to a plain http address elsewhere.
        auto transport = std::make_shared<kov::test::RecordingTransport>();
        RequestPipeline pipeline(QUrl(u"http://api.example.com"_s), transport,
                                 []() -> QCoro::Task<std::optional<QString>> { co_return u"token"_s; });
        APIRequest request;
        request.method = u"GET"_s;
        request.path = u"/me"_s;
        const auto error = kov::test::errorOf<APIError>(pipeline.requestNoContent(request));
        QVERIFY(error);
        QVERIFY(transport->requests().isEmpty());
        QVERIFY(isInsecureServiceRefusal(*error));
        QVERIFY(!isInsecureServiceRefusal(APIError::network(u"The network connection was lost."_s)));
        QVERIFY(!isInsecureServiceRefusal(CancelledError()));
    }
};

} // namespace tst_signinmodel

KOVS_TEST_GUILESS_MAIN(tst_signinmodel::TestSignInModel);
#include "tst_signinmodel.moc"
