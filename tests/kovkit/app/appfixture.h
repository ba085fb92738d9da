#pragma once

// The app model over fakes: the whole service in one scripted fake, stores in memory, a downloads folder in
// a temporary folder and live events that the test produces.

#include "account/authmodel.h"
#include "app/appmodel.h"
// The tests reach the account's models through the session's features.
#include "app/kovsfeature.h"
#include "connections/connectionsfeature.h"
#include "delegation/delegationfeature.h"
#include "files/filesfeature.h"
#include "groups/groupsfeature.h"
#include "mcp/mcpfeature.h"
#include "memory/memoryfeature.h"
#include "modelchoice/displaypreferences.h"
#include "networking/eventstream.h"
#include "networking/httptransport.h"
#include "push/installationidstore.h"
#include "push/pushregistrar.h"
#include "push/pushsettingsstore.h"
#include "schedule/activitymodel.h"
#include "schedule/schedulefeature.h"
#include "skills/skillsfeature.h"
#include "storage/accountcache.h"
#include "storage/cachestore.h"
#include "storage/pendingemailflowstore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"
#include "storage/tempfilestore.h"

#include "asynctest.h"
#include "fakeclock.h"
#include "fakeworkspaceapi.h"
#include "fixtures.h"

#include <QHash>
#include <QPointer>

#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace kov::test {

// No network below the sign-in models here: nothing they do in these tests sends.
class NoTransport : public HTTPTransport
{
public:
    QCoro::Task<HTTPResponse> send(HTTPRequest, CancelToken) override
    {
        throw APIError::network(QStringLiteral("No network in this test."));
        co_return HTTPResponse{};
    }
};

// Live events the test hands in, per conversation; each listen opens a new channel.
class FakeEventStreaming : public EventStreaming
{
public:
    EventChannel events(QString conversationId, std::optional<qint64> afterSequence) override
    {
        Q_UNUSED(afterSequence);
        EventChannel channel;
        producers.insert_or_assign(conversationId, channel.producer());
        ++opened[conversationId];
        return channel;
    }
    // The producer of the conversation's latest channel.
    EventChannel::Producer producer(const QString &conversationId) const { return producers.at(conversationId); }

    std::map<QString, EventChannel::Producer> producers;
    QHash<QString, int> opened;
};

inline APIError unauthorizedError()
{
    return APIError::server(APIErrorCode::unauthorized, QStringLiteral("Unauthorized"), std::nullopt, std::nullopt, 401,
                            std::nullopt);
}

inline APIError networkError()
{
    return APIError::network(QStringLiteral("The Internet connection appears to be offline."));
}

inline AuthResponse signInAnswer(const QString &userId)
{
    AuthResponse response = Coding::decodeBytes<AuthResponse>(fixtureBytes(QStringLiteral("records/auth.json")));
    response.user.id = userId;
    return response;
}

// Records from the fixtures with the fields a test names.
inline Kov kovRecord(const QString &id, const QString &name = QStringLiteral("Scout"))
{
    Kov kov = Coding::decodeBytes<Kov>(fixtureBytes(QStringLiteral("records/kov-minimal.json")));
    kov.id = id;
    kov.name = name;
    kov.conversationId = QStringLiteral("cv_") + id;
    kov.archivedAt.reset();
    kov.unread.reset();
    return kov;
}

inline KovGroup groupRecord(const QString &id, GroupStatus status = GroupStatus::idle,
                            std::optional<GroupRoundState> round = std::nullopt)
{
    KovGroup group = Coding::decodeBytes<KovGroup>(fixtureBytes(QStringLiteral("records/group-minimal.json")));
    group.id = id;
    group.name = QStringLiteral("Team ") + id;
    group.conversationId = QStringLiteral("gcv_") + id;
    group.status = status;
    group.round.reset();
    if (round) {
        KovGroupRound current;
        current.state = *round;
        group.round = current;
    }
    group.archivedAt.reset();
    return group;
}

inline Routine routineRecord(const QString &id, const QString &kovId,
                             const QString &name = QStringLiteral("Daily digest"))
{
    Routine routine = Coding::decodeBytes<Routine>(fixtureBytes(QStringLiteral("records/routine-minimal.json")));
    routine.id = id;
    routine.kovId = kovId;
    routine.conversationId = QStringLiteral("rcv_") + id;
    routine.definition.name = name;
    return routine;
}

struct AppFixture
{
    std::shared_ptr<FakeWorkspaceAPI> api = std::make_shared<FakeWorkspaceAPI>();
    std::shared_ptr<FakeEventStreaming> events = std::make_shared<FakeEventStreaming>();
    std::shared_ptr<InMemorySessionStore> sessions;
    std::shared_ptr<InMemoryCacheStore> cache = std::make_shared<InMemoryCacheStore>();
    QTemporaryDir downloadsRoot;
    std::shared_ptr<TempFileStore> downloads;
    FakeClock clock;
    std::unique_ptr<AppModel> app;

    // `cachedAccounts` have data in the cache before launch.
    explicit AppFixture(std::optional<StoredSession> stored = std::nullopt,
                        std::shared_ptr<WebAuthenticator> authenticator = nullptr,
                        std::optional<SignInHint> hint = std::nullopt, QSet<QString> cachedAccounts = {})
        : sessions(std::make_shared<InMemorySessionStore>(std::move(stored)))
        , downloads(std::make_shared<TempFileStore>(downloadsRoot.filePath(QStringLiteral("downloads"))))
    {
        for (const QString &account : std::as_const(cachedAccounts))
            AccountCache(account, cache).saveKovs({});
        AppModel::Services services;
        services.api = api;
        services.events = events;
        services.transport = std::make_shared<NoTransport>();
        services.sessionStore = sessions;
        services.cache = cache;
        services.hintStore = std::make_shared<InMemorySignInHintStore>(std::move(hint));
        services.pendingEmailFlows = std::make_shared<InMemoryPendingEmailFlowStore>();
        services.webAuthenticator = std::move(authenticator);
        services.tempFiles = downloads;
        services.pushRegistrar = std::make_shared<UnavailablePushRegistrar>();
        services.installationIds = std::make_shared<InMemoryInstallationIDStore>(InstallationIDStore::makeId());
        services.pushSettings = std::make_shared<InMemoryPushSettings>();
        services.display = new DisplayPreferences(std::make_shared<InMemoryDisplayPreferencesStore>());
        services.baseURL = QUrl(QStringLiteral("https://kovs.example.com"));
        services.callbackScheme = QStringLiteral("kovapp");
        services.now = clock.nowFunction();
        app = std::make_unique<AppModel>(std::move(services));
    }

    // The account's work ends with the app: what it cancelled (the approvals' reload asleep, say) finishes on
    // the event loop's next turns, before the fakes it called go. An app a test ended as the app ends
    // (AppModel::end) has finished that itself.
    ~AppFixture()
    {
        if (!app)
            return;
        app.reset();
        drainEventLoop();
    }
    AppFixture(const AppFixture &) = delete;
    AppFixture &operator=(const AppFixture &) = delete;

    AuthState::Kind state() const { return app->auth()->stateKind(); }

    // Signs in as the service's answer says and lets the session model's hook build a new account session.
    void signIn(const QString &userId = QStringLiteral("user_1"))
    {
        const QPointer<AccountSession> before(app->session());
        runTask(app->auth()->awaitAccept(signInAnswer(userId), QStringLiteral("email"), std::nullopt));
        QTRY_VERIFY(app->session() != nullptr && app->session() != before.data());
    }

    // Starts the app with no stored session and signs in.
    void startSignedIn(const QString &userId = QStringLiteral("user_1"))
    {
        app->start();
        QTRY_COMPARE(state(), AuthState::Kind::signedOut);
        signIn(userId);
    }

    // Waits until the account's own first load (signing in starts it) has ended, then forgets its calls: what
    // the service sees after is the test's. A step the test scripted nothing for has failed.
    void settleFirstLoad()
    {
        QTRY_VERIFY(app->session() && app->session()->schedule()->activity()->hasLoaded());
        api->clearCalls();
    }

    void signOut()
    {
        api->succeed(QStringLiteral("logout"));
        app->signOut();
        QTRY_COMPARE(state(), AuthState::Kind::signedOut);
        QTRY_COMPARE(app->session(), nullptr);
    }
};

} // namespace kov::test
