// The transcript's list in a window: it opens at the newest end, counts as seen only the rows on screen
// (not those made ahead of scrolling), keeps still while older messages are put on top, follows a growing
// last reply, and brings the "New messages" divider's message to the top.

#include "conversation/conversationscreen.h"
#include "conversation/transcriptreadtracker.h"
#include "quicktest.h"
#include "theme/theme.h"

#include "../kovkit/conversation/conversationharness.h"
#include "testmain.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace tst_transcriptview {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

QList<Message> replies(int first, int count, std::optional<MessageReadState> read = std::nullopt)
{
    QList<Message> rows;
    for (int i = first; i < first + count; ++i) {
        Message m = message(u"m%1"_s.arg(i), i, MessageRole::assistant, u"Reply number %1"_s.arg(i));
        m.readState = read;
        rows.append(m);
    }
    return rows;
}

// The transcript of one conversation model in an active window 400 by 300.
struct Shown
{
    ConversationScreen screen;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> created;
    QQuickItem *list = nullptr;

    explicit Shown(ConversationModel &model, const Kov &kov)
    {
        screen.setKov(kov);
        screen.setConversation(&model);
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        component.setData("import Kovs\nTranscriptView {}", QUrl(u"qrc:/test/Transcript.qml"_s));
        created.reset(component.createWithInitialProperties({{u"screen"_s, QVariant::fromValue(&screen)}}));
        if (!created)
            qWarning() << component.errorString();
        list = qobject_cast<QQuickItem *>(created.get());
        list->setParentItem(window.contentItem());
        list->setSize(QSizeF(400, 300));
        window.resize(400, 300);
        window.show();
        window.requestActivate();
    }

    double contentY() const { return list->property("contentY").toDouble(); }
    bool atEnd() const { return list->property("atYEnd").toBool(); }
    QQuickItem *content() const { return list->property("contentItem").value<QQuickItem *>(); }
    TranscriptReadTracker *tracker() const { return list->findChild<TranscriptReadTracker *>(); }

    // The rows made now, by message id.
    QHash<QString, QQuickItem *> rows() const
    {
        QHash<QString, QQuickItem *> made;
        for (QQuickItem *row : content()->childItems()) {
            const QString id = row->property("messageId").toString();
            if (!id.isEmpty())
                made.insert(id, row);
        }
        return made;
    }
    // The rows whose rectangle overlaps the list's own.
    QSet<QString> onScreen() const
    {
        QSet<QString> ids;
        const QRectF viewport(0, 0, list->width(), list->height());
        const QHash<QString, QQuickItem *> made = rows();
        for (auto it = made.cbegin(); it != made.cend(); ++it) {
            QQuickItem *row = it.value();
            if (row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height())).intersects(viewport))
                ids.insert(it.key());
        }
        return ids;
    }
    double topOf(const QString &id) const { return rows().value(id)->mapToItem(list, QPointF(0, 0)).y(); }
};

} // namespace

class TestTranscriptView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QmlProblems::install();
        QQuickStyle::setStyle(u"Basic"_s);
        Theme::provideInstance(&m_theme);
    }
    void cleanupTestCase() { QmlProblems::uninstall(); }
    void cleanup()
    {
        const QStringList problems = std::exchange(QmlProblems::list(), {});
        QCOMPARE(problems, QStringList());
    }

    void opensAtTheEndAndCountsOnlyWhatIsOnScreen()
    {
        ConversationHarness f;
        ConversationModel &model = f.make(replies(1, 50));
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());
        QTRY_VERIFY(shown.rows().contains(u"m50"_s));

        // What is on screen counts.
        QTRY_COMPARE(shown.tracker()->seen(), shown.onScreen());
        QVERIFY(shown.tracker()->seen().contains(u"m50"_s));

        // Scrolled up a little, the newest rows stay made under the view, and do not count.
        scrollTranscript(shown.list, -200);
        QTRY_COMPARE(shown.tracker()->seen(), shown.onScreen());
        QVERIFY(shown.rows().contains(u"m50"_s));
        QVERIFY(!shown.tracker()->seen().contains(u"m50"_s));

        // Scrolled to the top, the rows there count and the newest no longer do.
        QMetaObject::invokeMethod(shown.list, "showStart");
        QTRY_VERIFY(shown.tracker()->seen().contains(u"m1"_s));
        QCOMPARE(shown.tracker()->seen(), shown.onScreen());
        QVERIFY(!shown.tracker()->seen().contains(u"m50"_s));

        // Another window takes the keyboard: nothing counts while this one is not active.
        QQuickWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(shown.tracker()->seen().isEmpty());
    }

    // The keyboard scrolls it: Home, End, Page Up and Down, the arrows.
    void keysScroll()
    {
        ConversationHarness f;
        ConversationModel &model = f.make(replies(1, 50));
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());
        shown.list->forceActiveFocus();
        QTest::keyClick(&shown.window, Qt::Key_Home);
        QTRY_VERIFY(shown.list->property("atYBeginning").toBool());
        const double top = shown.contentY();
        QTest::keyClick(&shown.window, Qt::Key_Down);
        QVERIFY(shown.contentY() > top);
        QTest::keyClick(&shown.window, Qt::Key_Up);
        QCOMPARE(shown.contentY(), top);
        QTest::keyClick(&shown.window, Qt::Key_PageDown);
        QCOMPARE(shown.contentY(), top + 300);
        QTest::keyClick(&shown.window, Qt::Key_End);
        QTRY_VERIFY(shown.atEnd());
    }

    // Rows scrolled far out of view keep nothing made for their delegates: once the view settles, the
    // transcript holds block lists only for the rows the view still has made.
    void rowsOutOfViewLetGoOfTheirBlocks()
    {
        ConversationHarness f;
        ConversationModel &model = f.make(replies(1, 50));
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());
        // The rows drawn on the way each made a list; those left behind for a while may go before the top is
        // reached (a slow machine scrolls for seconds).
        QSet<QString> drawn;
        while (!shown.list->property("atYBeginning").toBool()) {
            scrollTranscript(shown.list, -150);
            QTest::qWait(1);
            const QHash<QString, QQuickItem *> made = shown.rows();
            for (auto it = made.cbegin(); it != made.cend(); ++it)
                if (it.value()->property("blocks").value<QObject *>())
                    drawn.insert(it.key());
        }
        QVERIFY(drawn.size() > 40);
        QMetaObject::invokeMethod(shown.list, "showEnd");
        QTRY_VERIFY(shown.atEnd());
        QTRY_VERIFY_WITH_TIMEOUT(model.transcript()->madeBlockLists() <= shown.rows().size(),
                                 10 * TranscriptModel::sweepInterval);
        // What the view shows still draws from its lists, and a row scrolled back in gets one anew.
        QVERIFY(shown.onScreen().contains(u"m50"_s));
        QTest::qWait(3 * TranscriptModel::sweepInterval);
        const QHash<QString, QQuickItem *> made = shown.rows();
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            QVERIFY2(it.value()->property("blocks").value<QObject *>() == model.transcript()->blocks(it.key()),
                     qPrintable(it.key()));
        QTest::keyClick(&shown.window, Qt::Key_Home);
        QTRY_VERIFY(shown.onScreen().contains(u"m1"_s));
        QVERIFY(model.transcript()->blocks(u"m1"_s));
        QCOMPARE(shown.rows().value(u"m1"_s)->property("blocks").value<QObject *>(),
                 model.transcript()->blocks(u"m1"_s));
    }

    // Tab goes from the list to "Load earlier messages", then to each row's text and buttons in order, bringing
    // each into view; Return, Enter or Space works the focused button.
    void theKeyboardReachesTheRows_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void theKeyboardReachesTheRows()
    {
        QFETCH(int, key);
        ConversationHarness f;
        ConversationModel &model = f.make(replies(51, 50));
        f.install(snapshot(100, replies(51, 50)));
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());
        shown.list->forceActiveFocus();
        QTest::keyClick(&shown.window, Qt::Key_Home);
        QTRY_VERIFY(shown.list->property("atYBeginning").toBool());

        QTest::keyClick(&shown.window, Qt::Key_Tab);
        QQuickItem *loadEarlier = shown.window.activeFocusItem();
        QCOMPARE(loadEarlier->objectName(), u"loadEarlierButton"_s);
        // Each reply's text, where the keys select, then its Copy.
        for (int reply = 51; reply <= 58; ++reply) {
            for (const bool copy : {false, true}) {
                QTest::keyClick(&shown.window, Qt::Key_Tab);
                QQuickItem *focused = shown.window.activeFocusItem();
                QString id;
                for (QQuickItem *item = focused; item && id.isEmpty(); item = item->parentItem())
                    id = item->property("messageId").toString();
                QCOMPARE(id, u"m%1"_s.arg(reply));
                if (copy)
                    QCOMPARE(focused->property("text").toString(), u"Copy"_s);
                else
                    QCOMPARE(focused->objectName(), u"messageText"_s);
                const QRectF place =
                    focused->mapRectToItem(shown.list, QRectF(0, 0, focused->width(), focused->height()));
                QVERIFY2(place.top() >= 0 && place.bottom() <= shown.list->height(), qPrintable(id));
            }
        }
        QSignalSpy copies(shown.window.activeFocusItem(), SIGNAL(clicked()));
        QTest::keyClick(&shown.window, Qt::Key(key));
        QCOMPARE(copies.size(), 1);

        MessagesPage page;
        page.messages = replies(1, 50);
        f.api->answer(u"messages"_s, page);
        loadEarlier->forceActiveFocus();
        QTest::keyClick(&shown.window, Qt::Key(key));
        QTRY_COMPARE(f.api->callCount(u"messages"_s), 1);
    }

    // The list makes the newest rows first, under the ones it makes later: the rows it holds are put in their
    // order on screen, top to bottom, which is the order Tab walks them in; so too after a move up makes more.
    void theRowsStandInTheirOrderOnScreen()
    {
        ConversationHarness f;
        ConversationModel &model = f.make(replies(1, 60));
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());
        const auto inOrder = [&shown] {
            QList<QQuickItem *> made;
            for (QQuickItem *row : shown.content()->childItems())
                if (row->isVisible() && !row->property("messageId").toString().isEmpty())
                    made.append(row);
            const bool sorted = std::is_sorted(made.cbegin(), made.cend(),
                                               [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            return made.size() > 2 && sorted;
        };
        QTRY_VERIFY(inOrder());
        shown.list->forceActiveFocus();
        QTest::keyClick(&shown.window, Qt::Key_PageUp);
        QTest::keyClick(&shown.window, Qt::Key_PageUp);
        QTRY_VERIFY(!shown.atEnd());
        QTRY_VERIFY(inOrder());
    }

    // A choice in a message's menu says so, so that the screen can give the keyboard back to the text box.
    void aMenuChoiceIsReported()
    {
        ConversationHarness f;
        ConversationModel &model = f.make(replies(1, 3));
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.onScreen().contains(u"m3"_s));
        QSignalSpy choices(shown.list, SIGNAL(menuChoiceMade()));
        const QPointF middle = shown.rows().value(u"m3"_s)->mapToScene(QPointF(100, 10));
        QTest::mouseClick(&shown.window, Qt::RightButton, {}, middle.toPoint());
        QQuickItem *copy = nullptr;
        QTRY_VERIFY((copy = [&]() -> QQuickItem * {
            QList<QQuickItem *> items{shown.window.contentItem()};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                if (item->inherits("QQuickMenuItem") && item->isVisible() && item->property("text") == u"Copy"_s)
                    return item;
                items.append(item->childItems());
            }
            return nullptr;
        }()));
        QTest::mouseClick(&shown.window, Qt::LeftButton, {},
                          copy->mapToScene(QPointF(copy->width() / 2, copy->height() / 2)).toPoint());
        QTRY_COMPARE(choices.size(), 1);
    }

    void olderMessagesOnTopMoveNothing()
    {
        ConversationHarness f;
        ConversationModel &model = f.make(replies(51, 50));
        f.install(snapshot(100, replies(51, 50)));
        QVERIFY(model.hasMore());
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());
        scrollTranscript(shown.list, -120);
        QTRY_VERIFY(!shown.onScreen().isEmpty());
        const QSet<QString> before = shown.onScreen();
        const QString probe = *before.cbegin();
        const double top = shown.topOf(probe);

        MessagesPage page;
        page.messages = replies(1, 50);
        f.api->answer(u"messages"_s, page);
        runTask(model.sync()->awaitLoadOlder());
        QCOMPARE(model.store()->messages().size(), qsizetype(100));
        drainEventLoop();
        QCOMPARE(shown.onScreen(), before);
        QCOMPARE(shown.topOf(probe), top);
    }

    // A snapshot (the first load after opening, a reconnect, a reset of the stream) moves nothing: at the
    // end the view stays at the end, and a new reply it brings comes into view, as a live one does; scrolled
    // up, the rows stay where they were, a new reply or not.
    void aSnapshotKeepsThePlace_data()
    {
        QTest::addColumn<bool>("scrolledUp");
        QTest::addColumn<bool>("newReply");
        QTest::newRow("opened at the end") << false << false;
        QTest::newRow("at the end, a reply came") << false << true;
        QTest::newRow("scrolled up") << true << false;
        QTest::newRow("scrolled up, a reply came") << true << true;
    }
    void aSnapshotKeepsThePlace()
    {
        QFETCH(bool, scrolledUp);
        QFETCH(bool, newReply);
        ConversationHarness f;
        // As the cache keeps it after a restart: the newest 50 of a longer conversation.
        ConversationModel &model = f.make(replies(51, 50));
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());
        QTRY_VERIFY(shown.onScreen().contains(u"m100"_s));
        QString probe;
        double top = 0;
        if (scrolledUp) {
            scrollTranscript(shown.list, -500);
            QTRY_VERIFY(!shown.onScreen().isEmpty());
            probe = *shown.onScreen().cbegin();
            top = shown.topOf(probe);
        }

        const QString newest = newReply ? u"m101"_s : u"m100"_s;
        f.install(snapshot(newReply ? 101 : 100, replies(newReply ? 52 : 51, 50)));
        QVERIFY(model.hasMore());
        drainEventLoop();
        if (scrolledUp) {
            QVERIFY(!shown.atEnd());
            QVERIFY(shown.rows().contains(probe));
            QCOMPARE(shown.topOf(probe), top);
        } else {
            // Once the list has laid the new row out.
            QTRY_VERIFY(shown.onScreen().contains(newest));
            QVERIFY(shown.atEnd());
        }
    }

    // Switching to another long conversation shows its newest message, as does coming back.
    void switchingConversationsOpensAtTheEnd()
    {
        ConversationHarness first;
        ConversationHarness second;
        ConversationModel &one = first.make(replies(51, 50));
        ConversationModel &other = second.make(replies(201, 50));
        Shown shown(one, first.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.onScreen().contains(u"m100"_s));
        QMetaObject::invokeMethod(shown.list, "showStart");
        QTRY_VERIFY(shown.onScreen().contains(u"m51"_s));

        shown.screen.setConversation(&other);
        QTRY_VERIFY(shown.onScreen().contains(u"m250"_s));
        QVERIFY(shown.atEnd());
        second.install(snapshot(250, replies(201, 50)));
        drainEventLoop();
        QVERIFY(shown.atEnd());

        shown.screen.setConversation(&one);
        QTRY_VERIFY(shown.onScreen().contains(u"m100"_s));
        QVERIFY(shown.atEnd());
    }

    // A growing reply stays in view while the view follows the end; once the user moves up, it grows without
    // moving what they read, until End follows it again; a message the user sends brings the end back.
    void aGrowingReplyMovesTheViewOnlyAtTheEnd()
    {
        ConversationHarness f;
        Message streaming = message(u"m31"_s, 31, MessageRole::assistant, u"It"_s, MessageStatus::streaming, u"r1"_s);
        QList<Message> rows = replies(1, 30);
        rows.append(streaming);
        ConversationModel &model = f.make(rows);
        f.install(snapshot(31, rows, run(u"r1"_s, RunStatus::running)));
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());

        // At the end, a reply that grows by a line stays in view.
        qint64 sequence = 31;
        const auto grow = [&] {
            model.sync()->apply(delta(++sequence, u"m31"_s, u"\nanother line"_s));
            QTest::qWait(60);
            drainEventLoop();
        };
        grow();
        QTRY_VERIFY(shown.atEnd());

        // Moved up by the user: the reply grows, the rows shown stay where they are.
        scrollTranscript(shown.list, -200);
        QVERIFY(!shown.atEnd());
        QTRY_VERIFY(!shown.onScreen().isEmpty());
        const QString probe = *shown.onScreen().cbegin();
        const double top = shown.topOf(probe);
        for (int line = 0; line < 3; ++line)
            grow();
        QVERIFY(!shown.atEnd());
        QCOMPARE(shown.topOf(probe), top);

        // End follows it again.
        shown.list->forceActiveFocus();
        QTest::keyClick(&shown.window, Qt::Key_End);
        QTRY_VERIFY(shown.atEnd());
        grow();
        QTRY_VERIFY(shown.atEnd());

        // Up again, then the user's own message: the end.
        scrollTranscript(shown.list, -200);
        QVERIFY(!shown.atEnd());
        const qint64 sent = ++sequence;
        model.sync()->apply(
            envelope(sent, EventPayload(EventType::messageCreated, message(u"m32"_s, sent, MessageRole::user,
                                                                           u"And then?"_s, MessageStatus::complete))));
        QTRY_VERIFY(shown.onScreen().contains(u"m32"_s));
        QTRY_VERIFY(shown.atEnd());
    }

    // A row's button half shown at the foot of the view takes the keys from a press without moving the view:
    // brought into view between press and release, it would move from under the pointer and the click be lost.
    void aPressOnAHalfShownButtonMovesNothing()
    {
        ConversationHarness f;
        ConversationModel &model = f.make(replies(1, 30));
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());
        // Up a pixel at a time until a row's button stands across the view's foot.
        const QRectF view = shown.list->mapRectToScene(QRectF(0, 0, shown.list->width(), shown.list->height()));
        QQuickItem *cut = nullptr;
        for (int step = 0; step < 400 && !cut; ++step) {
            scrollTranscript(shown.list, -1);
            // A row's copy button, or any other that takes the keys.
            QList<QQuickItem *> items{shown.content()};
            while (!items.isEmpty() && !cut) {
                QQuickItem *item = items.takeFirst();
                if (!item->isVisible())
                    continue;
                items.append(item->childItems());
                if (!item->inherits("QQuickAbstractButton") || !item->activeFocusOnTab())
                    continue;
                const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                if (rect.top() < view.bottom() - 4 && rect.bottom() > view.bottom() + 4)
                    cut = item;
            }
        }
        QVERIFY(cut);
        const QRectF rect = cut->mapRectToScene(QRectF(0, 0, cut->width(), cut->height()));
        const QPoint at((rect.left() + rect.right()) / 2, (rect.top() + view.bottom()) / 2);
        const double before = shown.contentY();
        QTest::mousePress(&shown.window, Qt::LeftButton, {}, at);
        QTRY_VERIFY(cut->hasActiveFocus());
        shown.window.grabWindow();
        QCOMPARE(shown.contentY(), before);
        QTest::mouseRelease(&shown.window, Qt::LeftButton, {}, at);
        shown.window.grabWindow();
        QCOMPARE(shown.contentY(), before);
    }

    void theDividerComesToTheTop()
    {
        ConversationHarness f;
        f.unread = KovUnread(0, 20);
        QList<Message> rows = replies(1, 20, MessageReadState::read);
        rows += replies(21, 20, MessageReadState::unread);
        ConversationModel &model = f.make(rows);
        Shown shown(model, f.kov());
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTRY_VERIFY(shown.atEnd());

        model.viewDidAppear();
        f.service->fail(u"snapshot"_s, APIError::network(u"offline"_s));
        runTask(model.sync()->awaitLoad());
        QCOMPARE(model.reading()->dividerId(), std::optional<QString>(u"m21"_s));
        QTRY_VERIFY(shown.rows().contains(u"m21"_s));
        QTRY_COMPARE(shown.topOf(u"m21"_s), 0.0);

        // While it is placed, a new reply leaves the view where it is.
        const double y = shown.contentY();
        model.sync()->apply(envelope(41, EventPayload(EventType::messageCreated, replies(41, 1).constFirst())));
        drainEventLoop();
        QCOMPARE(shown.contentY(), y);
    }

private:
    Theme m_theme{nullptr};
};

} // namespace tst_transcriptview

KOVS_TEST_MAIN(tst_transcriptview::TestTranscriptView);
#include "tst_transcriptview.moc"
