#include "account/signinmethodsmodel.h"
#include "account/signinmodel.h"
#include "asynctest.h"
#include "fakeclock.h"
#include "fakekovapi.h"
#include "fakesigninapi.h"
#include "fakewebauthenticator.h"
#include "networking/requestpipeline.h"
#include "recordingtransport.h"
#include "rowsignals.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <chrono>

namespace tst_signinmethodsmodel {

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
    QCoro::Task<> logout(std::optional<QString> installationId, CancelToken cancel = {}) override
    {
        return m_session.logout(installationId, cancel);
    }
    QCoro::Task<> deleteAccount(CancelToken cancel = {}) override { return m_session.deleteAccount(cancel); }

    QSet<QString> held;

    QCoro::Task<MeResponse> me(CancelToken cancel = {}) override { return hold(u"me"_s, m_session.me(cancel), cancel); }
    QCoro::Task<> removeSignInMethod(QString id, bool signOutEverywhere, CancelToken cancel = {}) override
    {
        return holdNothing(u"removeSignInMethod"_s, FakeSignInAPI::removeSignInMethod(id, signOutEverywhere, cancel),
                           cancel);
    }
    QCoro::Task<SignInMethod> addSignInMethod(AddSignInMethodRequest request, CancelToken cancel = {}) override
    {
        return hold(u"addSignInMethod"_s, FakeSignInAPI::addSignInMethod(std::move(request), cancel), cancel);
    }
    QCoro::Task<EmailFlowStart> emailStart(QString email, QString verifierChallenge, EmailFlowPurpose purpose,
                                           CancelToken cancel = {}) override
    {
        return hold(u"emailStart"_s, FakeSignInAPI::emailStart(email, verifierChallenge, purpose, cancel), cancel);
    }

private:
    template <class T>
    QCoro::Task<T> hold(QString operation, QCoro::Task<T> answer, CancelToken cancel)
    {
        if (held.contains(operation))
            co_await m_sleep(1s, cancel);
        co_return co_await std::move(answer);
    }
    QCoro::Task<> holdNothing(QString operation, QCoro::Task<> answer, CancelToken cancel)
    {
        if (held.contains(operation))
            co_await m_sleep(1s, cancel);
        co_await std::move(answer);
    }

    Sleep m_sleep;
    kov::test::FakeAccountAPI m_session;
};

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

using P = SignInProvider;

SignInMethod method(const QString &id, const QString &provider, qint64 createdMinutesAgo = 60,
                    const QString &label = {})
{
    return {id, provider, label.isEmpty() ? provider + u" account"_s : label, start.addSecs(-createdMinutesAgo * 60),
            std::nullopt};
}

QStringList ids(const QList<SignInMethod> &methods)
{
    QStringList list;
    for (const SignInMethod &m : methods)
        list.append(m.id);
    return list;
}

QStringList wire(const QList<SignInProvider> &providers)
{
    QStringList texts;
    for (const SignInProvider provider : providers)
        texts.append(QString(wireText(provider)));
    return texts;
}

GoogleAuthConfig googleSettings()
{
    return {u"client-1"_s,
            u"https://accounts.example.com/auth"_s,
            u"https://oauth.example.com/token"_s,
            u"kovapp:/oauth/google"_s,
            {u"openid"_s}};
}

AuthConfig offering(QList<SignInProvider> methods, bool withGoogle = true)
{
    return {std::move(methods), withGoogle ? std::optional(googleSettings()) : std::nullopt};
}

const AuthConfig everything = offering({P::apple, P::google, P::email, P::invite});

MeResponse me(QList<SignInMethod> methods)
{
    return {User{u"usr_1"_s, start}, Workspace{u"wsp_1"_s, u"usr_1"_s, start}, std::move(methods)};
}

APIError serverError(APIErrorCode code, std::optional<QString> reason = {})
{
    return APIError::server(code, u"Request failed."_s, std::nullopt, std::nullopt, 400, std::move(reason));
}

// The error the request pipeline gives when it will not send the session token to the service address.
APIError pipelineRefusal()
{
    auto transport = std::make_shared<kov::test::RecordingTransport>();
    RequestPipeline pipeline(QUrl(u"http://api.example.com"_s), transport,
                             []() -> QCoro::Task<std::optional<QString>> { co_return u"token"_s; });
    APIRequest request;
    request.method = u"GET"_s;
    request.path = u"/me"_s;
    const auto error = kov::test::errorOf<APIError>(pipeline.requestNoContent(request));
    return error.value_or(APIError::invalidResponse());
}

struct Harness
{
    FakeClock clock{start};
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>(clock.sleepFunction());
    std::shared_ptr<kov::test::FakeWebAuthenticator> browser = std::make_shared<kov::test::FakeWebAuthenticator>();
    std::shared_ptr<kov::test::RecordingTransport> transport = std::make_shared<kov::test::RecordingTransport>();
    int unauthorized = 0;
    int randoms = 0;
    std::unique_ptr<SignInMethodsModel> model;
    // Checks every change of the listed methods against the item model rules.
    std::unique_ptr<QAbstractItemModelTester> listTester;

    explicit Harness(QList<SignInMethod> methods = {}, std::optional<AuthConfig> config = std::nullopt,
                     AppCapabilities capabilities = AppCapabilities::current())
    {
        SignInMethodsModel::Services services;
        services.api = service;
        services.account = service;
        services.authenticator = browser;
        services.transport = transport;
        services.makeVerifier = [] { return u"verifier-1"_s; };
        services.googleRandom = [this] { return u"random-"_s + QString::number(++randoms); };
        services.now = clock.nowFunction();
        services.session = std::make_shared<SessionWatch>([this] { ++unauthorized; });
        model = std::make_unique<SignInMethodsModel>(std::move(services), std::move(methods), std::move(config),
                                                     capabilities);
        listTester = std::make_unique<QAbstractItemModelTester>(model->methodList(),
                                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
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

    // Opens the e-mail step and sends the e-mail for `address`; the flow expires in ten minutes.
    void startEmail(const QString &address = u"Ada@Example.com "_s, const QString &flowId = u"flow-1"_s)
    {
        service->signIn().answer(u"emailStart"_s, EmailFlowStart{flowId, start.addSecs(600)});
        model->openEmailStep();
        model->setEmailAddress(address);
        model->sendEmailCode();
        QVERIFY(model->pendingEmail());
    }

    QJsonObject addRequest(qsizetype index = 0) const
    {
        return service->signIn().callsOf(u"addSignInMethod"_s).value(index).arguments[u"request"_s].toObject();
    }
};

APIError reasoned(const char *reason)
{
    return serverError(APIErrorCode::conflict, QString::fromLatin1(reason));
}

} // namespace

class TestSignInMethodsModel : public QObject
{
    Q_OBJECT

private slots:
    void sorted_data()
    {
        QTest::addColumn<QList<SignInMethod>>("given");
        QTest::addColumn<QStringList>("order");

        QTest::newRow("oldest first") << QList{method(u"b"_s, u"google"_s, 10), method(u"a"_s, u"email"_s, 30)}
                                      << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("equal dates by id")
            << QList{method(u"sim_2"_s, u"google"_s), method(u"sim_10"_s, u"email"_s), method(u"sim_1"_s, u"apple"_s)}
            << QStringList{u"sim_1"_s, u"sim_10"_s, u"sim_2"_s};
        QTest::newRow("empty") << QList<SignInMethod>{} << QStringList{};
    }
    void sorted()
    {
        QFETCH(QList<SignInMethod>, given);
        QFETCH(QStringList, order);
        QCOMPARE(ids(SignInMethodsModel::sorted(given)), order);

        // The list from the service is sorted; the one given at construction is kept as it is.
        Harness h(given);
        QCOMPARE(h.model->methods(), given);
        h.service->session().answer(u"me"_s, me(given));
        h.model->load();
        QCOMPARE(ids(h.model->methods()), order);
    }

    void canAdd_data()
    {
        QTest::addColumn<std::optional<AuthConfig>>("config");
        QTest::addColumn<bool>("appleAvailable");
        QTest::addColumn<QList<SignInMethod>>("methods");
        QTest::addColumn<QStringList>("addable");

        const QList<SignInMethod> none;
        QTest::newRow("no configuration") << std::optional<AuthConfig>() << true << none << QStringList{};
        QTest::newRow("everything, Apple available")
            << std::optional(everything) << true << none << QStringList{u"apple"_s, u"google"_s, u"email"_s};
        QTest::newRow("everything, no Apple (Linux)")
            << std::optional(everything) << false << none << QStringList{u"google"_s, u"email"_s};
        QTest::newRow("an Apple method exists")
            << std::optional(everything) << true << QList{method(u"m1"_s, u"apple"_s)}
            << QStringList{u"google"_s, u"email"_s};
        QTest::newRow("Google and e-mail stay addable")
            << std::optional(everything) << false << QList{method(u"m1"_s, u"google"_s), method(u"m2"_s, u"email"_s)}
            << QStringList{u"google"_s, u"email"_s};
        QTest::newRow("Google without settings") << std::optional(offering({P::apple, P::google, P::email}, false))
                                                 << true << none << QStringList{u"apple"_s, u"email"_s};
        QTest::newRow("only invites offered") << std::optional(offering({P::invite})) << true << none << QStringList{};
    }
    void canAdd()
    {
        QFETCH(std::optional<AuthConfig>, config);
        QFETCH(bool, appleAvailable);
        QFETCH(QList<SignInMethod>, methods);
        QFETCH(QStringList, addable);
        Harness h(methods, config, AppCapabilities{appleAvailable, false});
        QCOMPARE(wire(h.model->canAdd()), addable);
        QCOMPARE(h.model->canAddGoogle(), addable.contains(u"google"_s));
        QCOMPARE(h.model->canAddEmail(), addable.contains(u"email"_s));
    }

    // Apple coming back into canAdd when its method goes changes neither add control: neither notifies.
    void addControlsNotifyOnlyOnChange()
    {
        const QList<SignInMethod> methods{method(u"m1"_s, u"apple"_s, 60, u"Apple ID"_s),
                                          method(u"m2"_s, u"google"_s, 30)};
        Harness h(methods, everything, AppCapabilities{true, false});
        QVERIFY(!h.model->canAdd().contains(P::apple));
        QSignalSpy google(h.model.get(), &SignInMethodsModel::canAddGoogleChanged);
        QSignalSpy email(h.model.get(), &SignInMethodsModel::canAddEmailChanged);
        QVERIFY(kov::test::runTask(h.model->awaitRemove(methods[0], false)));
        QVERIFY(h.model->canAdd().contains(P::apple));
        QCOMPARE(google.count(), 0);
        QCOMPARE(email.count(), 0);
    }

    void addTitles()
    {
        QCOMPARE(SignInMethodsTexts::addTitle(P::apple), u"Continue with Apple"_s);
        QCOMPARE(SignInMethodsTexts::addTitle(P::google), u"Add a Google account"_s);
        QCOMPARE(SignInMethodsTexts::addTitle(P::email), u"Add an email address"_s);
    }

    void existingAppleMethodOnLinux()
    {
        const QList<SignInMethod> methods{method(u"m1"_s, u"apple"_s, 60, u"Apple ID"_s),
                                          method(u"m2"_s, u"google"_s, 30)};
        Harness h(methods, everything, AppCapabilities::current());
        QVERIFY(!h.model->appleAvailable());
        QCOMPARE(ids(h.model->methods()), (QStringList{u"m1"_s, u"m2"_s}));
        QCOMPARE(h.model->methodList()->value(0, SignInMethodListModel::KnownProviderRole).toString(), u"apple"_s);
        QVERIFY(!h.model->canAdd().contains(P::apple));
        QVERIFY(h.model->canRemove());
        QVERIFY(kov::test::runTask(h.model->awaitRemove(methods[0], false)));
        QCOMPARE(ids(h.model->methods()), QStringList{u"m2"_s});
        QCOMPARE(h.model->notice(), u"Removed Apple ID."_s);
    }

    void load()
    {
        Harness h;
        QCOMPARE(h.model->emptyListText(), u"Sign-in methods could not be loaded."_s);
        h.service->held.insert(u"me"_s);
        h.service->session().answer(u"me"_s, me({method(u"m2"_s, u"google"_s, 10), method(u"m1"_s, u"email"_s, 20)}));
        h.service->signIn().answer(u"authConfig"_s, everything);
        h.model->load();
        QVERIFY(h.model->isLoading());
        QVERIFY(h.model->isBusy());
        QCOMPARE(h.model->emptyListText(), u"Loading sign-in methods"_s);

        h.model->load(); // while one runs: nothing more is sent
        QCOMPARE(h.service->session().callCount(u"me"_s), 1);

        h.clock.advance(1s);
        QVERIFY(!h.model->isLoading());
        QCOMPARE(ids(h.model->methods()), (QStringList{u"m1"_s, u"m2"_s}));
        QCOMPARE(h.model->config(), everything);
        QVERIFY(h.model->emptyListText().isEmpty());
        QCOMPARE(h.model->footer(), SignInMethodsTexts::generalFooter());
        QCOMPARE(h.service->signIn().callCount(u"authConfig"_s), 1);
    }

    void loadFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<int>("hookCalls");
        QTest::addColumn<QString>("message");

        QTest::newRow("session expired") << std::make_exception_ptr(serverError(APIErrorCode::unauthorized)) << 1
                                         << QString();
        QTest::newRow("unauthorized with a sign-in reason")
            << std::make_exception_ptr(serverError(APIErrorCode::unauthorized, u"invalid_token"_s)) << 0
            << u"The sign-in could not be verified. Try again."_s;
        QTest::newRow("offline") << std::make_exception_ptr(APIError::network(u"down"_s)) << 0
                                 << u"You appear to be offline. Connect to the internet and try again."_s;
        QTest::newRow("token refused for an insecure address")
            << std::make_exception_ptr(pipelineRefusal()) << 0 << SignInTexts::insecureService();
    }
    void loadFailure()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(int, hookCalls);
        QFETCH(QString, message);
        const QList<SignInMethod> earlier{method(u"m1"_s, u"google"_s)};
        Harness h(earlier);
        try {
            std::rethrow_exception(error);
        } catch (const APIError &e) {
            h.service->session().fail(u"me"_s, e);
        }
        h.service->signIn().answer(u"authConfig"_s, everything);
        h.model->load();
        kov::test::drainEventLoop();
        QCOMPARE(h.unauthorized, hookCalls);
        QCOMPARE(h.model->errorMessage(), message);
        QCOMPARE(h.model->methods(), earlier);
        QCOMPARE(h.model->config(), everything); // still fetched
        QVERIFY(!h.model->isLoading());
    }

    // With nothing listed, the list says it could not be loaded; a refusal of an address that is not secure
    // stands alone, so as not to send the user after their connection.
    void emptyListAfterAFailedLoad_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("emptyListText");
        QTest::addColumn<QString>("message");

        QTest::newRow("offline") << std::make_exception_ptr(APIError::network(u"down"_s))
                                 << u"Sign-in methods could not be loaded."_s
                                 << u"You appear to be offline. Connect to the internet and try again."_s;
        QTest::newRow("token refused for an insecure address")
            << std::make_exception_ptr(pipelineRefusal()) << QString() << SignInTexts::insecureService();
    }
    void emptyListAfterAFailedLoad()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, emptyListText);
        QFETCH(QString, message);
        Harness h;
        try {
            std::rethrow_exception(error);
        } catch (const APIError &e) {
            h.service->session().fail(u"me"_s, e);
        }
        h.service->signIn().answer(u"authConfig"_s, everything);
        h.model->load();
        kov::test::drainEventLoop();
        QCOMPARE(h.model->errorMessage(), message);
        QCOMPARE(h.model->emptyListText(), emptyListText);

        // Once the message is gone, the empty list explains itself again, and says so to the view.
        QSignalSpy textChanges(h.model.get(), &SignInMethodsModel::emptyListTextChanged);
        h.model->clearMessages();
        QCOMPARE(h.model->emptyListText(), u"Sign-in methods could not be loaded."_s);
        QCOMPARE(textChanges.count(), emptyListText.isEmpty() ? 1 : 0);
    }

    void modelGoneWhileLoading()
    {
        Harness h;
        h.service->held.insert(u"me"_s);
        h.service->session().fail(u"me"_s, serverError(APIErrorCode::unauthorized));
        h.model->load();
        h.model.reset();
        h.clock.advance(1s);
        kov::test::drainEventLoop();
        QCOMPARE(h.unauthorized, 0); // the account is gone already
        QCOMPARE(h.service->signIn().callCount(u"authConfig"_s), 0);
    }

    void configFailureKeepsTheConfiguration()
    {
        Harness h({}, everything);
        h.service->session().answer(u"me"_s, me({method(u"m1"_s, u"google"_s)}));
        h.service->signIn().fail(u"authConfig"_s, APIError::network(u"down"_s));
        h.model->load();
        QCOMPARE(h.model->config(), everything);
        QVERIFY(h.model->errorMessage().isEmpty());
        QCOMPARE(h.model->footer(), SignInMethodsTexts::oneMethodFooter());
    }

    void loadKeepsMessages()
    {
        Harness h({method(u"m1"_s, u"google"_s)});
        QVERIFY(!kov::test::runTask(h.model->awaitRemove(h.model->methods()[0], false)));
        const QString message = h.model->errorMessage();
        QVERIFY(!message.isEmpty());
        h.service->session().answer(u"me"_s, me({method(u"m1"_s, u"google"_s)}));
        h.model->load();
        QCOMPARE(h.model->errorMessage(), message);
    }

    void removeTheLastMethod()
    {
        Harness h({method(u"m1"_s, u"google"_s)});
        QVERIFY(!h.model->canRemove());
        QVERIFY(!kov::test::runTask(h.model->awaitRemove(h.model->methods()[0], false)));
        QCOMPARE(h.model->errorMessage(),
                 u"You need at least one way to sign in. Add another method before you remove this one."_s);
        QVERIFY(h.service->signIn().calls().isEmpty());
        QCOMPARE(h.model->methods().size(), 1);
    }

    void remove_data()
    {
        QTest::addColumn<bool>("signOutEverywhere");
        QTest::addColumn<QString>("notice");

        QTest::newRow("this device only") << false << u"Removed ada@example.com."_s;
        QTest::newRow("everywhere") << true << u"Removed ada@example.com. Other devices were signed out."_s;
    }
    void remove()
    {
        QFETCH(bool, signOutEverywhere);
        QFETCH(QString, notice);
        const QList<SignInMethod> methods{method(u"m1"_s, u"google"_s, 30),
                                          method(u"m2"_s, u"email"_s, 20, u"ada@example.com"_s),
                                          method(u"m3"_s, u"apple"_s, 10)};
        Harness h(methods);
        test::RowSignals rows(h.model->methodList());
        h.service->held.insert(u"removeSignInMethod"_s);
        auto removal = h.model->awaitRemove(methods[1], signOutEverywhere);
        QCOMPARE(h.model->removingId(), u"m2"_s);
        QVERIFY(h.model->isBusy());
        QVERIFY(!h.model->removeEnabled());

        // A second removal meanwhile: refused, messages untouched.
        QVERIFY(!kov::test::runTask(h.model->awaitRemove(methods[0], false)));
        QCOMPARE(h.service->signIn().callCount(u"removeSignInMethod"_s), 1);

        h.clock.advance(1s);
        QVERIFY(kov::test::runTask(std::move(removal)));
        const auto call = h.service->signIn().callsOf(u"removeSignInMethod"_s)[0].arguments;
        QCOMPARE(call[u"id"_s].toString(), u"m2"_s);
        QCOMPARE(call[u"signOutEverywhere"_s].toBool(), signOutEverywhere);
        QCOMPARE(ids(h.model->methods()), (QStringList{u"m1"_s, u"m3"_s}));
        QCOMPARE(rows.lines, QStringList{u"remove 1 1"_s});
        QCOMPARE(h.model->notice(), notice);
        QVERIFY(h.model->errorMessage().isEmpty());
        QVERIFY(!h.model->removingId());
        QVERIFY(!h.model->isBusy());
        QVERIFY(h.model->removeEnabled());
    }

    void removeRefused_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("hookCalls");
        QTest::addColumn<bool>("reloaded");

        QTest::newRow("last method")
            << std::make_exception_ptr(serverError(APIErrorCode::conflict, u"last_method"_s))
            << u"You need at least one way to sign in. Add another method before you remove this one."_s << 0 << true;
        QTest::newRow("session expired") << std::make_exception_ptr(serverError(APIErrorCode::unauthorized))
                                         << QString() << 1 << false;
        QTest::newRow("offline") << std::make_exception_ptr(APIError::network(u"down"_s))
                                 << u"You appear to be offline. Connect to the internet and try again."_s << 0 << false;
        QTest::newRow("token refused for an insecure address")
            << std::make_exception_ptr(pipelineRefusal()) << SignInTexts::insecureService() << 0 << false;
    }
    void removeRefused()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, message);
        QFETCH(int, hookCalls);
        QFETCH(bool, reloaded);
        const QList<SignInMethod> methods{method(u"m1"_s, u"google"_s, 30), method(u"m2"_s, u"email"_s, 20)};
        Harness h(methods);
        try {
            std::rethrow_exception(error);
        } catch (const APIError &e) {
            h.service->signIn().fail(u"removeSignInMethod"_s, e);
        }
        // The quiet reload finds the service's list; its answer shows no text.
        h.service->session().answer(u"me"_s, me({method(u"m1"_s, u"google"_s, 30)}));
        QVERIFY(!kov::test::runTask(h.model->awaitRemove(methods[1], false)));
        kov::test::drainEventLoop();
        QCOMPARE(h.model->errorMessage(), message);
        QCOMPARE(h.unauthorized, hookCalls);
        QCOMPARE(h.service->session().callCount(u"me"_s), reloaded ? 1 : 0);
        QCOMPARE(ids(h.model->methods()), (reloaded ? QStringList{u"m1"_s} : QStringList{u"m1"_s, u"m2"_s}));
        QVERIFY(h.model->notice().isEmpty());
        QVERIFY(!h.model->removingId());
    }

    void removeById()
    {
        const QList<SignInMethod> methods{method(u"m1"_s, u"google"_s, 30), method(u"m2"_s, u"email"_s, 20)};
        Harness h(methods);
        h.model->remove(u"gone"_s, true); // no longer listed: nothing happens
        QVERIFY(h.service->signIn().calls().isEmpty());
        QVERIFY(h.model->notice().isEmpty());
        h.model->remove(u"m2"_s, true);
        QCOMPARE(h.service->signIn().callsOf(u"removeSignInMethod"_s)[0].arguments[u"id"_s].toString(), u"m2"_s);
        QCOMPARE(ids(h.model->methods()), QStringList{u"m1"_s});
    }

    void observation()
    {
        const QList<SignInMethod> methods{method(u"m1"_s, u"google"_s, 30), method(u"m2"_s, u"email"_s, 20)};
        Harness h(methods, everything);
        test::RowSignals rows(h.model->methodList());
        QSignalSpy configChanged(h.model.get(), &SignInMethodsModel::configChanged);
        QSignalSpy canRemove(h.model.get(), &SignInMethodsModel::canRemoveChanged);
        h.service->session().answer(u"me"_s, me(methods));
        h.service->signIn().answer(u"authConfig"_s, everything);
        h.model->load();
        QCOMPARE(rows.lines, QStringList{});
        QCOMPARE(configChanged.count(), 0);

        QVERIFY(kov::test::runTask(h.model->awaitRemove(methods[0], false)));
        QCOMPARE(rows.lines, QStringList{u"remove 0 0"_s});
        QCOMPARE(canRemove.count(), 1);

        QSignalSpy address(h.model.get(), &SignInMethodsModel::emailAddressChanged);
        QSignalSpy canSend(h.model.get(), &SignInMethodsModel::canSendCodeChanged);
        h.model->setEmailAddress(u" \t"_s);
        QCOMPARE(address.count(), 1);
        QVERIFY(!h.model->canSendCode());
        h.model->setEmailAddress(u"ada@example.com"_s);
        h.model->setEmailAddress(u"ada@example.com"_s);
        QCOMPARE(address.count(), 2);
        QCOMPARE(canSend.count(), 1);
        QVERIFY(h.model->canSendCode());
    }

    void rows_data()
    {
        QTest::addColumn<SignInMethod>("method");
        QTest::addColumn<QString>("knownProvider");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("symbol");

        const QString general = u"You will no longer be able to sign in with it. You can add it again later. Your "
                                u"Kovs and history stay in your account."_s;
        SignInMethod used = method(u"m1"_s, u"google"_s, 60, u"ada@gmail.com"_s);
        used.lastUsedAt = start.addSecs(-5 * 60);
        QTest::newRow("Google, used") << used << u"google"_s << u"Google · Last used 5 minutes ago"_s << general
                                      << u"person.crop.circle"_s;
        QTest::newRow("invite") << method(u"m2"_s, u"invite"_s, 60, u"KOVS-…-STUV"_s) << u"invite"_s
                                << u"Invite code · Not used yet"_s
                                << u"You will no longer be able to sign in with this invite code. It cannot be added "
                                   u"again; the owner would have to send you a new one. Your Kovs and history stay "
                                   u"in your account."_s
                                << u"ticket"_s;
        QTest::newRow("Apple") << method(u"m4"_s, u"apple"_s, 60, u"Apple ID"_s) << u"apple"_s
                               << u"Apple · Not used yet"_s << general << u"apple.logo"_s;
        QTest::newRow("e-mail") << method(u"m5"_s, u"email"_s, 60, u"ada@example.com"_s) << u"email"_s
                                << u"Email · Not used yet"_s << general << u"envelope"_s;
        QTest::newRow("unknown provider") << method(u"m3"_s, u"passkey"_s, 60, u"Laptop"_s) << QString()
                                          << u"Passkey · Not used yet"_s << general << u"key"_s;
    }
    void rows()
    {
        QFETCH(SignInMethod, method);
        QFETCH(QString, knownProvider);
        QFETCH(QString, subtitle);
        QFETCH(QString, explanation);
        QFETCH(QString, symbol);
        Harness h({method});
        using Role = SignInMethodListModel::Role;
        const auto role = [&h](int role) { return h.model->methodList()->value(0, role).toString(); };
        QCOMPARE(h.model->methodList()->rowCount(), 1);
        QCOMPARE(role(Role::MethodIdRole), method.id);
        QCOMPARE(role(Role::ProviderRole), method.provider);
        QCOMPARE(role(Role::KnownProviderRole), knownProvider);
        QCOMPARE(role(Role::LabelRole), method.label);
        QCOMPARE(role(Role::SubtitleRole), subtitle);
        QCOMPARE(role(Role::RemoveQuestionRole), u"Remove "_s + method.label + u'?');
        QCOMPARE(role(Role::RemoveExplanationRole), explanation);
        QCOMPARE(role(Role::RemoveAccessibleNameRole), u"Remove "_s + method.label);
        QCOMPARE(role(Role::SymbolRole), symbol);
    }

    // ------------------------------------------------------------------------------------------------
    // Adding Google

    void addGoogle()
    {
        const QList<SignInMethod> methods{method(u"m1"_s, u"email"_s, 60), method(u"m3"_s, u"invite"_s, 10)};
        Harness h(methods, everything);
        h.model->openEmailStep();
        h.model->setEmailAddress(u"typed@example.com"_s);
        h.scriptGoogle();
        h.service->held.insert(u"addSignInMethod"_s);
        h.service->signIn().answer(u"addSignInMethod"_s, method(u"m2"_s, u"google"_s, 30, u"ada@gmail.com"_s));
        test::RowSignals rows(h.model->methodList());
        h.model->addGoogle();

        // The browser step is over; the service call keeps the model busy.
        QCOMPARE(h.browser->requests().size(), 1);
        QVERIFY(h.model->isAdding());
        QVERIFY(h.model->isBusy());
        h.model->addGoogle(); // busy: nothing happens
        QCOMPARE(h.browser->requests().size(), 1);

        h.clock.advance(1s);
        QVERIFY(!h.model->isAdding());
        const QJsonObject request = h.addRequest();
        QCOMPARE(request, (QJsonObject{{u"provider"_s, u"google"_s},
                                       {u"identityToken"_s, u"google-id-token"_s},
                                       {u"nonce"_s, u"random-2"_s}})); // state first, then the nonce
        QCOMPARE(ids(h.model->methods()), (QStringList{u"m1"_s, u"m2"_s, u"m3"_s}));
        QCOMPARE(rows.lines, QStringList{u"insert 1 1"_s}); // the listed rows stay
        QCOMPARE(h.model->notice(), u"Added ada@gmail.com."_s);
        QVERIFY(h.model->errorMessage().isEmpty());
        // The e-mail step is left as it was.
        QVERIFY(h.model->isAddingEmail());
        QCOMPARE(h.model->emailAddress(), u"typed@example.com"_s);
    }

    void addGoogleFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("browserError"); // empty: the browser step succeeds
        QTest::addColumn<int>("tokenStatus");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("notice");

        const std::exception_ptr none;
        QTest::newRow("cancelled in the browser")
            << std::make_exception_ptr(WebAuthError::cancelled()) << 200 << QString() << u"Nothing was added."_s;
        QTest::newRow("browser failed") << std::make_exception_ptr(
                                               WebAuthError::failed(u"The browser sign-in did not finish."_s))
                                        << 200 << u"The browser sign-in did not finish. Try again."_s << QString();
        QTest::newRow("token refused") << none << 400 << u"Google did not accept the sign-in. Try again."_s
                                       << QString();
        // Google's endpoint, not the service: no session expiry.
        QTest::newRow("token endpoint unauthorized")
            << none << 401 << u"Google did not accept the sign-in. Try again."_s << QString();
        QTest::newRow("token request not sent")
            << none << 0 << u"You appear to be offline. Connect to the internet and try again."_s << QString();
        QTest::newRow("caller gave up") << std::make_exception_ptr(CancelledError()) << 200 << QString() << QString();
    }
    void addGoogleFailure()
    {
        QFETCH(std::exception_ptr, browserError);
        QFETCH(int, tokenStatus);
        QFETCH(QString, error);
        QFETCH(QString, notice);
        Harness h({method(u"m1"_s, u"email"_s)}, everything);
        try {
            if (browserError)
                std::rethrow_exception(browserError);
            h.scriptGoogle(tokenStatus);
        } catch (const WebAuthError &e) {
            h.browser->fail(e);
        } catch (const CancelledError &e) {
            h.browser->fail(e);
        }
        h.model->addGoogle();
        kov::test::drainEventLoop();
        QCOMPARE(h.model->errorMessage(), error);
        QCOMPARE(h.model->notice(), notice);
        QVERIFY(!h.model->isAdding());
        QCOMPARE(h.unauthorized, 0);
        QVERIFY(h.service->signIn().calls().isEmpty());
    }

    void addGoogleNotOffered_data()
    {
        QTest::addColumn<std::optional<AuthConfig>>("config");

        QTest::newRow("no configuration") << std::optional<AuthConfig>();
        QTest::newRow("listed without settings") << std::optional(offering({P::google, P::email}, false));
        QTest::newRow("settings but not listed") << std::optional(offering({P::email}));
    }
    void addGoogleNotOffered()
    {
        QFETCH(std::optional<AuthConfig>, config);
        Harness h({}, config);
        h.model->addGoogle();
        QCOMPARE(h.model->errorMessage(), u"Google sign-in is not available right now. Use another method."_s);
        QVERIFY(h.browser->requests().isEmpty());
        QVERIFY(!h.model->isAdding());
    }

    void addGoogleWhileLoading()
    {
        Harness h({}, everything);
        h.service->held.insert(u"me"_s);
        h.service->session().answer(u"me"_s, me({}));
        h.model->load();
        h.model->addGoogle();
        QVERIFY(h.browser->requests().isEmpty());
        h.clock.advance(1s);
    }

    // Every failure of the service's add, whichever way the method was proven.
    void addRefused_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("hookCalls");
        QTest::addColumn<bool>("reloaded");

        QTest::newRow("identity in use")
            << std::make_exception_ptr(reasoned("identity_in_use"))
            << u"That sign-in already belongs to another account, so it cannot be added here. Nothing changed."_s << 0
            << true;
        QTest::newRow("token not verified")
            << std::make_exception_ptr(serverError(APIErrorCode::unauthorized, u"invalid_token"_s))
            << u"The sign-in could not be verified. Try again."_s << 0 << false;
        QTest::newRow("session expired") << std::make_exception_ptr(serverError(APIErrorCode::unauthorized))
                                         << QString() << 1 << false;
        QTest::newRow("offline") << std::make_exception_ptr(APIError::network(u"down"_s))
                                 << u"You appear to be offline. Connect to the internet and try again."_s << 0 << false;
    }
    void addRefused()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, message);
        QFETCH(int, hookCalls);
        QFETCH(bool, reloaded);
        Harness h({method(u"m1"_s, u"email"_s)}, everything);
        h.scriptGoogle();
        try {
            std::rethrow_exception(error);
        } catch (const APIError &e) {
            h.service->signIn().fail(u"addSignInMethod"_s, e);
        }
        // The quiet reload finds the service's list; its answer shows no text.
        h.service->session().answer(u"me"_s, me({method(u"m1"_s, u"email"_s), method(u"m0"_s, u"invite"_s, 90)}));
        h.model->addGoogle();
        kov::test::drainEventLoop();
        QCOMPARE(h.model->errorMessage(), message);
        QVERIFY(h.model->notice().isEmpty());
        QCOMPARE(h.unauthorized, hookCalls);
        QCOMPARE(h.service->session().callCount(u"me"_s), reloaded ? 1 : 0);
        QCOMPARE(ids(h.model->methods()), (reloaded ? QStringList{u"m0"_s, u"m1"_s} : QStringList{u"m1"_s}));
        QVERIFY(!h.model->isAdding());
    }

    void addReplacesAListedMethod()
    {
        const QList<SignInMethod> methods{method(u"m1"_s, u"email"_s, 60), method(u"m2"_s, u"google"_s, 30)};
        Harness h(methods, everything);
        h.scriptGoogle();
        h.service->signIn().answer(u"addSignInMethod"_s, method(u"m2"_s, u"google"_s, 30, u"renamed"_s));
        h.model->addGoogle();
        QCOMPARE(ids(h.model->methods()), (QStringList{u"m1"_s, u"m2"_s}));
        QCOMPARE(h.model->methods()[1].label, u"renamed"_s);
        QCOMPARE(h.model->notice(), u"Added renamed."_s);
    }

    // ------------------------------------------------------------------------------------------------
    // Adding an e-mail address

    void emailStep()
    {
        Harness h({method(u"m1"_s, u"google"_s)}, everything);
        h.model->setEmailAddress(u"kept"_s);
        QVERIFY(!kov::test::runTask(h.model->awaitRemove(h.model->methods()[0], false))); // leaves a message
        h.model->openEmailStep();
        QVERIFY(h.model->isAddingEmail());
        QVERIFY(!h.model->pendingEmail());
        QCOMPARE(h.model->emailAddress(), u"kept"_s);
        QVERIFY(h.model->errorMessage().isEmpty());

        // A blank or malformed address is refused here.
        h.model->sendEmailCode();
        QCOMPARE(h.model->errorMessage(), u"Enter a valid email address."_s);
        QVERIFY(h.service->signIn().calls().isEmpty());

        h.service->held.insert(u"emailStart"_s);
        h.service->signIn().answer(u"emailStart"_s, EmailFlowStart{u"flow-1"_s, start.addSecs(600)});
        h.model->setEmailAddress(u" Ada@Example.com"_s);
        h.model->sendEmailCode();
        QVERIFY(h.model->errorMessage().isEmpty());
        QVERIFY(h.model->isAdding());
        QVERIFY(!h.model->canSendCode());
        h.clock.advance(1s);
        QVERIFY(!h.model->isAdding());
        const auto sent = h.service->signIn().callsOf(u"emailStart"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].arguments[u"email"_s].toString(), u"ada@example.com"_s);
        QCOMPARE(sent[0].arguments[u"purpose"_s].toString(), u"link"_s);
        QCOMPARE(h.model->pendingEmail(),
                 (PendingEmailFlow{u"flow-1"_s, u"verifier-1"_s, u"ada@example.com"_s, start.addSecs(600)}));
        QCOMPARE(h.model->codeStepText(), u"We sent a code to ada@example.com. Enter the six-digit code."_s);
        QVERIFY(h.model->notice().isEmpty());

        h.model->cancelEmailStep();
        QVERIFY(!h.model->isAddingEmail());
        QVERIFY(!h.model->pendingEmail());
        QVERIFY(h.model->emailAddress().isEmpty());
    }

    void failedEmailStartKeepsTheFlow()
    {
        Harness h({}, everything);
        h.startEmail();
        const auto flow = h.model->pendingEmail();
        h.service->signIn().fail(u"emailStart"_s, APIError::network(u"down"_s));
        h.model->setEmailAddress(u"ada@example.com"_s);
        h.model->sendEmailCode();
        QCOMPARE(h.model->errorMessage(), u"You appear to be offline. Connect to the internet and try again."_s);
        QCOMPARE(h.model->pendingEmail(), flow);
        QVERIFY(!h.model->isAdding());
    }

    void emailSentAfterTheStepWasLeft()
    {
        Harness h({}, everything);
        h.service->held.insert(u"emailStart"_s);
        h.service->signIn().answer(u"emailStart"_s, EmailFlowStart{u"flow-1"_s, start.addSecs(600)});
        h.model->openEmailStep();
        h.model->setEmailAddress(u"ada@example.com"_s);
        h.model->sendEmailCode();
        h.model->cancelEmailStep();
        h.clock.advance(1s);
        // The step stays closed, and no flow waits that a link could still complete.
        QVERIFY(!h.model->isAddingEmail());
        QVERIFY(!h.model->pendingEmail());
        h.model->complete({u"flow-1"_s, u"token-1"_s});
        QVERIFY(h.service->signIn().callsOf(u"addSignInMethod"_s).isEmpty());
    }

    void submitEmailCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing is sent

        QTest::newRow("six digits") << u"123456"_s << u"123456"_s;
        QTest::newRow("with a blank") << u"123 456"_s << u"123456"_s;
        QTest::newRow("with dashes and blanks") << u" 12-34-56 "_s << u"123456"_s;
        QTest::newRow("Arabic-Indic digits") << u"١٢٣٤٥٦"_s << u"123456"_s;
        QTest::newRow("five digits") << u"12345"_s << QString();
        QTest::newRow("seven digits") << u"1234567"_s << QString();
        QTest::newRow("a fraction counts as no digit") << u"12345½"_s << QString();
    }
    void submitEmailCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Harness h({}, everything);
        h.startEmail();
        QCOMPARE(SignInMethodsModel::isCompleteCode(typed), !sent.isEmpty());
        h.service->signIn().fail(u"addSignInMethod"_s, reasoned("wrong_code"));
        h.model->submitEmailCode(typed);
        const auto calls = h.service->signIn().callsOf(u"addSignInMethod"_s);
        if (sent.isEmpty()) {
            QVERIFY(calls.isEmpty());
            QCOMPARE(h.model->errorMessage(), u"Enter the six-digit code from the email."_s);
        } else {
            QCOMPARE(h.addRequest(), (QJsonObject{{u"provider"_s, u"email"_s},
                                                  {u"flowId"_s, u"flow-1"_s},
                                                  {u"verifier"_s, u"verifier-1"_s},
                                                  {u"code"_s, sent}}));
        }
        QVERIFY(h.model->pendingEmail());
    }

    void submitWithoutAFlow()
    {
        Harness h({method(u"m1"_s, u"google"_s)}, everything);
        QVERIFY(!kov::test::runTask(h.model->awaitRemove(h.model->methods()[0], false)));
        const QString message = h.model->errorMessage();
        h.model->openEmailStep();
        QVERIFY(h.model->errorMessage().isEmpty());
        QVERIFY(!kov::test::runTask(h.model->awaitRemove(h.model->methods()[0], false)));
        h.model->submitEmailCode(u"123456"_s);
        QCOMPARE(h.model->errorMessage(), message); // not cleared
        QVERIFY(h.service->signIn().calls().isEmpty());
    }

    // The end of the code step, by the service's answer to the typed code.
    void finishEmail_data()
    {
        QTest::addColumn<std::exception_ptr>("error"); // empty: added
        QTest::addColumn<bool>("flowKept");
        QTest::addColumn<bool>("stepOpen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notice");

        const std::exception_ptr none;
        QTest::newRow("added") << none << false << false << QString() << u"Added ada@example.com."_s;
        QTest::newRow("wrong code") << std::make_exception_ptr(reasoned("wrong_code")) << true << true
                                    << u"That code is not right. Check the email and try again."_s << QString();
        QTest::newRow("flow used") << std::make_exception_ptr(reasoned("flow_used")) << false << true
                                   << u"This code and link were already used. Ask for a new email."_s << QString();
        QTest::newRow("flow expired") << std::make_exception_ptr(reasoned("flow_expired")) << false << true
                                      << u"This code and link expired. Ask for a new email."_s << QString();
        QTest::newRow("too many attempts") << std::make_exception_ptr(reasoned("too_many_attempts")) << false << true
                                           << u"Too many wrong codes. Ask for a new email to try again."_s << QString();
        QTest::newRow("identity in use")
            << std::make_exception_ptr(reasoned("identity_in_use")) << true << true
            << u"That sign-in already belongs to another account, so it cannot be added here. Nothing changed."_s
            << QString();
        QTest::newRow("offline") << std::make_exception_ptr(APIError::network(u"down"_s)) << true << true
                                 << u"You appear to be offline. Connect to the internet and try again."_s << QString();
    }
    void finishEmail()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(bool, flowKept);
        QFETCH(bool, stepOpen);
        QFETCH(QString, message);
        QFETCH(QString, notice);
        Harness h({method(u"m1"_s, u"google"_s, 60)}, everything);
        h.startEmail();
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const APIError &e) {
                h.service->signIn().fail(u"addSignInMethod"_s, e);
            }
        } else {
            h.service->signIn().answer(u"addSignInMethod"_s, method(u"m2"_s, u"email"_s, 0, u"ada@example.com"_s));
        }
        h.service->session().answer(u"me"_s, me({method(u"m1"_s, u"google"_s, 60)}));
        h.model->submitEmailCode(u"123456"_s);
        kov::test::drainEventLoop();
        QCOMPARE(h.model->pendingEmail().has_value(), flowKept);
        QCOMPARE(h.model->isAddingEmail(), stepOpen);
        QCOMPARE(h.model->emailAddress().isEmpty(), !stepOpen);
        QCOMPARE(h.model->errorMessage(), message);
        QCOMPARE(h.model->notice(), notice);
        QCOMPARE(ids(h.model->methods()), error ? QStringList{u"m1"_s} : (QStringList{u"m1"_s, u"m2"_s}));
        QVERIFY(!h.model->isAdding());
        QCOMPARE(h.unauthorized, 0);
    }

    void expiredFlow()
    {
        Harness h({}, everything);
        h.startEmail();
        h.clock.advance(600s); // exactly at the expiry: expired
        h.model->submitEmailCode(u"123456"_s);
        QCOMPARE(h.model->errorMessage(), u"This code and link expired. Ask for a new email."_s);
        QVERIFY(!h.model->pendingEmail());
        QVERIFY(h.model->isAddingEmail());
        QVERIFY(h.service->signIn().callsOf(u"addSignInMethod"_s).isEmpty());
    }

    void completeLink_data()
    {
        QTest::addColumn<bool>("flowWaits");
        QTest::addColumn<QString>("flowId");
        QTest::addColumn<bool>("sent");

        QTest::newRow("the waiting flow's link") << true << u"flow-1"_s << true;
        QTest::newRow("another flow's link") << true << u"flow-2"_s << false;
        QTest::newRow("no flow waits") << false << u"flow-1"_s << false;
    }
    void completeLink()
    {
        QFETCH(bool, flowWaits);
        QFETCH(QString, flowId);
        QFETCH(bool, sent);
        Harness h({}, everything);
        if (flowWaits)
            h.startEmail();
        const auto flow = h.model->pendingEmail();
        h.service->signIn().answer(u"addSignInMethod"_s, method(u"m2"_s, u"email"_s, 0, u"ada@example.com"_s));
        h.model->complete({flowId, u"token-1"_s});
        if (sent) {
            QCOMPARE(h.addRequest(), (QJsonObject{{u"provider"_s, u"email"_s},
                                                  {u"flowId"_s, u"flow-1"_s},
                                                  {u"verifier"_s, u"verifier-1"_s},
                                                  {u"token"_s, u"token-1"_s}}));
            QCOMPARE(h.model->notice(), u"Added ada@example.com."_s);
            QVERIFY(!h.model->isAddingEmail());
        } else {
            QVERIFY(h.service->signIn().callsOf(u"addSignInMethod"_s).isEmpty());
            QCOMPARE(h.model->errorMessage(), u"This link does not belong to the address you are adding here."_s);
            QCOMPARE(h.model->pendingEmail(), flow); // the waiting flow stays
        }
    }

    void emailOperationsWaitWhileBusy()
    {
        Harness h({method(u"m1"_s, u"google"_s)}, everything);
        h.startEmail();
        h.service->held.insert(u"addSignInMethod"_s);
        h.service->signIn().fail(u"addSignInMethod"_s, reasoned("wrong_code"));
        h.model->submitEmailCode(u"111111"_s);
        QVERIFY(h.model->isAdding());

        h.model->submitEmailCode(u"222222"_s);
        h.model->complete({u"flow-1"_s, u"token-1"_s});
        h.model->setEmailAddress(u"other@example.com"_s);
        h.model->sendEmailCode();
        h.model->addGoogle();
        QCOMPARE(h.service->signIn().calls().size(), 2); // the e-mail start and the first code
        QVERIFY(h.model->errorMessage().isEmpty());

        h.clock.advance(1s);
        QVERIFY(!h.model->isAdding());
        QCOMPARE(h.model->errorMessage(), u"That code is not right. Check the email and try again."_s);
    }
};

} // namespace tst_signinmethodsmodel

KOVS_TEST_GUILESS_MAIN(tst_signinmethodsmodel::TestSignInMethodsModel);
#include "tst_signinmethodsmodel.moc"
