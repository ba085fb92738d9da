#include "account/authmodel.h"
#include "account/emailsigninflow.h"
#include "account/pkce.h"
#include "account/signinmodel.h"
#include "asynctest.h"
#include "fakeclock.h"
#include "fakekovapi.h"
#include "fakesigninapi.h"
#include "fakewebauthenticator.h"
#include "recordingtransport.h"
#include "storage/cachestore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

namespace tst_emailsigninflow {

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
    QCoro::Task<AuthResponse> exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                       CancelToken cancel = {}) override
    {
        return m_session.exchange(provider, identityToken, nonce, cancel);
    }
    QCoro::Task<MeResponse> me(CancelToken cancel = {}) override { return m_session.me(cancel); }
    QCoro::Task<> logout(std::optional<QString> installationId, CancelToken cancel = {}) override
    {
        return m_session.logout(installationId, cancel);
    }
    QCoro::Task<> deleteAccount(CancelToken cancel = {}) override { return m_session.deleteAccount(cancel); }

    QSet<QString> held;

    QCoro::Task<EmailFlowStart> emailStart(QString email, QString challenge, EmailFlowPurpose purpose,
                                           CancelToken cancel = {}) override
    {
        return hold(u"emailStart"_s, FakeSignInAPI::emailStart(email, challenge, purpose, cancel), cancel);
    }
    QCoro::Task<AuthResponse> emailComplete(QString flowId, QString verifier, std::optional<QString> token,
                                            std::optional<QString> code, CancelToken cancel = {}) override
    {
        return hold(u"emailComplete"_s, FakeSignInAPI::emailComplete(flowId, verifier, token, code, cancel), cancel);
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

// A session store whose saves fail, as a locked keyring's would.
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

PendingEmailFlow flow(const QString &id, const QString &verifier = u"stored-verifier"_s, qint64 minutesLeft = 10)
{
    return {id, verifier, u"ada@example.com"_s, start.addSecs(minutesLeft * 60)};
}

EmailFlowStart flowStart(const QString &id)
{
    return {id, start.addSecs(600)};
}

AuthResponse authResponse()
{
    return {u"session-token"_s, User{u"usr_1"_s, start}, Workspace{u"wsp_1"_s, u"usr_1"_s, start}, std::nullopt};
}

APIError serverError(APIErrorCode code, std::optional<QString> reason, std::optional<qint64> retryAfter = {})
{
    return APIError::server(code, u"Request failed."_s, retryAfter, std::nullopt, 400, std::move(reason));
}

struct Harness
{
    FakeClock clock{start};
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>(clock.sleepFunction());
    std::shared_ptr<InMemorySessionStore> sessions;
    std::shared_ptr<InMemoryPendingEmailFlowStore> flows;
    std::unique_ptr<AuthModel> auth;
    std::unique_ptr<SignInModel> model;
    int verifiers = 0;

    explicit Harness(std::optional<PendingEmailFlow> stored = std::nullopt,
                     std::shared_ptr<InMemorySessionStore> sessionStore = std::make_shared<InMemorySessionStore>(),
                     QUrl address = QUrl(u"https://api.example.com"_s))
        : sessions(std::move(sessionStore))
        , flows(std::make_shared<InMemoryPendingEmailFlowStore>(std::move(stored)))
    {
        auth = std::make_unique<AuthModel>(service, sessions, std::make_shared<InMemoryCacheStore>(),
                                           std::make_shared<InMemorySignInHintStore>(), clock.nowFunction());
        relaunch(std::move(address));
    }

    // A new sign-in model over the same stores, as after a restart of the app.
    void relaunch(QUrl address = QUrl(u"https://api.example.com"_s))
    {
        model.reset();
        SignInModel::Services services;
        services.api = service;
        services.flows = flows;
        services.authenticator = std::make_shared<kov::test::FakeWebAuthenticator>();
        services.transport = std::make_shared<kov::test::RecordingTransport>();
        services.serviceAddress = std::move(address);
        services.makeVerifier = [this] { return u"verifier-"_s + QString::number(++verifiers); };
        services.now = clock.nowFunction();
        model = std::make_unique<SignInModel>(auth.get(), std::move(services), AppCapabilities::current());
    }

    std::optional<PendingEmailFlow> stored() { return kov::test::runTask(flows->load()); }

    // A pending flow "flow_1" for ada@example.com, started through the model.
    void startFlow(const QString &id = u"flow_1"_s)
    {
        service->signIn().answer(u"emailStart"_s, flowStart(id));
        model->setEmailAddress(u"ada@example.com"_s);
        model->startEmail();
        QVERIFY(model->pending());
    }

    QJsonObject lastCompletion() { return service->signIn().callsOf(u"emailComplete"_s).last().arguments; }
};

} // namespace

class TestEmailSignInFlow : public QObject
{
    Q_OBJECT

private slots:
    void codeDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("digits"); // empty: refused

        QTest::newRow("plain") << u"123456"_s << u"123456"_s;
        QTest::newRow("blank between the groups") << u"123 456"_s << u"123456"_s;
        QTest::newRow("dash between the groups") << u"123-456"_s << u"123456"_s;
        QTest::newRow("blanks around") << u"  123456\n"_s << u"123456"_s;
        QTest::newRow("a letter among six digits") << u"123a456"_s << u"123456"_s;
        QTest::newRow("five") << u"12345"_s << QString();
        QTest::newRow("seven") << u"1234567"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("full-width digits") << u"１２３４５６"_s << u"123456"_s;
        QTest::newRow("Arabic-Indic digits") << u"١٢٣٤٥٦"_s << u"123456"_s;
        QTest::newRow("Extended Arabic-Indic digits") << u"۰۱۲ ۷۸۹"_s << u"012789"_s;
        QTest::newRow("Devanagari digits") << u"१२३४५६"_s << u"123456"_s;
        QTest::newRow("digits beyond the basic plane") << u"𝟏𝟐𝟑𝟒𝟓𝟔"_s << u"123456"_s;
        QTest::newRow("mixed scripts") << u"１２3٤56"_s << u"123456"_s;
        QTest::newRow("a fraction") << u"12345½"_s << QString();
        QTest::newRow("circled numbers") << u"①②③④⑤⑥"_s << QString();
        QTest::newRow("superscripts") << u"¹²³⁴⁵⁶"_s << QString();
        QTest::newRow("Roman numeral") << u"12345Ⅻ"_s << QString();
    }
    void codeDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, digits);
        const std::optional<QString> result = EmailCode::digits(typed);
        QCOMPARE(result.value_or(QString()), digits);
        QCOMPARE(EmailCode::isComplete(typed), !digits.isEmpty());
        QCOMPARE(SignInModel::isCompleteCode(typed), !digits.isEmpty());
    }

    void restoreAtLaunch_data()
    {
        QTest::addColumn<qint64>("minutesLeft");
        QTest::addColumn<bool>("restored");

        QTest::newRow("valid") << qint64(5) << true;
        QTest::newRow("expiring right now") << qint64(0) << false;
        QTest::newRow("expired") << qint64(-5) << false;
    }
    void restoreAtLaunch()
    {
        QFETCH(qint64, minutesLeft);
        QFETCH(bool, restored);
        Harness h(flow(u"flow_1"_s, u"v"_s, minutesLeft));
        QCOMPARE(h.model->hasPending(), restored);
        QCOMPARE(h.model->emailAddress(), restored ? u"ada@example.com"_s : QString());
        QCOMPARE(h.stored().has_value(), restored);
        QVERIFY(!h.model->showsEmailField());
        QVERIFY(h.model->errorMessage().isEmpty());
        QCOMPARE(h.model->codeStepText(),
                 restored
                     ? u"We sent a sign-in email to ada@example.com. Enter the six-digit code from the email here."_s
                     : QString());
    }

    void startEmail_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing sent

        QTest::newRow("trimmed and lower-cased") << u"  Ada@Example.COM\n"_s << u"ada@example.com"_s;
        QTest::newRow("no at sign") << u"ada.example.com"_s << QString();
        QTest::newRow("at sign first") << u"@example.com"_s << QString();
        QTest::newRow("undotted domain") << u"ada@example"_s << QString();
        QTest::newRow("inner space") << u"ada lovelace@example.com"_s << QString();
        QTest::newRow("blank") << u"   "_s << QString();
    }
    void startEmail()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Harness h;
        h.service->signIn().answer(u"emailStart"_s, flowStart(u"flow_1"_s));
        h.model->setEmailAddress(typed);
        h.model->startEmail();

        const auto calls = h.service->signIn().callsOf(u"emailStart"_s);
        if (sent.isEmpty()) {
            QVERIFY(calls.isEmpty());
            QCOMPARE(h.model->errorMessage(), u"Enter a valid email address."_s);
            QVERIFY(!h.model->hasPending());
            QCOMPARE(h.model->emailAddress(), typed);
            return;
        }
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].arguments[u"email"_s].toString(), sent);
        // Only the challenge leaves the device; the verifier stays with the flow.
        QCOMPARE(calls[0].arguments[u"verifierChallenge"_s].toString(), PKCE::challenge(u"verifier-1"_s));
        QCOMPARE(calls[0].arguments[u"purpose"_s].toString(), u"signIn"_s);
        const PendingEmailFlow expected{u"flow_1"_s, u"verifier-1"_s, sent, start.addSecs(600)};
        QCOMPARE(h.model->pending(), expected);
        QCOMPARE(h.stored(), expected);
        QCOMPARE(h.model->emailAddress(), sent);
        QVERIFY(h.model->errorMessage().isEmpty());
        QVERIFY(!h.model->isWorking());
    }

    void failedStartKeepsTheEarlierFlow()
    {
        Harness h;
        h.startFlow();
        const auto earlier = h.model->pending();
        h.service->signIn().fail(u"emailStart"_s, serverError(APIErrorCode::limitReached, std::nullopt, 120));
        h.model->setEmailAddress(u"grace@example.com"_s);
        h.model->startEmail();
        QCOMPARE(h.model->errorMessage(), u"Too many sign-in emails. Try again in 2 minutes."_s);
        QCOMPARE(h.model->pending(), earlier);
        QCOMPARE(h.stored(), earlier);
        QVERIFY(!h.model->isWorking());
    }

    void resend()
    {
        Harness h;
        h.startFlow(u"flow_1"_s);
        h.service->signIn().answer(u"emailStart"_s, flowStart(u"flow_2"_s));
        h.model->resend();
        QCOMPARE(h.model->pending()->flowId, u"flow_2"_s);
        QCOMPARE(h.model->pending()->verifier, u"verifier-2"_s);
        QCOMPARE(h.stored()->flowId, u"flow_2"_s);
        QCOMPARE(h.model->infoMessage(), u"We sent a new email. Use the newest code."_s);

        // The earlier e-mail's link no longer works; the newest code does.
        h.model->complete(EmailLink{u"flow_1"_s, u"old-token"_s});
        QCOMPARE(h.model->errorMessage(),
                 u"This link only works on the device that asked for it. On that device, open it there, or enter the "
                 u"six-digit code from the email here."_s);
        QVERIFY(h.service->signIn().callsOf(u"emailComplete"_s).isEmpty());
        QVERIFY(h.model->hasPending());

        h.service->signIn().answer(u"emailComplete"_s, authResponse());
        h.model->submitCode(u"654 321"_s);
        QCOMPARE(h.lastCompletion()[u"flowId"_s].toString(), u"flow_2"_s);
        QCOMPARE(h.lastCompletion()[u"verifier"_s].toString(), u"verifier-2"_s);
        QVERIFY(h.auth->account());
    }

    void failedResendKeepsTheEarlierVerifier()
    {
        Harness h;
        h.startFlow(u"flow_1"_s);
        h.service->signIn().fail(u"emailStart"_s, APIError::network(u"offline"_s));
        h.model->resend();
        QCOMPARE(h.model->errorMessage(), u"You appear to be offline. Connect to the internet and try again."_s);
        QVERIFY(h.model->infoMessage().isEmpty());

        h.service->signIn().answer(u"emailComplete"_s, authResponse());
        h.model->submitCode(u"123456"_s);
        QCOMPARE(h.lastCompletion()[u"flowId"_s].toString(), u"flow_1"_s);
        QCOMPARE(h.lastCompletion()[u"verifier"_s].toString(), u"verifier-1"_s);
    }

    void withoutAPendingFlow()
    {
        Harness h;
        h.model->setEmailAddress(u"not an address"_s);
        h.model->startEmail(); // leaves a message to watch
        const QString message = h.model->errorMessage();
        QVERIFY(!message.isEmpty());

        h.model->submitCode(u"123456"_s);
        h.model->resend();
        QCOMPARE(h.model->errorMessage(), message);
        QVERIFY(h.service->signIn().calls().isEmpty());

        h.model->complete(EmailLink{u"flow_1"_s, u"token"_s});
        QCOMPARE(h.model->errorMessage(),
                 u"This link only works on the device that asked for it. On that device, open it there, or enter the "
                 u"six-digit code from the email here."_s);
        QVERIFY(h.service->signIn().calls().isEmpty());
    }

    void submitCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused without a request

        QTest::newRow("groups of three") << u"123 456"_s << u"123456"_s;
        QTest::newRow("with a dash") << u"123-456"_s << u"123456"_s;
        QTest::newRow("six digits and a letter") << u"12345a6"_s << u"123456"_s;
        QTest::newRow("full-width, sent as ASCII") << u"１２３４５６"_s << u"123456"_s;
        QTest::newRow("Arabic-Indic, sent as ASCII") << u"٩٨٧٦٥٤"_s << u"987654"_s;
        QTest::newRow("five") << u"12345"_s << QString();
        QTest::newRow("seven") << u"1234567"_s << QString();
        QTest::newRow("a fraction among the digits") << u"12345½"_s << QString();
    }
    void submitCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Harness h(flow(u"flow_1"_s));
        h.service->signIn().fail(u"emailComplete"_s, serverError(APIErrorCode::unauthorized, u"wrong_code"_s));
        h.model->submitCode(typed);
        const auto calls = h.service->signIn().callsOf(u"emailComplete"_s);
        if (sent.isEmpty()) {
            QVERIFY(calls.isEmpty());
            QCOMPARE(h.model->errorMessage(), u"Enter the six-digit code from the email."_s);
        } else {
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls[0].arguments[u"code"_s].toString(), sent);
            QVERIFY(calls[0].arguments[u"token"_s].isNull());
            QCOMPARE(calls[0].arguments[u"verifier"_s].toString(), u"stored-verifier"_s);
        }
        QVERIFY(h.model->hasPending());
        QVERIFY(h.stored());
    }

    void completion_data()
    {
        QTest::addColumn<bool>("byLink");

        QTest::newRow("code") << false;
        QTest::newRow("link") << true;
    }
    void completion()
    {
        QFETCH(bool, byLink);
        Harness h(flow(u"flow_1"_s));
        h.service->signIn().answer(u"emailComplete"_s, authResponse());
        QSignalSpy pendingChanged(h.model.get(), &SignInModel::pendingChanged);
        if (byLink)
            h.model->complete(EmailLink{u"flow_1"_s, u"link-token"_s});
        else
            h.model->submitCode(u"123456"_s);

        const QJsonObject sent = h.lastCompletion();
        QCOMPARE(sent[u"flowId"_s].toString(), u"flow_1"_s);
        QCOMPARE(sent[u"verifier"_s].toString(), u"stored-verifier"_s);
        QCOMPARE(sent[u"token"_s].toString(), byLink ? u"link-token"_s : QString());
        QCOMPARE(sent[u"code"_s].toString(), byLink ? QString() : u"123456"_s);
        QCOMPARE(h.auth->account(), (Account{u"usr_1"_s, u"wsp_1"_s}));
        QCOMPARE(h.auth->hint()->method, u"email"_s);
        QCOMPARE(h.auth->hint()->email, u"ada@example.com"_s);
        QVERIFY(!h.model->hasPending());
        QCOMPARE(pendingChanged.count(), 1);
        QVERIFY(!h.stored());
        QVERIFY(!h.model->isWorking());
        QVERIFY(h.model->errorMessage().isEmpty());

        // A relaunch after a later sign-out shows no code step.
        h.relaunch();
        QVERIFY(!h.model->hasPending());
    }

    void completionFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<bool>("endsFlow");
        QTest::addColumn<QString>("message");

        const auto reason = [](const char16_t *text) {
            return std::make_exception_ptr(serverError(APIErrorCode::unauthorized, QString::fromUtf16(text)));
        };
        QTest::newRow("wrong code") << reason(u"wrong_code") << false
                                    << u"That code is not right. Check the email and try again."_s;
        QTest::newRow("flow expired") << reason(u"flow_expired") << true
                                      << u"This code and link expired. Ask for a new email."_s;
        QTest::newRow("flow used") << reason(u"flow_used") << true
                                   << u"This code and link were already used. Ask for a new email."_s;
        QTest::newRow("too many attempts")
            << reason(u"too_many_attempts") << true << u"Too many wrong codes. Ask for a new email to try again."_s;
        QTest::newRow("unverifiable") << reason(u"invalid_token") << false
                                      << u"The sign-in could not be verified. Try again."_s;
        QTest::newRow("offline") << std::make_exception_ptr(APIError::network(u"down"_s)) << false
                                 << u"You appear to be offline. Connect to the internet and try again."_s;
        QTest::newRow("rate limited") << std::make_exception_ptr(
                                             serverError(APIErrorCode::limitReached, std::nullopt, 30))
                                      << false << u"Too many sign-in emails. Try again in 30 seconds."_s;
        // The reason ends the flow only on a service answer, not on a text that merely looks like it.
        QTest::newRow("unknown reason") << reason(u"flow_gone") << false
                                        << u"The sign-in could not be verified. Try again."_s;
    }
    void completionFailure()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(bool, endsFlow);
        QFETCH(QString, message);
        Harness h(flow(u"flow_1"_s));
        h.model->setEmailAddress(u"typed@example.com"_s);
        try {
            std::rethrow_exception(error);
        } catch (const APIError &apiError) {
            h.service->signIn().fail(u"emailComplete"_s, apiError);
        }
        h.model->submitCode(u"123456"_s);

        QCOMPARE(h.model->errorMessage(), message);
        QVERIFY(!h.model->isWorking());
        QVERIFY(!h.auth->account());
        QCOMPARE(h.model->hasPending(), !endsFlow);
        QCOMPARE(h.stored().has_value(), !endsFlow);
        if (endsFlow) {
            QCOMPARE(h.model->emailAddress(), u"ada@example.com"_s);
            QVERIFY(h.model->showsEmailField());
        }
    }

    void failedAcceptanceKeepsTheFlow()
    {
        Harness h(flow(u"flow_1"_s), std::make_shared<RefusingSessionStore>());
        h.service->signIn().answer(u"emailComplete"_s, authResponse());
        h.model->submitCode(u"123456"_s);
        QCOMPARE(h.model->errorMessage(), userMessage(SessionStoreError(1)));
        QVERIFY(h.model->hasPending());
        QVERIFY(h.stored());
        QVERIFY(!h.auth->account());
    }

    void expiredFlowEndsWithoutARequest()
    {
        Harness h(flow(u"flow_1"_s, u"v"_s, 10));
        h.clock.advance(10min); // expiresAt is now: expired
        h.model->complete(EmailLink{u"flow_1"_s, u"token"_s});
        QVERIFY(h.service->signIn().callsOf(u"emailComplete"_s).isEmpty());
        QCOMPARE(h.model->errorMessage(), u"This code and link expired. Ask for a new email."_s);
        QVERIFY(!h.model->hasPending());
        QVERIFY(!h.stored());
        QCOMPARE(h.model->emailAddress(), u"ada@example.com"_s);
        QVERIFY(h.model->showsEmailField());
    }

    void changeAddress()
    {
        Harness h(flow(u"flow_1"_s));
        h.model->submitCode(u"1"_s); // a message to clear
        h.model->setEmailAddress(u"changed@example.com"_s);
        h.model->changeAddress();
        QVERIFY(!h.model->hasPending());
        QVERIFY(!h.stored());
        QCOMPARE(h.model->emailAddress(), u"ada@example.com"_s);
        QVERIFY(h.model->showsEmailField());
        QVERIFY(h.model->errorMessage().isEmpty());
    }

    void changeAddressWhileACompletionRuns()
    {
        Harness h(flow(u"flow_1"_s));
        h.service->held.insert(u"emailComplete"_s);
        h.service->signIn().fail(u"emailComplete"_s, serverError(APIErrorCode::unauthorized, u"too_many_attempts"_s));
        h.model->submitCode(u"123456"_s);
        QVERIFY(h.model->isWorking());

        // A link opened meanwhile does nothing.
        h.model->complete(EmailLink{u"flow_1"_s, u"token"_s});
        QCOMPARE(h.service->signIn().callsOf(u"emailComplete"_s).size(), 1);

        h.model->changeAddress();
        h.model->setEmailAddress(u"grace@example.com"_s);
        h.model->setShowsEmailField(false);
        h.clock.advance(1s);
        QVERIFY(!h.model->isWorking());
        QCOMPARE(h.model->emailAddress(), u"grace@example.com"_s);
        QVERIFY(h.model->showsEmailField());
        QCOMPARE(h.model->errorMessage(), u"Too many wrong codes. Ask for a new email to try again."_s);
        QVERIFY(!h.stored());
    }

    void startWhileBusyDoesNothing()
    {
        Harness h;
        h.service->held.insert(u"emailStart"_s);
        h.service->signIn().answer(u"emailStart"_s, flowStart(u"flow_1"_s));
        h.model->setEmailAddress(u"ada@example.com"_s);
        h.model->startEmail();
        QVERIFY(h.model->isBusy());
        QVERIFY(!h.model->canStartEmail());
        h.model->startEmail();
        QCOMPARE(h.service->signIn().callsOf(u"emailStart"_s).size(), 1);

        // Dropping the address during the start: the start's flow still becomes pending and stored.
        h.model->changeAddress();
        h.clock.advance(1s);
        QCOMPARE(h.model->pending()->flowId, u"flow_1"_s);
        QCOMPARE(h.stored()->flowId, u"flow_1"_s);
        QVERIFY(!h.model->isBusy());
    }

    void insecureServiceAddressSendsNothing()
    {
        Harness h(flow(u"flow_1"_s), std::make_shared<InMemorySessionStore>(), QUrl(u"http://api.example.com"_s));
        h.model->submitCode(u"123456"_s);
        QVERIFY(h.service->signIn().calls().isEmpty());
        QCOMPARE(h.model->errorMessage(), SignInTexts::insecureService());
        QVERIFY(h.model->hasPending());

        h.model->setEmailAddress(u"grace@example.com"_s);
        h.model->startEmail();
        QVERIFY(h.service->signIn().calls().isEmpty());
        QCOMPARE(h.model->errorMessage(), SignInTexts::insecureService());
    }
};

} // namespace tst_emailsigninflow

KOVS_TEST_GUILESS_MAIN(tst_emailsigninflow::TestEmailSignInFlow);
#include "tst_emailsigninflow.moc"
