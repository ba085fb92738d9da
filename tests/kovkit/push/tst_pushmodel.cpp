#include "asynctest.h"
#include "core/asyncqueue.h"
#include "fakescheduleapi.h"
#include "push/pushmodel.h"
#include "testmain.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_pushmodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::runTask;

using Error = std::optional<kov::APIError>;

namespace {

using Auth = PushAuthorization;

// The system side: a scripted permission and prompt, counted; the status can be held at a gate.
class FakeRegistrar final : public PushRegistrar
{
public:
    bool available = true;
    Auth status = Auth::notDetermined;
    bool grants = false;
    int statusAsked = 0;
    int prompted = 0;
    int tokenRequests = 0;
    std::shared_ptr<Gate> statusGate; // when set, authorizationStatus() waits for it

    bool isAvailable() const override { return available; }
    QCoro::Task<Auth> authorizationStatus(CancelToken cancel = {}) override
    {
        ++statusAsked;
        if (const std::shared_ptr<Gate> gate = statusGate)
            co_await gate->wait(cancel);
        co_return status;
    }
    QCoro::Task<bool> requestAuthorization(CancelToken cancel = {}) override
    {
        ++prompted;
        cancel.throwIfCancelled();
        co_return grants;
    }
    void registerForRemoteNotifications() override { ++tokenRequests; }
};

const QByteArray tokenA = QByteArray::fromHex("00a1ff");
const QByteArray tokenB = QByteArray::fromHex("0b0c");
const QString installation = u"inst_test"_s;

Device device()
{
    return Device{installation, DevicePlatform::macos, PushEnvironment::production, DevicePreferences{true, false},
                  std::nullopt};
}

APIError serverError(APIErrorCode code, int status)
{
    return APIError::server(code, u"Request failed."_s, std::nullopt, std::nullopt, status, std::nullopt);
}

// An unauthorized answer that names a sign-in failure reason.
APIError invalidToken()
{
    return APIError::server(APIErrorCode::unauthorized, u"Invalid token."_s, std::nullopt, std::nullopt, 401,
                            u"invalid_token"_s);
}

// One push model over fakes: signed in, the switch as given, a registrar that is available.
struct Fixture
{
    std::shared_ptr<test::FakeScheduleAPI> api = std::make_shared<test::FakeScheduleAPI>();
    std::shared_ptr<FakeRegistrar> registrar = std::make_shared<FakeRegistrar>();
    std::shared_ptr<InMemoryPushSettings> settings;
    bool signedIn = true;
    int unauthorized = 0;
    std::unique_ptr<PushModel> model;

    explicit Fixture(bool enabled = false, bool available = true)
        : settings(std::make_shared<InMemoryPushSettings>(enabled))
    {
        registrar->available = available;
        model = std::make_unique<PushModel>(PushModel::Services{
            api,
            registrar,
            std::make_shared<InMemoryInstallationIDStore>(installation),
            settings,
            PushEnvironment::production,
            DevicePlatform::macos,
            [this] { return signedIn; },
            [this] { ++unauthorized; },
        });
    }

    // Switched on, allowed, with tokenA registered on the service.
    static std::unique_ptr<Fixture> registered()
    {
        auto f = std::make_unique<Fixture>(true);
        f->registrar->status = Auth::authorized;
        f->api->answer(u"registerDevice"_s, device());
        runTask(f->model->awaitDidRegister(tokenA));
        f->api->clearCalls();
        return f;
    }

    qsizetype calls(const QString &operation) const { return api->callCount(operation); }
};

} // namespace

class TestPushModel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { drainEventLoop(); }

    void startsFromTheStoredSwitch_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("canToggle");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("available, off") << true << false << true << QString();
        QTest::newRow("available, on") << true << true << true << QString();
        QTest::newRow("unavailable") << false << false << false << PushModel::unavailableExplanation();
    }
    void startsFromTheStoredSwitch()
    {
        QFETCH(bool, available);
        QFETCH(bool, stored);
        QFETCH(bool, canToggle);
        QFETCH(QString, explanation);
        Fixture f(stored, available);
        QCOMPARE(f.model->isEnabled(), stored);
        QCOMPARE(f.model->isAvailable(), available);
        QCOMPARE(f.model->canToggle(), canToggle);
        QCOMPARE(f.model->authorization(), Auth::notDetermined);
        QCOMPARE(f.model->explanation(), explanation);
        QVERIFY(!f.model->isWorking());
        QVERIFY(!f.model->isRegistered());
        QCOMPARE(f.model->errorMessage(), QString());
        QCOMPARE(f.model->installationId(), installation);
    }

    // The build of this platform: no push service, so the switch stays disabled with its explanation and
    // nothing reaches the system or the service.
    void withoutPushNothingIsAsked()
    {
        Fixture f(false, false);
        PushModel model(PushModel::Services{f.api,
                                            nullptr,
                                            std::make_shared<InMemoryInstallationIDStore>(installation),
                                            f.settings,
                                            PushEnvironment::production,
                                            DevicePlatform::macos,
                                            [] { return true; },
                                            {}});
        QVERIFY(!model.isAvailable());
        runTask(model.awaitAccountDidSignIn());
        runTask(model.awaitRefresh());
        QCOMPARE(model.authorization(), Auth::notDetermined);
        runTask(model.awaitEnable());
        QCOMPARE(model.authorization(), Auth::denied);
        QCOMPARE(model.explanation(), PushModel::unavailableExplanation());
        QVERIFY(!model.isEnabled());
        QVERIFY(!model.isWorking());
        QCOMPARE(f.api->calls().size(), 0);
    }

    void refreshFollowsThePermission_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<Auth>("status");
        QTest::addColumn<Auth>("authorization");
        QTest::addColumn<bool>("enabledAfter");
        QTest::addColumn<int>("statusAsked");
        QTest::addColumn<int>("tokenRequests");

        QTest::newRow("unavailable: nothing")
            << false << true << Auth::authorized << Auth::notDetermined << true << 0 << 0;
        QTest::newRow("denied turns the switch off") << true << true << Auth::denied << Auth::denied << false << 1 << 0;
        QTest::newRow("allowed and on asks for a token")
            << true << true << Auth::authorized << Auth::authorized << true << 1 << 1;
        QTest::newRow("allowed and off") << true << false << Auth::authorized << Auth::authorized << false << 1 << 0;
        QTest::newRow("not asked yet") << true << true << Auth::notDetermined << Auth::notDetermined << true << 1 << 0;
    }
    void refreshFollowsThePermission()
    {
        QFETCH(bool, available);
        QFETCH(bool, enabled);
        QFETCH(Auth, status);
        QFETCH(Auth, authorization);
        QFETCH(bool, enabledAfter);
        QFETCH(int, statusAsked);
        QFETCH(int, tokenRequests);
        Fixture f(enabled, available);
        f.registrar->status = status;
        runTask(f.model->awaitRefresh());
        QCOMPARE(f.model->authorization(), authorization);
        QCOMPARE(f.model->isEnabled(), enabledAfter);
        QCOMPARE(f.settings->isEnabled(), enabledAfter);
        QCOMPARE(f.registrar->statusAsked, statusAsked);
        QCOMPARE(f.registrar->tokenRequests, tokenRequests);
        QCOMPARE(f.registrar->prompted, 0);
        QCOMPARE(f.api->calls().size(), 0);
    }

    void explanationFollowsThePermission_data()
    {
        QTest::addColumn<Auth>("status");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<int>("changes");
        QTest::newRow("not asked yet") << Auth::notDetermined << QString() << 0;
        QTest::newRow("allowed") << Auth::authorized << QString() << 0;
        QTest::newRow("denied") << Auth::denied << PushModel::deniedExplanation() << 1;
    }
    void explanationFollowsThePermission()
    {
        QFETCH(Auth, status);
        QFETCH(QString, explanation);
        QFETCH(int, changes);
        Fixture f;
        QSignalSpy spy(f.model.get(), &PushModel::explanationChanged);
        f.registrar->status = status;
        runTask(f.model->awaitRefresh());
        QCOMPARE(f.model->explanation(), explanation);
        QCOMPARE(spy.count(), changes);
    }

    void enableAsksThenSwitches_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<Auth>("status");
        QTest::addColumn<bool>("grants");
        QTest::addColumn<bool>("tokenKnown");
        QTest::addColumn<Auth>("authorization");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("prompted");
        QTest::addColumn<int>("tokenRequests");
        QTest::addColumn<int>("registrations");

        QTest::newRow("unavailable") << false << Auth::authorized << true << true << Auth::denied << false << 0 << 0
                                     << 0;
        QTest::newRow("prompt refused") << true << Auth::notDetermined << false << false << Auth::denied << false << 1
                                        << 0 << 0;
        QTest::newRow("prompt granted, no token")
            << true << Auth::notDetermined << true << false << Auth::authorized << true << 1 << 1 << 0;
        QTest::newRow("allowed, no token")
            << true << Auth::authorized << false << false << Auth::authorized << true << 0 << 1 << 0;
        QTest::newRow("allowed, token known")
            << true << Auth::authorized << false << true << Auth::authorized << true << 0 << 0 << 1;
        QTest::newRow("denied in system settings")
            << true << Auth::denied << true << true << Auth::denied << false << 0 << 0 << 0;
    }
    void enableAsksThenSwitches()
    {
        QFETCH(bool, available);
        QFETCH(Auth, status);
        QFETCH(bool, grants);
        QFETCH(bool, tokenKnown);
        QFETCH(Auth, authorization);
        QFETCH(bool, enabled);
        QFETCH(int, prompted);
        QFETCH(int, tokenRequests);
        QFETCH(int, registrations);
        Fixture f(false, available);
        f.registrar->status = status;
        f.registrar->grants = grants;
        if (tokenKnown)
            runTask(f.model->awaitDidRegister(tokenA)); // the switch is off: only kept
        QCOMPARE(f.calls(u"registerDevice"_s), 0);
        f.model->didFailToRegister(); // an earlier failure, which a new attempt clears
        f.api->answer(u"registerDevice"_s, device());

        runTask(f.model->awaitEnable());

        QCOMPARE(f.model->authorization(), authorization);
        QCOMPARE(f.model->isEnabled(), enabled);
        QCOMPARE(f.settings->isEnabled(), enabled);
        QCOMPARE(f.registrar->prompted, prompted);
        QCOMPARE(f.registrar->tokenRequests, tokenRequests);
        QCOMPARE(f.calls(u"registerDevice"_s), registrations);
        QCOMPARE(f.model->isRegistered(), registrations > 0);
        QVERIFY(!f.model->isWorking());
        // Refusal shows no text of its own (the explanation says it); an unavailable process is not started.
        QCOMPARE(f.model->errorMessage(), available ? QString() : PushModel::registrationFailedMessage());
        QCOMPARE(f.model->explanation(), !available                      ? PushModel::unavailableExplanation()
                                         : authorization == Auth::denied ? PushModel::deniedExplanation()
                                                                         : QString());
    }

    void registrationSendsTheDeviceRecord()
    {
        Fixture f(true);
        f.api->answer(u"registerDevice"_s, device());
        runTask(f.model->awaitDidRegister(QByteArray::fromHex("000f10abff")));
        QCOMPARE(f.model->tokenHex(), u"000f10abff"_s);
        const auto calls = f.api->callsOf(u"registerDevice"_s);
        QCOMPARE(calls.size(), 1);
        const QJsonObject expected{
            {u"installationId"_s, installation},
            {u"platform"_s, u"macos"_s},
            {u"apnsToken"_s, u"000f10abff"_s},
            {u"environment"_s, u"production"_s},
            {u"preferences"_s, QJsonObject{{u"enabled"_s, true}, {u"showPreviews"_s, false}}},
        };
        QCOMPARE(calls.first().arguments, expected);
        QVERIFY(f.model->isRegistered());
    }

    void hexWritesEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("small bytes keep their zero") << QByteArray::fromHex("00010a0f") << u"00010a0f"_s;
        QTest::newRow("lower case, in order") << QByteArray::fromHex("ABCDEF10FF") << u"abcdef10ff"_s;
    }
    void hexWritesEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(PushModel::hex(bytes), text);
    }

    void tokenIsKeptButNotSentWhileOffOrSignedOut_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("switch off") << false << true;
        QTest::newRow("signed out") << true << false;
    }
    void tokenIsKeptButNotSentWhileOffOrSignedOut()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, signedIn);
        Fixture f(enabled);
        f.signedIn = signedIn;
        runTask(f.model->awaitDidRegister(tokenA));
        QCOMPARE(f.model->tokenHex(), u"00a1ff"_s);
        QCOMPARE(f.api->calls().size(), 0);
        QVERIFY(!f.model->isRegistered());
    }

    // A second token while the first one's registration runs or after it, by how the first one ends.
    void oneRegistrationPerToken_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("sameToken");
        QTest::addColumn<int>("registrations");
        QTest::addColumn<bool>("registered");
        QTest::newRow("same token while the first runs") << u"held"_s << true << 1 << true;
        QTest::newRow("same token after success") << u"ok"_s << true << 1 << true;
        QTest::newRow("same token after failure") << u"failed"_s << true << 2 << true;
        QTest::newRow("new token after success") << u"ok"_s << false << 2 << true;
        QTest::newRow("new token while the first runs") << u"held"_s << false << 2 << true;
    }
    void oneRegistrationPerToken()
    {
        QFETCH(QString, first);
        QFETCH(bool, sameToken);
        QFETCH(int, registrations);
        QFETCH(bool, registered);
        Fixture f(true);
        if (first == u"failed")
            f.api->fail(u"registerDevice"_s, APIError::network(u"offline"_s));
        else
            f.api->answer(u"registerDevice"_s, device());
        f.api->answer(u"registerDevice"_s, device());

        std::optional<QCoro::Task<>> running;
        if (first == u"held") {
            f.api->hold(u"registerDevice"_s);
            running.emplace(f.model->awaitDidRegister(tokenA));
        } else {
            runTask(f.model->awaitDidRegister(tokenA));
        }
        f.api->release(u"registerDevice"_s); // the second call answers at once
        runTask(f.model->awaitDidRegister(sameToken ? tokenA : tokenB));
        if (running)
            runTask(std::move(*running));

        QCOMPARE(f.calls(u"registerDevice"_s), registrations);
        QCOMPARE(f.model->isRegistered(), registered);
    }

    void failedRegistration_data()
    {
        QTest::addColumn<Error>("error");
        QTest::addColumn<bool>("earlierText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("unauthorized");

        const APIError offline = APIError::network(u"offline"_s);
        const APIError internal = serverError(APIErrorCode::internal, 500);
        const APIError notFound = serverError(APIErrorCode::notFound, 404);
        const auto unauthorized = Error(serverError(APIErrorCode::unauthorized, 401));
        QTest::newRow("offline") << Error(offline) << false << offline.userMessage() << 0;
        QTest::newRow("server error") << Error(internal) << false << internal.userMessage() << 0;
        QTest::newRow("not found is an error here") << Error(notFound) << false << notFound.userMessage() << 0;
        QTest::newRow("unauthorized") << unauthorized << false << QString() << 1;
        QTest::newRow("unauthorized keeps the earlier text")
            << unauthorized << true << PushModel::registrationFailedMessage() << 1;
        // A sign-in failure reason in an answer to a call that is no sign-in step says only that the session's
        // token is refused.
        QTest::newRow("unauthorized, a token that could not be verified")
            << Error(invalidToken()) << false << QString() << 1;
    }
    void failedRegistration()
    {
        QFETCH(Error, error);
        QFETCH(bool, earlierText);
        QFETCH(QString, message);
        QFETCH(int, unauthorized);
        const auto f = Fixture::registered(); // tokenA is registered
        if (earlierText)
            f->model->didFailToRegister();
        f->api->fail(u"registerDevice"_s, *error);
        runTask(f->model->awaitDidRegister(tokenB));
        QCOMPARE(f->model->errorMessage(), message);
        QCOMPARE(f->unauthorized, unauthorized);
        QVERIFY(!f->model->isRegistered());

        // Nothing counts as registered any more: the first token goes to the service again, and its success
        // clears the text.
        f->api->answer(u"registerDevice"_s, device());
        runTask(f->model->awaitDidRegister(tokenA));
        QCOMPARE(f->calls(u"registerDevice"_s), 2);
        QVERIFY(f->model->isRegistered());
        QCOMPARE(f->model->errorMessage(), QString());
    }

    void disableTellsTheService_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<Error>("error"); // none: success
        QTest::addColumn<int>("updates");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("unauthorized");

        const APIError offline = APIError::network(u"offline"_s);
        QTest::newRow("signed out: only the switch") << false << Error() << 0 << true << QString() << 0;
        QTest::newRow("done") << true << Error() << 1 << false << QString() << 0;
        QTest::newRow("no such device counts as done")
            << true << Error(serverError(APIErrorCode::notFound, 404)) << 1 << false << QString() << 0;
        QTest::newRow("offline") << true << Error(offline) << 1 << true << offline.userMessage() << 0;
        QTest::newRow("unauthorized") << true << Error(serverError(APIErrorCode::unauthorized, 401)) << 1 << true
                                      << QString() << 1;
        QTest::newRow("unauthorized, a token that could not be verified")
            << true << Error(invalidToken()) << 1 << true << QString() << 1;
    }
    void disableTellsTheService()
    {
        QFETCH(bool, signedIn);
        QFETCH(Error, error);
        QFETCH(int, updates);
        QFETCH(bool, registered);
        QFETCH(QString, message);
        QFETCH(int, unauthorized);
        const auto f = Fixture::registered();
        f->signedIn = signedIn;
        if (error)
            f->api->fail(u"updateDevice"_s, *error);
        else
            f->api->answer(u"updateDevice"_s, device());

        runTask(f->model->awaitDisable());

        QVERIFY(!f->model->isEnabled());
        QVERIFY(!f->settings->isEnabled());
        QVERIFY(!f->model->isWorking());
        QCOMPARE(f->calls(u"updateDevice"_s), updates);
        if (updates) {
            const QJsonObject expected{
                {u"installationId"_s, installation},
                {u"preferences"_s, QJsonObject{{u"enabled"_s, false}, {u"showPreviews"_s, false}}},
            };
            QCOMPARE(f->api->callsOf(u"updateDevice"_s).first().arguments, expected);
        }
        QCOMPARE(f->model->isRegistered(), registered);
        QCOMPARE(f->model->errorMessage(), message);
        QCOMPARE(f->unauthorized, unauthorized);

        // Turning it on again registers the same token anew, whatever the service said.
        f->signedIn = true;
        f->api->answer(u"registerDevice"_s, device());
        runTask(f->model->awaitEnable());
        QCOMPARE(f->calls(u"registerDevice"_s), 1);
        QVERIFY(f->model->isRegistered());
    }

    void notFoundKeepsTheEarlierText()
    {
        const auto f = Fixture::registered();
        const APIError offline = APIError::network(u"offline"_s);
        f->api->fail(u"updateDevice"_s, offline);
        runTask(f->model->awaitDisable());
        QCOMPARE(f->model->errorMessage(), offline.userMessage());
        QVERIFY(f->model->isRegistered());
        f->api->fail(u"updateDevice"_s, serverError(APIErrorCode::notFound, 404));
        runTask(f->model->awaitDisable());
        QCOMPARE(f->model->errorMessage(), offline.userMessage());
        QVERIFY(!f->model->isRegistered());
    }

    void oneSwitchOperationAtATime()
    {
        Fixture f;
        f.registrar->status = Auth::authorized;
        f.registrar->statusGate = std::make_shared<Gate>();
        QSignalSpy working(f.model.get(), &PushModel::isWorkingChanged);
        QSignalSpy toggle(f.model.get(), &PushModel::canToggleChanged);

        QCoro::Task<> first = f.model->awaitEnable();
        QVERIFY(f.model->isWorking());
        QVERIFY(!f.model->canToggle());
        runTask(f.model->awaitEnable()); // does nothing
        QCOMPARE(f.registrar->statusAsked, 1);
        runTask(f.model->awaitDisable()); // clears the switch, but sends nothing while enable() runs
        QCOMPARE(f.calls(u"updateDevice"_s), 0);
        QVERIFY(f.model->isWorking());

        f.registrar->statusGate->open();
        runTask(std::move(first));
        QVERIFY(!f.model->isWorking());
        QVERIFY(f.model->canToggle());
        QVERIFY(f.model->isEnabled());
        QCOMPARE(working.count(), 2);
        QCOMPARE(toggle.count(), 2);
    }

    void systemRegistrationFailure()
    {
        const auto f = Fixture::registered();
        QSignalSpy working(f->model.get(), &PushModel::isWorkingChanged);
        f->model->didFailToRegister();
        QVERIFY(!f->model->isRegistered());
        QCOMPARE(f->model->errorMessage(), PushModel::registrationFailedMessage());
        QCOMPARE(working.count(), 0);
    }

    void signInRefreshesThenRegisters_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("tokenKnown");
        QTest::addColumn<Auth>("status");
        QTest::addColumn<bool>("enabledAfter");
        QTest::addColumn<int>("tokenRequests");
        QTest::addColumn<int>("registrations");
        QTest::newRow("on, token, allowed") << true << true << Auth::authorized << true << 1 << 1;
        QTest::newRow("on, no token yet") << true << false << Auth::authorized << true << 1 << 0;
        QTest::newRow("on, denied meanwhile") << true << true << Auth::denied << false << 0 << 0;
        QTest::newRow("off") << false << true << Auth::authorized << false << 0 << 0;
    }
    void signInRefreshesThenRegisters()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, tokenKnown);
        QFETCH(Auth, status);
        QFETCH(bool, enabledAfter);
        QFETCH(int, tokenRequests);
        QFETCH(int, registrations);
        Fixture f(enabled);
        f.signedIn = false; // the token came before anyone signed in
        if (tokenKnown)
            runTask(f.model->awaitDidRegister(tokenA));
        f.signedIn = true;
        f.registrar->status = status;
        f.api->answer(u"registerDevice"_s, device());

        runTask(f.model->awaitAccountDidSignIn());

        QCOMPARE(f.model->authorization(), status);
        QCOMPARE(f.model->isEnabled(), enabledAfter);
        QCOMPARE(f.registrar->tokenRequests, tokenRequests);
        QCOMPARE(f.calls(u"registerDevice"_s), registrations);
    }

    void signOutCleanupForgetsTheDevice_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<Error>("error"); // none: success
        QTest::addColumn<int>("deletes");
        QTest::newRow("done") << true << Error() << 1;
        QTest::newRow("offline, ignored") << true << Error(APIError::network(u"offline"_s)) << 1;
        QTest::newRow("unauthorized, ignored") << true << Error(serverError(APIErrorCode::unauthorized, 401)) << 1;
        QTest::newRow("signed out already") << false << Error() << 0;
    }
    void signOutCleanupForgetsTheDevice()
    {
        QFETCH(bool, signedIn);
        QFETCH(Error, error);
        QFETCH(int, deletes);
        const auto f = Fixture::registered();
        f->signedIn = signedIn;
        if (error)
            f->api->fail(u"deleteDevice"_s, *error);
        f->api->hold(u"deleteDevice"_s);

        QCoro::Task<> cleanup = f->model->awaitSignOutCleanup();
        // Everything of the account is cleared before the service is asked.
        QVERIFY(!f->model->isEnabled());
        QVERIFY(!f->settings->isEnabled());
        QVERIFY(!f->model->isRegistered());
        QCOMPARE(f->model->tokenHex(), std::nullopt);
        f->api->release(u"deleteDevice"_s);
        runTask(std::move(cleanup));

        QCOMPARE(f->calls(u"deleteDevice"_s), deletes);
        if (deletes)
            QCOMPARE(f->api->callsOf(u"deleteDevice"_s).first().arguments,
                     (QJsonObject{{u"installationId"_s, installation}}));
        QCOMPARE(f->model->errorMessage(), QString());
        QCOMPARE(f->unauthorized, 0);
        QCOMPARE(f->api->calls().size(), deletes);
    }

    // The next account starts with the switch off until its user turns it on; the token comes again.
    void nextAccountStartsOff()
    {
        const auto f = Fixture::registered();
        runTask(f->model->awaitSignOutCleanup());
        runTask(f->model->awaitAccountDidSignIn());
        QVERIFY(!f->model->isEnabled());
        QCOMPARE(f->calls(u"registerDevice"_s), 0);

        f->api->answer(u"registerDevice"_s, device());
        runTask(f->model->awaitEnable());
        QCOMPARE(f->registrar->tokenRequests, 1); // the token was forgotten: the system is asked again
        runTask(f->model->awaitDidRegister(tokenA));
        QCOMPARE(f->calls(u"registerDevice"_s), 1);
        QVERIFY(f->model->isRegistered());
    }

    // An answer that arrives after the account signed out belongs to no one: it changes nothing, reports
    // nothing, and does not keep the next account from registering the same token.
    void answerAfterSignOutChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Error>("error"); // none: success
        QTest::newRow("registration accepted") << u"registerDevice"_s << Error();
        QTest::newRow("registration unauthorized")
            << u"registerDevice"_s << Error(serverError(APIErrorCode::unauthorized, 401));
        QTest::newRow("turning off failed") << u"updateDevice"_s << Error(APIError::network(u"offline"_s));
        QTest::newRow("turning off unauthorized")
            << u"updateDevice"_s << Error(serverError(APIErrorCode::unauthorized, 401));
    }
    void answerAfterSignOutChangesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(Error, error);
        const bool registering = operation == u"registerDevice";
        auto f = registering ? std::make_unique<Fixture>(true) : Fixture::registered();
        if (error)
            f->api->fail(operation, *error);
        else
            f->api->answer(operation, device());
        f->api->hold(operation);
        QCoro::Task<> running = registering ? f->model->awaitDidRegister(tokenA) : f->model->awaitDisable();

        runTask(f->model->awaitSignOutCleanup());
        f->signedIn = false;
        f->api->release(operation);
        runTask(std::move(running));

        QVERIFY(!f->model->isRegistered());
        QVERIFY(!f->model->isWorking());
        QVERIFY(!f->model->isEnabled());
        QCOMPARE(f->model->errorMessage(), QString());
        QCOMPARE(f->unauthorized, 0);

        // The next account turns notifications on and gets the same token again.
        f->signedIn = true;
        f->registrar->status = Auth::authorized;
        f->api->clearCalls();
        f->api->answer(u"registerDevice"_s, device());
        runTask(f->model->awaitEnable());
        runTask(f->model->awaitDidRegister(tokenA));
        QCOMPARE(f->calls(u"registerDevice"_s), 1);
        QVERIFY(f->model->isRegistered());
    }

    void destroyedModelReportsNothing()
    {
        Fixture f(true);
        f.api->fail(u"registerDevice"_s, serverError(APIErrorCode::unauthorized, 401));
        f.api->hold(u"registerDevice"_s);
        QCoro::Task<> running = f.model->awaitDidRegister(tokenA);
        f.model.reset();
        runTask(std::move(running));
        QCOMPARE(f.unauthorized, 0);
    }

    void screenEntryPointsRunInTheModel()
    {
        Fixture f;
        f.registrar->status = Auth::authorized;
        f.model->setSwitch(true);
        drainEventLoop();
        QVERIFY(f.model->isEnabled());
        QCOMPARE(f.registrar->tokenRequests, 1);

        f.api->answer(u"updateDevice"_s, device());
        f.model->setSwitch(false);
        drainEventLoop();
        QVERIFY(!f.model->isEnabled());
        QCOMPARE(f.calls(u"updateDevice"_s), 1);
        QVERIFY(!f.model->isWorking());

        f.registrar->status = Auth::denied;
        f.model->settingsAppeared();
        drainEventLoop();
        QCOMPARE(f.model->authorization(), Auth::denied);
    }
};

} // namespace tst_pushmodel

KOVS_TEST_GUILESS_MAIN(tst_pushmodel::TestPushModel);
#include "tst_pushmodel.moc"
