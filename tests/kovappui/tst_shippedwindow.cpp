// The window the user gets (shippedwindow.h): quitting it wherever the keys are, its sidebar after a save, the
// app ending with its window, a panel's title where Back is not, a click on a check box half shown at a
// panel's foot, and quitting with a Kov's work under way, which leaves no task behind.

#include "app/accountsession.h"
#include "app/appmodel.h"
#include "app/instancechannel.h"
#include "app/koveditormodel.h"
#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "conversation/conversationmodel.h"
#include "conversation/replytextitem.h"
#include "core/taskscope.h"
#include "main/koveditorflow.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "main/windowwatch.h"
#include "modelchoice/displaypreferences.h"
#include "quicktest.h"
#include "records/queue.h"
#include "shell/inspectorpanel.h"
#include "shell/panelrouter.h"
#include "shippedwindow.h"
#include "storage/accountcache.h"
#include "theme/theme.h"
#include "windowfixture.h"

#include "../kovkit/app/appfixture.h"
#include "../kovkit/conversation/conversationfixture.h"
#include "testmain.h"

#include <QAbstractEventDispatcher>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

namespace kov::tst_shippedwindow {

using namespace Qt::StringLiterals;
using kov::test::isComposer;
using kov::test::named;
using kov::test::ShippedWindow;

namespace {

bool isInside(const QQuickItem *item, const QQuickItem *root)
{
    while (item && item != root)
        item = item->parentItem();
    return item && item == root;
}

void typeText(QWindow *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

// The reply's text shown in the window.
ReplyTextItem *replyText(QQuickItem *root)
{
    for (QQuickItem *item : test::visibleNamed(root, u"messageText"_s))
        if (auto *text = qobject_cast<ReplyTextItem *>(item))
            return text;
    return nullptr;
}

QDateTime day(int number)
{
    return QDateTime(QDate(2026, 3, number), QTime(9, 0), Qt::UTC);
}

Approval pendingApproval(const QString &id, const QString &kovId)
{
    Approval approval = Coding::decodeBytes<Approval>(test::fixtureBytes(u"records/approval-minimal.json"_s));
    approval.id = id;
    approval.kovId = kovId;
    approval.status = ApprovalStatus::pending;
    approval.expiresAt = QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC); // ahead of any clock
    return approval;
}

// What the X server says when a window is destroyed (DestroyNotify, as XCB hands it to the native event
// filters): the event's type, then at byte 8 the window's id. `sent` marks one another client sent.
void destroyedNote(WId window, bool sent = false)
{
    QByteArray event(32, '\0');
    event[0] = char(sent ? 17 | 0x80 : 17);
    const quint32 id = quint32(window);
    std::memcpy(event.data() + 8, &id, sizeof id);
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", event.data(), &result);
}

// How the user leaves a Kov's panel shown over an account panel.
enum class Leave { back, newGroup, anotherKov };

// What happens to the shown window.
enum class Fate { destroyedFromOutside, closed, otherWindowDestroyed, destroyNoteSentByAClient, minimised };

// Where the keys are when the user quits.
enum class Keys { composer, sidebar, settingsPanel, kovEditor, replyText };
// How the user quits.
enum class Quit { ctrlQ, closeWindow };

} // namespace

class TestShippedWindow : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private slots:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }

    void quitsWhereverTheKeysAre_data();
    void quitsWhereverTheKeysAre();
    void aRowOpensTheKovItShowsAfterASave();
    void endsWithItsWindow_data();
    void endsWithItsWindow();
    void aPanelsTitleStandsWhereItsBackIsNot_data();
    void aPanelsTitleStandsWhereItsBackIsNot();
    void aCheckBoxHalfShownAtAPanelsFootTakesAClick();
    // Last: nothing turns the event loop after its quit.
    void quitsWithAKovsWorkUnderWayLeavingNoTaskBehind();
};

void TestShippedWindow::quitsWhereverTheKeysAre_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<Quit>("quit");

    for (const auto &[name, keys] :
         {std::pair("composer", Keys::composer), std::pair("sidebar", Keys::sidebar),
          std::pair("settings panel", Keys::settingsPanel), std::pair("Kov editor", Keys::kovEditor),
          std::pair("a reply's text", Keys::replyText)}) {
        QTest::addRow("%s, Ctrl+Q", name) << keys << Quit::ctrlQ;
        QTest::addRow("%s, window closed", name) << keys << Quit::closeWindow;
    }
}

// Ctrl+Q, or closing the window, ends the app cleanly wherever the keys are, and what the app writes as it ends
// is written: the words typed in the composer are the conversation's draft at the next start.
void TestShippedWindow::quitsWhereverTheKeysAre()
{
    QFETCH(Keys, keys);
    QFETCH(Quit, quit);

    ShippedWindow w;
    const Kov scout = test::kovRecord(u"kov_1"_s, u"Scout"_s);
    QList<Message> history{test::message(u"q1"_s, 1, MessageRole::user, u"How are the figures?"_s),
                           test::message(u"a1"_s, 2, MessageRole::assistant,
                                         u"They rose by **three** percent this week."_s, MessageStatus::complete,
                                         u"run_1"_s)};
    for (Message &message : history)
        message.conversationId = scout.conversationId;
    Snapshot opened = test::snapshot(2, history);
    opened.conversation.id = scout.conversationId;
    opened.conversation.kovId = scout.id;
    w.app.api->answer(u"snapshot"_s, opened);
    w.open({scout});
    if (QTest::currentTestFailed())
        return;
    test::click(w.window, named(w.window->contentItem(), u"kovRow_kov_1"_s));
    QTRY_VERIFY(isComposer(w.focused()));
    typeText(w.window, u"Half a thought"_s);

    switch (keys) {
    case Keys::composer: break;
    case Keys::sidebar: {
        QQuickItem *list = named(w.window->contentItem(), u"sidebarList"_s);
        list->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasActiveFocus());
        break;
    }
    case Keys::settingsPanel:
        w.panels->showSettings();
        QTRY_VERIFY(isInside(w.focused(), named(w.window->contentItem(), u"panelHost"_s)));
        break;
    case Keys::replyText: {
        // A click in the reply's words: the keys are in its text.
        ReplyTextItem *reply = nullptr;
        QTRY_VERIFY((reply = replyText(w.window->contentItem())));
        w.window->grabWindow();
        QTest::mouseClick(w.window, Qt::LeftButton, {}, reply->mapToScene(QPointF(12, reply->height() / 2)).toPoint());
        QTRY_COMPARE(w.focused(), reply);
        break;
    }
    case Keys::kovEditor: {
        w.model->editorFlow()->editKov(scout.id);
        QTRY_VERIFY(named(w.window->contentItem(), u"nameField"_s));
        QQuickItem *name = named(w.window->contentItem(), u"nameField"_s);
        name->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(isInside(w.focused(), name));
        typeText(w.window, u" Prime"_s);
        break;
    }
    }
    const QString account = w.app.app->session()->cache().accountId();

    switch (quit) {
    case Quit::ctrlQ: {
        QSignalSpy quitting(&w.engine, &QQmlEngine::quit);
        QTest::keyClick(w.window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quitting.size(), 1);
        break;
    }
    case Quit::closeWindow:
        w.window->close();
        QVERIFY(!w.window->isVisible());
        break;
    }
    // The event loop ended in the same turn as the key: nothing else ran before the window goes.
    w.takeDown();

    QCOMPARE(AccountCache(account, w.app.cache).draft(scout.conversationId), u"Half a thought"_s);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A Kov saved from its editor moves to the top of the Kov list; each row of the sidebar then names the Kov the
// list has there, shows that Kov's waiting approvals, and opens it when clicked.
void TestShippedWindow::aRowOpensTheKovItShowsAfterASave()
{
    ShippedWindow w;
    QList<Kov> kovs;
    for (const auto &[id, name, number] :
         {std::tuple(u"c"_s, u"Gamma"_s, 3), std::tuple(u"b"_s, u"Beta"_s, 2), std::tuple(u"a"_s, u"Alpha"_s, 1)}) {
        Kov kov = test::kovRecord(id, name);
        kov.updatedAt = day(number);
        kovs.append(kov);
        w.app.api->answer(u"snapshot"_s, Snapshot{});
    }
    w.open(kovs);
    if (QTest::currentTestFailed())
        return;

    w.model->editorFlow()->editKov(u"a"_s);
    QTRY_VERIFY(w.model->editorFlow()->currentEditor());
    w.model->editorFlow()->currentEditor()->setInstructions(u"Answer in French."_s);
    Kov saved = kovs.constLast();
    saved.instructions = u"Answer in French."_s;
    saved.updatedAt = day(4);
    w.app.api->answer(u"updateKov"_s, saved);
    w.model->editorFlow()->saveEditor();
    KovListModel *list = w.app.app->session()->kovList();
    QTRY_COMPARE(list->kovs().constFirst().id, u"a"_s);
    w.model->editorFlow()->closeEditor();
    w.app.app->session()->connections()->approvals()->apply(pendingApproval(u"p1"_s, u"a"_s), false);

    const QStringList order{u"a"_s, u"c"_s, u"b"_s};
    QStringList listed;
    for (const Kov &kov : list->kovs())
        listed.append(kov.id);
    QCOMPARE(listed, order);

    // Drawn, so that every row stands where the view placed it.
    w.window->grabWindow();
    QQuickItem *sidebarList = named(w.window->contentItem(), u"sidebarList"_s);
    auto *content = sidebarList->property("contentItem").value<QQuickItem *>();
    QList<QQuickItem *> rows;
    for (QQuickItem *item : content->childItems())
        if (item->objectName().startsWith(u"kovRow_"_s))
            rows.append(item);
    std::sort(rows.begin(), rows.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->y() < b->y(); });
    QCOMPARE(rows.size(), order.size());
    for (int row = 0; row < int(rows.size()); ++row) {
        const Kov kov = *list->kov(order.at(row));
        QQuickItem *drawn = rows.at(row);
        QCOMPARE(drawn->property("name").toString(), kov.name);
        QCOMPARE(drawn->property("pendingApprovals").toInt(), kov.id == u"a"_s ? 1 : 0);
        test::click(w.window, drawn);
        QCOMPARE(w.model->sidebar()->selectedKovId(), kov.id);
    }
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestShippedWindow::endsWithItsWindow_data()
{
    QTest::addColumn<Fate>("fate");
    QTest::addColumn<bool>("gone");
    QTest::newRow("destroyed from outside") << Fate::destroyedFromOutside << true;
    QTest::newRow("closed") << Fate::closed << true;
    QTest::newRow("another window destroyed") << Fate::otherWindowDestroyed << false;
    QTest::newRow("a client's made-up note") << Fate::destroyNoteSentByAClient << false;
    QTest::newRow("minimised") << Fate::minimised << false;
}

// The app ends with its window, also one destroyed from outside (`xdotool windowclose`), of which Qt hears
// only through the X server's note; and a later launch is handed to the running app only while its window
// is there, so that it never ends showing nothing.
void TestShippedWindow::endsWithItsWindow()
{
    QFETCH(Fate, fate);
    QFETCH(bool, gone);

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString socket = runtime.filePath(u"kovs.socket"_s);
    ShippedWindow w;
    w.app.api->answer(u"snapshot"_s, Snapshot{});
    w.open({test::kovRecord(u"kov_1"_s, u"Scout"_s)});
    if (QTest::currentTestFailed())
        return;
    // As main.cpp has it: the channel listens before the window is made, the watch starts with the window.
    InstanceChannel instances(socket);
    QVERIFY(instances.listen());
    int quits = 0;
    const WindowWatch watch(w.window, &instances, [&quits] { ++quits; });
    QSignalSpy activations(&instances, &InstanceChannel::activationRequested);

    switch (fate) {
    case Fate::destroyedFromOutside: destroyedNote(w.window->winId()); break;
    case Fate::closed: w.window->close(); break;
    case Fate::otherWindowDestroyed: destroyedNote(w.window->winId() + 1); break;
    case Fate::destroyNoteSentByAClient: destroyedNote(w.window->winId(), true); break;
    case Fate::minimised: w.window->showMinimized(); break;
    }
    QCoreApplication::processEvents();

    QCOMPARE(quits, gone ? 1 : 0);
    QCOMPARE(watch.isGone(), gone);
    // A later launch: handed over while the window is there; otherwise it starts on its own.
    InstanceChannel later(socket);
    QCOMPARE(later.forwardToRunning({}), !gone);
    if (gone) {
        QVERIFY(later.listen());
    } else {
        QTRY_COMPARE(activations.size(), 1);
    }
    QCOMPARE(quits, gone ? 1 : 0);
}

void TestShippedWindow::aPanelsTitleStandsWhereItsBackIsNot_data()
{
    QTest::addColumn<Leave>("leave");
    QTest::newRow("Back") << Leave::back;
    QTest::newRow("New group") << Leave::newGroup;
    QTest::newRow("another Kov") << Leave::anotherKov;
}

// A panel left as the top one when a Kov's panel over it goes has no Back, and its title stands where a panel
// without Back has it: also when New group took the main area as the Kov's panel went, where the header kept
// Back's room and the title stood some 60 pixels in.
void TestShippedWindow::aPanelsTitleStandsWhereItsBackIsNot()
{
    QFETCH(Leave, leave);
    ShippedWindow w;
    w.app.api->answer(u"snapshot"_s, Snapshot{});
    w.open({test::kovRecord(u"kov_1"_s, u"Scout"_s), test::kovRecord(u"kov_2"_s, u"Atlas"_s)});
    if (QTest::currentTestFailed())
        return;
    QQuickItem *content = w.window->contentItem();
    test::click(w.window, named(content, u"kovRow_kov_1"_s));
    QTRY_COMPARE(w.model->sidebar()->selectedKovId(), u"kov_1"_s);
    QQuickItem *host = named(content, u"panelHost"_s);
    QQuickItem *back = named(host, u"panelBack"_s);
    const auto titleLeft = [&w, host](const QString &title) {
        w.window->grabWindow();
        QQuickItem *shown = test::showing(host, title);
        return shown ? shown->mapToItem(host, QPointF(0, 0)).x() : -1.0;
    };
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::Activity));
    QTRY_VERIFY(host->isVisible());
    const QString activity = w.panels->currentTitle();
    const qreal alone = titleLeft(activity);
    QVERIFY(alone > 0);
    w.panels->push(InspectorPanel::make(InspectorPanel::Kind::Routines, {.kovId = u"kov_1"_s}));
    QTRY_VERIFY(back->isVisible());
    QVERIFY(titleLeft(w.panels->currentTitle()) > alone);

    switch (leave) {
    case Leave::back: test::click(w.window, back); break;
    case Leave::newGroup: {
        QMetaObject::invokeMethod(named(content, u"mainView"_s), "openCreateMenu");
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = named(content, u"newGroupEntry"_s)) && entry->isVisible());
        QMetaObject::invokeMethod(entry, "triggered");
        QTRY_VERIFY(named(content, u"newGroupView"_s));
        break;
    }
    case Leave::anotherKov: test::click(w.window, named(content, u"kovRow_kov_2"_s)); break;
    }
    QTRY_COMPARE(w.panels->currentTitle(), activity);
    QVERIFY(!back->isVisible());
    QCOMPARE(titleLeft(activity), alone);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A check box half shown at the foot of a panel scrolled that far, clicked with the mouse where it shows, ends
// checked: the keys it takes with the press bring nothing into view, which would move it from under the pointer
// before the release, and the click would be lost.
void TestShippedWindow::aCheckBoxHalfShownAtAPanelsFootTakesAClick()
{
    ShippedWindow w;
    w.app.api->answer(u"snapshot"_s, Snapshot{});
    w.open({test::kovRecord(u"kov_1"_s, u"Scout"_s)});
    if (QTest::currentTestFailed())
        return;
    w.window->resize(1240, int(Theme::windowMinHeight()));
    QTRY_COMPARE(w.window->height(), int(Theme::windowMinHeight()));
    // The account's sign-in methods, enough of them that the display choice under them starts below the
    // panel's foot; the first one's control has the keys.
    MeResponse account = Coding::decodeBytes<MeResponse>(test::fixtureBytes(u"records/me.json"_s));
    for (int passkey = 3; passkey <= 8; ++passkey) {
        SignInMethod method = account.signInMethods.constLast();
        method.id = u"sim_%1"_s.arg(passkey);
        method.label = u"Laptop %1"_s.arg(passkey);
        account.signInMethods.append(method);
    }
    w.app.api->answer(u"me"_s, account);
    w.app.api->answer(u"authConfig"_s,
                      Coding::decodeBytes<AuthConfig>(test::fixtureBytes(u"records/auth-config-full.json"_s)));
    w.panels->showSettings();
    QQuickItem *host = named(w.window->contentItem(), u"panelHost"_s);
    QQuickItem *box = nullptr;
    QTRY_VERIFY((box = named(host, u"showModelOnReplies"_s)) && box->isVisible());
    QTRY_VERIFY(test::showing(host, u"Laptop 8"_s));
    QTRY_VERIFY(isInside(w.focused(), host) && w.focused() != box);
    const bool before = box->property("checked").toBool();
    // The panel's page scrolled until the box stands half under its foot.
    QQuickItem *page = box->parentItem();
    while (page && !page->inherits("QQuickFlickable"))
        page = page->parentItem();
    QVERIFY(page);
    QTRY_VERIFY(page->mapToScene(QPointF(0, page->height())).y() <= w.window->height());
    const qreal foot = page->mapToScene(QPointF(0, page->height())).y();
    const auto boxTop = [&] { return box->mapToScene(QPointF(0, 0)).y(); };
    // Scrolled again as the page settles, until the box's middle stands at the foot.
    for (int step = 0; step < 5 && std::abs(boxTop() + box->height() / 2 - foot) >= 1; ++step) {
        page->setProperty("contentY", page->property("contentY").toReal() + boxTop() + box->height() / 2 - foot);
        w.window->grabWindow();
    }
    const QPointF shown = box->mapToScene(QPointF(box->height() / 2, box->height() / 4));
    QVERIFY2(shown.y() < foot && boxTop() + box->height() > foot,
             qPrintable(u"the box at %1 for a foot at %2"_s.arg(boxTop()).arg(foot)));

    QTest::mouseClick(w.window, Qt::LeftButton, {}, shown.toPoint());
    QTRY_COMPARE(box->property("checked").toBool(), !before);
    QCOMPARE(w.app.app->display()->showModelOnReplies(), !before);
    QCOMPARE(w.focused(), box);
}

// The app quits with a Kov shown whose conversation listens to its live events and waits for the service to take
// a message: every task the app's end cancelled has ended once it is over. Run last, so that nothing turns the
// event loop after the quit, as nothing does after main.cpp's: a coroutine left suspended would still hold its
// frame when the process ends, where the sanitized run's leak check reports it.
void TestShippedWindow::quitsWithAKovsWorkUnderWayLeavingNoTaskBehind()
{
    ShippedWindow w;
    const Kov scout = test::kovRecord(u"kov_1"_s, u"Scout"_s);
    Snapshot opened = test::snapshot(0, {});
    opened.conversation.id = scout.conversationId;
    opened.conversation.kovId = scout.id;
    w.app.api->answer(u"snapshot"_s, opened);
    w.app.api->answer(u"snapshot"_s, opened);
    w.open({scout});
    if (QTest::currentTestFailed())
        return;
    test::click(w.window, named(w.window->contentItem(), u"kovRow_kov_1"_s));
    ConversationModel *conversation =
        w.app.app->session()->kovs()->conversation(*w.app.app->session()->kovList()->kov(scout.id));
    QTRY_COMPARE(conversation->connection(), ConnectionState::connected);
    QTRY_VERIFY(isComposer(w.focused()));
    w.app.api->hold(u"submit"_s);
    typeText(w.window, u"Plan the week"_s);
    QTest::keyClick(w.window, Qt::Key_Return);
    QTRY_COMPARE(w.app.api->callCount(u"submit"_s), 1);
    QVERIFY(conversation->isSending());
    QVERIFY(TaskScope::unfinished() > 0);

    QSignalSpy quitting(&w.engine, &QQmlEngine::quit);
    QTest::keyClick(w.window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(quitting.size(), 1);
    w.takeDown();
    QCOMPARE(TaskScope::unfinished(), 0);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

} // namespace kov::tst_shippedwindow

KOVS_TEST_MAIN(kov::tst_shippedwindow::TestShippedWindow);

#include "tst_shippedwindow.moc"
