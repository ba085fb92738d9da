#include "app/accountsession.h"
#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "asynctest.h"
#include "core/asyncqueue.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "delegation/tasktreemodel.h"
#include "live/livelaunch.h"
#include "live/livescenecontent.h"
#include "live/livesceneroot.h"
#include "live/liveservices.h"
#include "live/livestubapi.h"
#include "main/launcherentry.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "main/windowbadge.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "shell/panelrouter.h"
#include "storage/tempfilestore.h"
#include "testmain.h"
#include "windowwiring.h"

#include <QQuickItem>
#include <QTest>

#include <chrono>

namespace kov::fixtures::tst_liveroot {

using namespace Qt::StringLiterals;
using test::runTask;

namespace {

using Pauses = QList<std::chrono::milliseconds>;

// A scene's app model over its services, signed in (or not) as the scene starts, with a main window's model
// over it as the main view makes one. No engine: what the launch does is read from the models.
struct LiveApp
{
    LiveServices services;
    AppModel app;
    std::unique_ptr<MainWindowModel> window;
    Pauses pauses;

    explicit LiveApp(LiveScene scene)
        : services(scene, QDateTime::currentDateTimeUtc())
        , app(services.appServices())
    {
        app.start();
        runTask(restored(&app));
        if (app.auth()->stateKind() != AuthState::Kind::signedIn)
            return;
        window = std::make_unique<MainWindowModel>();
        // No desktop launcher to tell the badge to.
        window->badge()->setLauncherEntry(new LauncherEntry([](const QString &, const QVariantMap &) {}));
        test::wireWindow(*window, app);
        // The account's models come a turn after the sign-in.
        test::drainEventLoop();
    }

    ~LiveApp()
    {
        window.reset();
        test::drainEventLoop();
    }

    static QCoro::Task<> restored(AppModel *app)
    {
        auto gate = std::make_shared<Gate>();
        QObject context;
        QObject::connect(app->auth(), &AuthModel::stateChanged, &context, [gate] { gate->open(); });
        if (app->auth()->stateKind() == AuthState::Kind::restoring)
            co_await gate->wait();
    }

    // The launch as the main view runs it, giving way without waiting.
    void runOnMainWindow(const SnapshotLaunch &launch)
    {
        const Sleep sleep = [this](std::chrono::milliseconds pause, CancelToken) -> QCoro::Task<> {
            pauses.append(pause);
            co_return;
        };
        runTask(LiveLaunch::runOnMainWindow(&app, window.get(), launch, sleep, {}));
    }
};

} // namespace

// The live root: each scene's whole app over the stub service, with what its launch selects and opens.
class TestLiveRoot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launches_data();
    void launches();
    void signInLaunches_data();
    void signInLaunches();
    void missingTargetsChangeNothing_data();
    void missingTargetsChangeNothing();
    void rootKeepsToItsOwnState();
    void launchedPanelsHoldTheirRows_data();
    void launchedPanelsHoldTheirRows();
    void marksReadTheDrawing_data();
    void marksReadTheDrawing();
    void anEmptyDrawingLacksEveryScenesMarks_data();
    void anEmptyDrawingLacksEveryScenesMarks();
    void cleanup() { test::drainEventLoop(); }
};

void TestLiveRoot::launches_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<InspectorPanel::Kind>("panel"); // None: nothing opens
    QTest::addColumn<QString>("panelKov");
    QTest::addColumn<Pauses>("pauses");

    using P = InspectorPanel::Kind;
    using namespace std::chrono_literals;
    const Pauses none;
    const Pauses giveWay{0ms};
    QTest::newRow("conversation") << u"live-main-window"_s << u"k1"_s << P::None << QString() << none;
    QTest::newRow("welcome") << u"live-welcome"_s << u"k4"_s << P::None << QString() << none;
    QTest::newRow("no launch") << u"live-sidebar-empty"_s << QString() << P::None << QString() << none;
    QTest::newRow("edit Kov") << u"live-edit-kov"_s << u"k1"_s << P::EditKov << u"k1"_s << none;
    QTest::newRow("routines") << u"live-routines-list"_s << u"k1"_s << P::Routines << u"k1"_s << giveWay;
    QTest::newRow("routine detail") << u"live-routine-detail"_s << u"k1"_s << P::RoutineDetail << u"k1"_s << giveWay;
    QTest::newRow("task tree") << u"live-task-tree"_s << u"k1"_s << P::TaskTree << u"k1"_s << giveWay;
    QTest::newRow("MCP servers") << u"live-mcp-connections"_s << u"k1"_s << P::McpConnections << QString() << giveWay;
    QTest::newRow("Kov's apps") << u"live-mcp-connected-apps"_s << u"k1"_s << P::KovConnections << u"k1"_s << giveWay;
    QTest::newRow("delegation") << u"live-kov-delegation"_s << u"k1"_s << P::KovDelegation << u"k1"_s << giveWay;
    QTest::newRow("usage") << u"live-usage"_s << u"k1"_s << P::Usage << QString() << none;
    QTest::newRow("settings") << u"live-settings-sign-in-methods"_s << u"k1"_s << P::Settings << QString() << giveWay;
    QTest::newRow("new Kov") << u"live-new-kov"_s << KovListModel::draftId() << P::EditKov << QString() << none;
    QTest::newRow("group") << u"live-group-round"_s << u"g1"_s << P::None << QString() << none;
    QTest::newRow("group settings") << u"live-group-settings"_s << u"g1"_s << P::GroupSettings << u"g1"_s
                                    << Pauses{150ms};
    QTest::newRow("new group") << u"live-new-group"_s << u"__new_group__"_s << P::None << QString() << none;
}

void TestLiveRoot::launches()
{
    QFETCH(QString, scene);
    QFETCH(QString, selected);
    QFETCH(InspectorPanel::Kind, panel);
    QFETCH(QString, panelKov);
    QFETCH(Pauses, pauses);

    const LiveScene live = *LiveScenes::fromName(scene);
    LiveApp app(live);
    QVERIFY(app.window);
    if (const std::optional<SnapshotLaunch> launch = LiveScenes::launch(live))
        app.runOnMainWindow(*launch);
    MainWindowModel *window = app.window.get();
    QCOMPARE(window->sidebar()->selectedKovId(), selected);
    QCOMPARE(app.pauses, pauses);
    QCOMPARE(window->panels()->currentKind(), panel);
    if (panel != InspectorPanel::Kind::None) {
        QCOMPARE(window->panels()->depth(), 1);
        QCOMPARE(window->panels()->current()->kovId(), panelKov);
    }
}

void TestLiveRoot::signInLaunches_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("codeStep");
    QTest::addColumn<QString>("inviteCode");
    QTest::addColumn<bool>("refused");

    QTest::newRow("sign-in") << u"live-sign-in"_s << false << QString() << false;
    QTest::newRow("code waits") << u"live-sign-in-email-code"_s << true << QString() << false;
    QTest::newRow("code refused") << u"live-sign-in-email-error"_s << true << QString() << true;
    QTest::newRow("invite hint only") << u"live-sign-in-invite"_s << false << QString() << false;
    QTest::newRow("invite refused") << u"live-sign-in-invite-error"_s << false << LiveScenes::sampleInvite() << true;
}

// The sign-in launches act once the stored session has been checked: nothing is typed or sent otherwise.
void TestLiveRoot::signInLaunches()
{
    QFETCH(QString, scene);
    QFETCH(bool, codeStep);
    QFETCH(QString, inviteCode);
    QFETCH(bool, refused);

    const LiveScene live = *LiveScenes::fromName(scene);
    LiveApp app(live);
    QVERIFY(!app.window);
    QCOMPARE(app.app.auth()->stateKind(), AuthState::Kind::signedOut);
    if (const std::optional<SnapshotLaunch> launch = LiveScenes::launch(live))
        runTask(LiveLaunch::runOnSignIn(&app.app, *launch, {}));
    test::drainEventLoop();
    const SignInModel *signIn = app.app.signIn();
    QCOMPARE(signIn->hasPending(), codeStep);
    QCOMPARE(signIn->inviteCode(), inviteCode);
    QCOMPARE(!signIn->errorMessage().isEmpty(), refused);
}

void TestLiveRoot::missingTargetsChangeNothing_data()
{
    QTest::addColumn<SnapshotLaunch>("launch");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<InspectorPanel::Kind>("panel");

    using K = SnapshotLaunch::Kind;
    using P = InspectorPanel::Kind;
    QTest::newRow("editor of an unknown Kov") << SnapshotLaunch{K::editKov, u"k9"_s} << u"k1"_s << P::None;
    QTest::newRow("apps of an unknown Kov") << SnapshotLaunch{K::kovConnections, u"k9"_s} << u"k1"_s << P::None;
    QTest::newRow("settings of an unknown group") << SnapshotLaunch{K::groupSettings, u"g9"_s} << u"k1"_s << P::None;
    // A Kov without routines is selected, and no routine opens.
    QTest::newRow("routine of a Kov without any") << SnapshotLaunch{K::routineDetail, u"k2"_s} << u"k2"_s << P::None;
    // The task tree selects without looking up: an unknown Kov selects nothing, the panel still opens.
    QTest::newRow("task tree of an unknown Kov") << SnapshotLaunch{K::taskTree, u"k9"_s} << QString() << P::TaskTree;
}

void TestLiveRoot::missingTargetsChangeNothing()
{
    QFETCH(SnapshotLaunch, launch);
    QFETCH(QString, selected);
    QFETCH(InspectorPanel::Kind, panel);

    LiveApp app(LiveScene::mainFinished);
    app.runOnMainWindow(*LiveScenes::launch(LiveScene::mainFinished));
    QCOMPARE(app.window->sidebar()->selectedKovId(), u"k1"_s);
    app.runOnMainWindow(launch);
    QCOMPARE(app.window->sidebar()->selectedKovId(), selected);
    QCOMPARE(app.window->panels()->currentKind(), panel);
}

// The root of a scene makes its app model over the scene's stub service, and nothing for an unknown name.
void TestLiveRoot::rootKeepsToItsOwnState()
{
    {
        LiveSceneRoot root;
        root.setScene(u"live-main-window"_s);
        AppModel *app = root.app();
        QVERIFY(app);
        QVERIFY(dynamic_cast<LiveStubAPI *>(app->api().get()));
        QCOMPARE(app->browserSignIn(), nullptr);
        QVERIFY(app->tempFiles()->directory() != TempFileStore::defaultDirectory());
        QCOMPARE(root.sceneName(), u"live-main-window"_s);
    }
    test::drainEventLoop();
    LiveSceneRoot unknown;
    QTest::ignoreMessage(QtWarningMsg, "No live scene is named \"live-nothing\".");
    unknown.setScene(u"live-nothing"_s);
    QCOMPARE(unknown.app(), nullptr);
}

// The lists a launch opens are the app's own, loaded from the sample data: the routines panel points at
// the Kov's routines, and the task tree of the run it opens holds the sample tasks.
void TestLiveRoot::launchedPanelsHoldTheirRows_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("rows");
    QTest::newRow("routines") << u"live-routines-list"_s << 2;
    QTest::newRow("task tree") << u"live-task-tree"_s << 3;
}

void TestLiveRoot::launchedPanelsHoldTheirRows()
{
    QFETCH(QString, scene);
    QFETCH(int, rows);

    const LiveScene live = *LiveScenes::fromName(scene);
    LiveApp app(live);
    QVERIFY(app.window);
    app.runOnMainWindow(*LiveScenes::launch(live));
    const std::optional<InspectorPanel> panel = app.window->panels()->current();
    QVERIFY(panel);
    if (panel->kind() == InspectorPanel::Kind::Routines) {
        auto *list = qobject_cast<RoutinesModel *>(panel->model());
        QVERIFY(list);
        QCOMPARE(list, app.app.session()->schedule()->routines(app.app.session()->kovList()->kov(u"k1"_s)->id));
        runTask(list->awaitLoad());
        QCOMPARE(list->sorted().size(), rows);
    } else {
        TaskTreeModel *tree = app.app.session()->delegation()->delegations()->tree(panel->key());
        QVERIFY(tree);
        runTask(tree->awaitLoad());
        QCOMPARE(tree->rows().size(), rows);
    }
}

// Each kind of mark, read off a small drawing: what it looks for, and what it says when that is not there.
void TestLiveRoot::marksReadTheDrawing_data()
{
    QTest::addColumn<LiveSceneMark>("mark");
    QTest::addColumn<QString>("missing"); // empty: the drawing has it

    using M = LiveSceneMark;
    QTest::newRow("a shown item") << M::shown(u"routinesPanel"_s) << QString();
    QTest::newRow("an item not drawn") << M::shown(u"taskTreePanel"_s) << u"shows no taskTreePanel"_s;
    QTest::newRow("a hidden item") << M::shown(u"hiddenNote"_s) << u"shows no hiddenNote"_s;
    QTest::newRow("a text") << M::text(u"Daily digest"_s) << QString();
    QTest::newRow("a text in part") << M::text(u"Daily"_s) << u"shows no text \"Daily\""_s;
    QTest::newRow("the rows") << M::count(u"routinesList"_s, 2) << QString();
    QTest::newRow("too few rows") << M::count(u"routinesList"_s, 3) << u"routinesList holds 2 rows, not 3"_s;
    QTest::newRow("an enabled control") << M::enabled(u"newRoutineButton"_s) << QString();
    QTest::newRow("a disabled control") << M::enabled(u"stopRunButton"_s) << u"stopRunButton is disabled"_s;
}

void TestLiveRoot::marksReadTheDrawing()
{
    QFETCH(LiveSceneMark, mark);
    QFETCH(QString, missing);

    QQuickItem drawn;
    const auto add = [&drawn](const QString &name, const QVariantMap &properties = {}) {
        auto *item = new QQuickItem(&drawn);
        item->setParentItem(&drawn);
        item->setObjectName(name);
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            item->setProperty(it.key().toUtf8().constData(), it.value());
        return item;
    };
    add(u"routinesPanel"_s);
    add(u"hiddenNote"_s)->setVisible(false);
    add(u"title"_s, {{u"text"_s, u"Daily digest"_s}});
    add(u"routinesList"_s, {{u"count"_s, 2}});
    add(u"newRoutineButton"_s);
    add(u"stopRunButton"_s)->setEnabled(false);
    QCOMPARE(mark.missingFrom(&drawn), missing);
}

// Every scene names what makes it that scene, so an empty screen fails each one.
void TestLiveRoot::anEmptyDrawingLacksEveryScenesMarks_data()
{
    QTest::addColumn<LiveScene>("scene");
    for (LiveScene scene : LiveScenes::all())
        QTest::newRow(qPrintable(LiveScenes::name(scene))) << scene;
}

void TestLiveRoot::anEmptyDrawingLacksEveryScenesMarks()
{
    QFETCH(LiveScene, scene);
    const QQuickItem empty;
    const QList<LiveSceneMark> marks = LiveSceneContent::marks(scene);
    QVERIFY(!marks.isEmpty());
    QCOMPARE(LiveSceneContent::missing(scene, &empty).size(), marks.size());
}

} // namespace kov::fixtures::tst_liveroot

KOVS_TEST_MAIN(kov::fixtures::tst_liveroot::TestLiveRoot);

#include "tst_liveroot.moc"
