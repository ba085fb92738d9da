// The signed-in window from end to end: the root view over the app model, the real API client over the real
// network transport, and a service on the loopback interface that answers each request in the order the
// steps make them. The test drives the window with the keyboard where a user would: Ctrl+N, typing, Enter,
// Ctrl+S, the arrow keys, Ctrl+, and Escape; menus and dialogs through their entries and buttons.

#include "account/signinmethodsmodel.h"
#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "main/koveditorflow.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "networking/httptransport.h"
#include "quicktest.h"
#include "storage/sessionstore.h"
#include "storedtoken.h"
#include "theme/theme.h"

#include "../kovkit/conversation/conversationfixture.h"
#include "asynctest.h"
#include "fixtures.h"
#include "loopbackpeer.h"
#include "loopbackservices.h"
#include "testmain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace tst_mainwindowflow {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LoopbackPeer;
using kov::test::named;
using kov::test::storedToken;

namespace {

QByteArray kovJSON(const QString &name, bool archived = false)
{
    QJsonObject kov{{u"id"_s, u"kov_3"_s},
                    {u"workspaceId"_s, u"ws_1"_s},
                    {u"name"_s, name},
                    {u"instructions"_s, u""_s},
                    {u"configVersion"_s, 1},
                    {u"conversationId"_s, u"conv_3"_s},
                    {u"createdAt"_s, u"2026-12-01T00:00:00Z"_s},
                    {u"updatedAt"_s, u"2026-12-03T00:00:00Z"_s}};
    if (archived)
        kov.insert(u"archivedAt"_s, u"2026-12-02T00:00:00Z"_s);
    return QJsonDocument(kov).toJson(QJsonDocument::Compact);
}

// Types the text into the window's focused item, one key at a time.
void type(QWindow *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

bool isShown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = named(root, name);
    return item && item->isVisible();
}

// The object names of the sidebar rows drawn as selected.
QStringList highlightedRows(QQuickItem *root)
{
    QStringList found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->objectName().startsWith(u"kovRow_"_s) && item->isVisible() && item->property("selected").toBool())
            found.append(item->objectName());
        items.append(item->childItems());
    }
    return found;
}

} // namespace

class TestMainWindowFlow : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::test::prepareWindowTests(); }

private slots:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }

    void manageKovsThenSignOut();
};

void TestMainWindowFlow::manageKovsThenSignOut()
{
    LoopbackPeer peer;
    const auto empty = LoopbackPeer::Answer::http(204, {});
    const QByteArray config = kov::test::fixtureBytes(u"records/auth-config-full.json"_s);
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s)));   // 0 launch check
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/kovs.json"_s))); // 1 the list
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"approvals":[]})"));                           // 2 approvals
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"groups":[]})"));                              // 3 groups
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"items":[]})"));                               // 4 activity
    peer.enqueue(LoopbackPeer::Answer::json(201, kovJSON(u"Scout"_s)));                             // 5 create
    peer.enqueue(LoopbackPeer::Answer::json(200, kovJSON(u"Scout Prime"_s)));                       // 6 rename
    peer.enqueue(empty);                                                                            // 7 archive
    peer.enqueue(LoopbackPeer::Answer::json(200, kovJSON(u"Scout Prime"_s, true)));                 // 8 read back
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"groups":[]})"));                              // 9 groups
    peer.enqueue(LoopbackPeer::Answer::json(200, kovJSON(u"Scout Prime"_s)));                       // 10 restore
    peer.enqueue(empty);                                                                            // 11 delete
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"groups":[]})"));                              // 12 groups
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s)));   // 13 methods
    peer.enqueue(LoopbackPeer::Answer::json(200, config));                                          // 14 methods
    peer.enqueue(empty);                                   // 15 the device leaves the push service
    peer.enqueue(empty);                                   // 16 sign-out
    peer.enqueue(LoopbackPeer::Answer::json(200, config)); // 17 the sign-in screen

    // The selected Kov's conversation loads at its own pace; its requests are answered apart from the script.
    peer.setRouter([](const LoopbackPeer::Request &request) -> std::optional<LoopbackPeer::Answer> {
        const bool kovSkills = request.path.startsWith("/v1/kovs/") &&
                               (request.path.endsWith("/skills") || request.path.endsWith("/connections"));
        if (request.path.startsWith("/v1/conversations/") || request.path.startsWith("/v1/skills") || kovSkills)
            return LoopbackPeer::Answer::json(404, R"({"error":{"code":"not_found","message":"Not found"}})");
        // The editor asks for the model catalogue when it first opens.
        if (request.path == "/v1/models")
            return LoopbackPeer::Answer::json(200, R"({"models":[]})");
        // An existing Kov's editor reads its access settings for the values of its rows.
        if (request.path.startsWith("/v1/kovs/") && request.path.endsWith("/connection-access"))
            return LoopbackPeer::Answer::json(200, R"({"mode":"selected"})");
        if (request.path.startsWith("/v1/kovs/") && request.path.endsWith("/delegation"))
            return LoopbackPeer::Answer::json(200, R"({"enabled":false})");
        return std::nullopt;
    });

    QTemporaryDir folder;
    QNetworkAccessManager network;
    const auto sessions = std::make_shared<InMemorySessionStore>(StoredSession{u"tok_abc"_s, u"user_1"_s, u"ws_1"_s});
    AppModel::Services services =
        kov::test::loopbackServices(peer.url(), &network, sessions, folder.filePath(u"downloads"_s));
    services.events = std::make_shared<kov::test::FakeConversationEvents>();
    auto app = std::make_unique<AppModel>(std::move(services));

    Theme theme(nullptr);
    Theme::provideInstance(&theme);
    kov::test::RootWindow shown(app.get());
    QVERIFY2(shown.root, qPrintable(shown.error));
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QQuickWindow &window = shown.window;
    QQuickItem *content = shown.content();

    // The stored session is confirmed and the main view loads the list, then the approvals and the groups.
    QTRY_VERIFY(isShown(content, u"mainView"_s));
    QTRY_VERIFY(app->session() && app->session()->connections()->approvals()->hasLoaded());
    QTRY_VERIFY(app->session() && app->session()->groups()->groups()->hasLoaded());
    QCOMPARE(peer.requests().at(3).path, "/v1/groups");
    // Then the activity feed, so that the account menu counts what is unread before the feed is opened.
    QTRY_VERIFY(peer.requests().size() > 4);
    QCOMPARE(peer.requests().at(4).path, "/v1/activity");
    QCOMPARE(peer.requests().at(0).path, "/v1/me");
    QCOMPARE(peer.requests().at(1).path, "/v1/kovs");
    auto *main = qobject_cast<QQuickItem *>(named(content, u"mainView"_s));
    auto *model = main->property("window").value<MainWindowModel *>();
    QVERIFY(model);
    QCOMPARE(model->sidebar()->activeCount(), 2);
    // One reply waits in "Two": the window title says so.
    QCOMPARE(window.title(), u"Kovs (1)"_s);
    QVERIFY(isShown(content, u"emptyState"_s));

    // The sidebar has the keyboard: Down selects the first Kov, Down again the next.
    QTRY_VERIFY(named(content, u"sidebarList"_s)->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Down);
    QCOMPARE(model->sidebar()->selectedKovId(), u"kov_2"_s);
    QTest::keyClick(&window, Qt::Key_Down);
    QCOMPARE(model->sidebar()->selectedKovId(), u"kov_1"_s);
    QCOMPARE(named(content, u"selectedTitle"_s)->property("text").toString(), u"One"_s);
    // The selected Kov's conversation shows, and names the window.
    QVERIFY(isShown(content, u"conversationView"_s));
    QTRY_COMPARE(window.title(), u"One"_s);
    QTest::keyClick(&window, Qt::Key_Up);
    QCOMPARE(model->sidebar()->selectedKovId(), u"kov_2"_s);

    // Ctrl+N: the draft's row, selected, and its form in the panel with the name field focused.
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(model->sidebar()->selectedKovId(), KovListModel::draftId());
    QVERIFY(isShown(content, u"kovRow___new_kov__"_s));
    QTRY_VERIFY(isShown(content, u"editorPanel"_s));
    QQuickItem *nameField = named(content, u"nameField"_s);
    QTRY_VERIFY(nameField->hasActiveFocus());
    QVERIFY(!named(content, u"saveButton"_s)->isEnabled());
    type(&window, u"Scout"_s);
    QVERIFY(named(content, u"saveButton"_s)->isEnabled());
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_COMPARE(model->sidebar()->selectedKovId(), u"kov_3"_s);
    QCOMPARE(peer.requests().at(5).method, "POST");
    QCOMPARE(peer.requests().at(5).path, "/v1/kovs");
    QCOMPARE(kov::test::json(peer.requests().at(5).body).toObject().value(u"name"_s).toString(), u"Scout"_s);
    QVERIFY(!model->sidebar()->hasDraft());
    QVERIFY(!isShown(content, u"editorPanel"_s)); // the draft's panel closed with the selection
    QVERIFY(isShown(content, u"kovRow_kov_3"_s));
    QCOMPARE(model->sidebar()->activeCount(), 3);

    // Enter on the selected row opens its editor; the name is changed and Ctrl+S saves it.
    named(content, u"sidebarList"_s)->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_VERIFY(isShown(content, u"editorPanel"_s));
    QTRY_VERIFY(named(content, u"nameField"_s)->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_End);
    type(&window, u" Prime"_s);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(app->session()->kovList()->kov(u"kov_3"_s)->name, u"Scout Prime"_s);
    QCOMPARE(peer.requests().at(6).method, "PATCH");
    QCOMPARE(peer.requests().at(6).path, "/v1/kovs/kov_3");
    QTRY_VERIFY(!isShown(content, u"editorPanel"_s));
    QCOMPARE(named(content, u"selectedTitle"_s)->property("text").toString(), u"Scout Prime"_s);

    // Archive… asks first; its confirm button archives.
    QMetaObject::invokeMethod(named(content, u"kovMenuButton"_s), "clicked");
    QTRY_VERIFY(isShown(content, u"archiveKovEntry"_s));
    QCOMPARE(named(content, u"archiveKovEntry"_s)->property("text").toString(), u"Archive"_s);
    QCOMPARE(named(content, u"deleteKovEntry"_s)->property("text").toString(), u"Delete Permanently"_s);
    QMetaObject::invokeMethod(named(content, u"archiveKovEntry"_s), "triggered");
    QTRY_VERIFY(isShown(content, u"dialogConfirm"_s));
    QCOMPARE(named(content, u"dialogMessage"_s)->property("text").toString(),
             u"Scout Prime will stop accepting new messages. You can restore it later."_s);
    QMetaObject::invokeMethod(named(content, u"dialogConfirm"_s), "clicked");
    QTRY_VERIFY(app->session()->kovList()->kov(u"kov_3"_s)->isArchived());
    QCOMPARE(peer.requests().at(7).method, "DELETE");
    QCOMPARE(peer.requests().at(7).target, "/v1/kovs/kov_3");
    QTRY_COMPARE(peer.requests().size(), 10);
    QVERIFY(!isShown(content, u"dialogConfirm"_s));
    QTRY_COMPARE(model->sidebar()->selectedKovId(), QString()); // archived Kovs are hidden
    QCOMPARE(model->sidebar()->activeCount(), 2);

    // The archived Kovs shown, the archived one is reachable and restored.
    QMetaObject::invokeMethod(named(content, u"archivedToggle"_s), "clicked");
    QTRY_VERIFY(isShown(content, u"kovRow_kov_3"_s));
    model->sidebar()->select(u"kov_3"_s);
    QTRY_VERIFY(isShown(content, u"archivedBanner"_s));
    QMetaObject::invokeMethod(named(content, u"kovMenuButton"_s), "clicked");
    QTRY_VERIFY(isShown(content, u"restoreKovEntry"_s));
    QMetaObject::invokeMethod(named(content, u"restoreKovEntry"_s), "triggered");
    QTRY_VERIFY(!app->session()->kovList()->kov(u"kov_3"_s)->isArchived());
    QCOMPARE(peer.requests().at(10).path, "/v1/kovs/kov_3/restore");
    QCOMPARE(model->sidebar()->selectedKovId(), u"kov_3"_s);
    // The restored Kov moved up among the active ones: the highlight went with it.
    QTRY_COMPARE(highlightedRows(content), QStringList{u"kovRow_kov_3"_s});

    // Delete… asks first; Escape dismisses, the second time it deletes for good.
    QMetaObject::invokeMethod(named(content, u"kovMenuButton"_s), "clicked");
    QTRY_VERIFY(isShown(content, u"deleteKovEntry"_s));
    QMetaObject::invokeMethod(named(content, u"deleteKovEntry"_s), "triggered");
    QTRY_VERIFY(isShown(content, u"dialogConfirm"_s));
    QCOMPARE(named(content, u"dialogConfirm"_s)->property("text").toString(), u"Delete Permanently"_s);
    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_VERIFY(!model->editorFlow()->hasPendingAction());
    QCOMPARE(peer.requests().size(), 11);
    model->editorFlow()->requestDelete(u"kov_3"_s);
    QTRY_VERIFY(isShown(content, u"dialogConfirm"_s));
    QMetaObject::invokeMethod(named(content, u"dialogConfirm"_s), "clicked");
    QTRY_VERIFY(!app->session()->kovList()->kov(u"kov_3"_s));
    QCOMPARE(peer.requests().at(11).target, "/v1/kovs/kov_3?permanent=true");
    QTRY_COMPARE(peer.requests().size(), 13);
    QTRY_COMPARE(model->sidebar()->selectedKovId(), QString());
    QVERIFY(isShown(content, u"emptyState"_s));

    // Ctrl+, opens the settings, which load the account's methods; Escape closes them.
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(isShown(content, u"settingsPanel"_s));
    QVERIFY(isShown(content, u"notificationsSection"_s));
    QVERIFY(!named(content, u"notificationsSwitch"_s)->isEnabled());
    QTRY_VERIFY(app->session()->signInMethods()->methods().size() == 2);
    // Once the account's sign-in methods are known, the footer names the account by them.
    QTRY_COMPARE(named(content, u"accountButton"_s)->property("text").toString(), u"ada@example.com"_s);
    QCOMPARE(peer.requests().at(13).path, "/v1/me");
    // The settings load the daily spend ceiling as well.
    QTRY_COMPARE(peer.requests().size(), 16);
    QVERIFY(std::any_of(peer.requests().cbegin() + 13, peer.requests().cend(),
                        [](const auto &request) { return request.path == "/v1/me/budget"; }));
    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_VERIFY(!named(content, u"settingsPanel"_s));

    // The account menu's Sign Out: the sign-in screen comes back.
    main->setProperty("keyringNoticeDismissed", true);
    QMetaObject::invokeMethod(main, "openAccountMenu");
    QTRY_VERIFY(isShown(content, u"signOutEntry"_s));
    QVERIFY(isShown(content, u"activityEntry"_s));
    QCOMPARE(named(content, u"activityEntry"_s)->property("symbol").toString(), u"bell"_s);
    QCOMPARE(named(content, u"filesEntry"_s)->property("symbol").toString(), u"folder"_s);
    QCOMPARE(named(content, u"usageEntry"_s)->property("symbol").toString(), u"chart.bar"_s);
    QMetaObject::invokeMethod(named(content, u"signOutEntry"_s), "triggered");
    QTRY_COMPARE(app->auth()->stateKind(), AuthState::Kind::signedOut);
    QCOMPARE(peer.requests().at(16).path, "/v1/devices/inst_test");
    QCOMPARE(peer.requests().at(17).path, "/v1/auth/logout");
    QTRY_VERIFY(isShown(content, u"signInView"_s));
    QTRY_COMPARE(peer.requests().size(), 19);
    QCOMPARE(window.title(), u"Kovs"_s); // no count without the main view

    shown.root.reset();
    Theme::provideInstance(nullptr);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    app.reset();
    kov::test::drainEventLoop();
}

} // namespace tst_mainwindowflow

KOVS_TEST_MAIN(tst_mainwindowflow::TestMainWindowFlow);

#include "tst_mainwindowflow.moc"
