// The window the user gets (shippedwindow.h): quitting it wherever the keys are, and its sidebar after a save.

#include "app/accountsession.h"
#include "app/appmodel.h"
#include "app/koveditormodel.h"
#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "conversation/replytextitem.h"
#include "main/koveditorflow.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "quicktest.h"
#include "records/queue.h"
#include "shell/panelrouter.h"
#include "shippedwindow.h"
#include "storage/accountcache.h"
#include "windowfixture.h"

#include "../kovkit/app/appfixture.h"
#include "../kovkit/conversation/conversationfixture.h"
#include "testmain.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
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

} // namespace kov::tst_shippedwindow

KOVS_TEST_MAIN(kov::tst_shippedwindow::TestShippedWindow);

#include "tst_shippedwindow.moc"
