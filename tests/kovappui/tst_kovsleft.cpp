// Kovs the user has opened and left, in the window the user gets: of Kovs opened one after another, the
// conversations opened last stay whole and the earlier ones are given back, losing nothing the user typed or
// sent; a long reply left while its lines were still being laid out is not laid out again once its Kov, let go
// meanwhile, is opened again; a long reply's lines are kept at the window's width alone; and a Kov of a long
// reply opened again out of the service's reach reads its cached transcript without a welcome in between.

#include "app/accountsession.h"
#include "conversation/conversationmodel.h"
#include "conversation/messagerowpresentation.h"
#include "conversation/replylines.h"
#include "conversation/replytextitem.h"
#include "readingwindow.h"

#include "testmain.h"

#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <QTimer>

namespace kov::tst_kovsleft {

using namespace Qt::StringLiterals;
using kov::test::messageOf;
using kov::test::named;
using kov::test::Reading;

namespace {

// Kovs enough that the first two opened go beyond what is kept.
QList<Kov> kovs()
{
    QList<Kov> list;
    for (int i = 1; i <= AccountSession::keptConversations + 2; ++i)
        list.append(test::kovRecord(u"kov_%1"_s.arg(i), u"Kov %1"_s.arg(i)));
    return list;
}

QList<Message> shortHistory(const Kov &kov)
{
    const QString cv = kov.conversationId;
    return {messageOf(cv, u"q1"_s, 1, MessageRole::user, u"What changed this week?"_s),
            messageOf(cv, u"a1"_s, 2, MessageRole::assistant, u"Two regions reported late; the rest held."_s)};
}

// The Kov's row clicked in the sidebar, the service answering its snapshot with `history`, until its transcript
// lists it.
QQuickItem *openKov(Reading &w, const Kov &kov, const QList<Message> &history)
{
    Snapshot opened = test::snapshot(history.constLast().sequence, history);
    opened.conversation.id = kov.conversationId;
    opened.conversation.kovId = kov.id;
    w.app.api->answer(u"snapshot"_s, opened);
    test::click(w.window, named(w.window->contentItem(), u"kovRow_"_s + kov.id));
    QQuickItem *list = nullptr;
    const bool listed = QTest::qWaitFor(
        [&] {
            list = named(w.window->contentItem(), u"transcript"_s);
            const QPointer<ConversationModel> shown = w.app.app->session()->conversations.value(kov.conversationId);
            return list && list->isVisible() && shown &&
                   list->property("conversation").value<QObject *>() == shown.data() &&
                   list->property("count").toInt() == history.size();
        },
        30000);
    if (!listed)
        return nullptr;
    w.list = list;
    return list;
}

// The window with kovs() listed, and for the first Kov's conversation a reply of a megabyte that no test has
// laid out before: the lines of a text laid out are kept for the app's life.
struct LongReply
{
    Reading w;
    const QList<Kov> all = kovs();
    QList<Message> history;

    LongReply()
    {
        w.open(all);
        history = test::seeded(all[0].conversationId, test::StandInShape::paras, 1024 * 1024);
        history.last().content += u" Said at %1."_s.arg(QDateTime::currentMSecsSinceEpoch());
    }

    // The first Kov opened, its reply laid out whole; null when it is not within the time.
    ReplyTextItem *openWhole()
    {
        if (!openKov(w, all[0], history))
            return nullptr;
        w.settle();
        ReplyTextItem *text = nullptr;
        const bool whole =
            QTest::qWaitFor([&] { return (text = w.reply(u"r1"_s)) && text->lines().isComplete(); }, 30000);
        return whole ? text : nullptr;
    }

    // The other Kovs opened one after another, until the first one's conversation is let go.
    void leaveAndLetGo()
    {
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY2(openKov(w, all[i], shortHistory(all[i])), qPrintable(all[i].id));
        QTRY_VERIFY(!w.app.app->session()->conversations.value(all[0].conversationId));
    }
};

} // namespace

class TestKovsLeft : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void theKovsOpenedLastAreKeptAndTheEarlierLetGo_data();
    void theKovsOpenedLastAreKeptAndTheEarlierLetGo();
    void aReplyLeftWhileLaidOutIsNotLaidOutAgain();
    void aReplyIsKeptAtTheWidthItWasLastLaidOutAt();
    void aKeptReplyOpensWithTheLinesItHad();
    void aLongCachedTranscriptOpensOutOfReach();
};

void TestKovsLeft::theKovsOpenedLastAreKeptAndTheEarlierLetGo_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("letGo");
    QTest::newRow("nothing typed") << QString() << false << true;
    QTest::newRow("a draft typed") << u"half a thought about the regions"_s << false << true;
    QTest::newRow("a message on its way") << u"please look at the north region"_s << true << false;
}

// The first Kov opened, something typed (and sent, the service not answering yet), then the other Kovs one after
// another: the conversations opened last stay, the first two are let go unless something of theirs is still on
// its way. The draft is in the composer when the first is opened again; the message on its way goes out.
void TestKovsLeft::theKovsOpenedLastAreKeptAndTheEarlierLetGo()
{
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    QFETCH(bool, letGo);

    Reading w;
    const QList<Kov> all = kovs();
    w.open(all);
    if (QTest::currentTestFailed())
        return;
    AccountSession *session = w.app.app->session();
    QVERIFY(openKov(w, all[0], shortHistory(all[0])));
    QTRY_VERIFY(test::isComposer(w.focused()));
    const QPointer<ConversationModel> first = session->conversations.value(all[0].conversationId);
    for (const QChar c : std::as_const(typed))
        QTest::keyClick(w.window, c.toLatin1());
    if (sent) {
        w.app.api->hold(u"submit"_s);
        w.app.api->answer(u"submit"_s, test::receipt(ReceiptStatus::queued));
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_COMPARE(w.app.api->callCount(u"submit"_s), 1);
    }

    for (qsizetype i = 1; i < all.size(); ++i)
        QVERIFY2(openKov(w, all[i], shortHistory(all[i])), qPrintable(all[i].id));
    for (qsizetype i = all.size() - AccountSession::keptConversations; i < all.size(); ++i)
        QVERIFY2(session->conversations.value(all[i].conversationId), qPrintable(all[i].id + u" was let go"_s));
    QTRY_VERIFY(!session->conversations.value(all[1].conversationId));
    QTRY_COMPARE(first.isNull(), letGo);

    if (sent) {
        w.app.api->release(u"submit"_s);
        QTRY_VERIFY(!first->isSending());
        QCOMPARE(w.app.api->callsOf(u"submit"_s).at(0).arguments.value(u"content"_s).toString(), typed);
        QVERIFY(!first->hasUnsentMessage());
    } else {
        // Opened again: what was typed is in the composer.
        QVERIFY(openKov(w, all[0], shortHistory(all[0])));
        QTRY_VERIFY(test::isComposer(w.focused()));
        QCOMPARE(session->conversations.value(all[0].conversationId)->draft(), typed);
        QCOMPARE(named(w.window->contentItem(), u"composerTextBox"_s)->property("text").toString(), typed);
    }
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A Kov whose reply is a megabyte, left before its lines are all laid out, and let go as the other Kovs are
// opened: opened again, only what was not laid out is; left, let go and opened again once more, nothing is.
void TestKovsLeft::aReplyLeftWhileLaidOutIsNotLaidOutAgain()
{
    LongReply f;
    if (QTest::currentTestFailed())
        return;
    Reading &w = f.w;
    const qsizetype length = f.history.last().content.size();

    qint64 handed = ReplyLines::laidOutByWorkers();
    QVERIFY(openKov(w, f.all[0], f.history));
    ReplyTextItem *text = nullptr;
    QTRY_VERIFY((text = w.reply(u"r1"_s)));
    w.waitUntilRead(text);
    w.window->grabWindow();
    QVERIFY2(!text->lines().isComplete(), "laid out before it could be left");
    f.leaveAndLetGo();
    if (QTest::currentTestFailed())
        return;
    const qint64 before = ReplyLines::laidOutByWorkers() - handed;
    QVERIFY(before > 0);

    handed = ReplyLines::laidOutByWorkers();
    QVERIFY((text = f.openWhole()));
    const qint64 again = ReplyLines::laidOutByWorkers() - handed;
    QVERIFY2(again < length, qPrintable(u"%1 characters of %2 laid out again"_s.arg(again).arg(length)));
    f.leaveAndLetGo();
    if (QTest::currentTestFailed())
        return;

    handed = ReplyLines::laidOutByWorkers();
    QVERIFY((text = f.openWhole()));
    QCOMPARE(ReplyLines::laidOutByWorkers() - handed, 0);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A Kov whose reply is a megabyte, laid out whole, left and opened again while its conversation is kept: its row,
// made again at the widths a row passes through before it is placed (none, then the list's), takes up the very
// lines it had at its own, with nothing laid out again.
void TestKovsLeft::aKeptReplyOpensWithTheLinesItHad()
{
    LongReply f;
    if (QTest::currentTestFailed())
        return;
    Reading &w = f.w;
    ReplyTextItem *text = f.openWhole();
    QVERIFY(text);
    const QPointer<const ReplyLines> laid(&text->lines());

    QVERIFY(openKov(w, f.all[1], shortHistory(f.all[1])));
    w.settle();
    QVERIFY(!w.reply(u"r1"_s));
    const qint64 handed = ReplyLines::laidOutByWorkers();
    QVERIFY(openKov(w, f.all[0], f.history));
    QTRY_VERIFY((text = w.reply(u"r1"_s)));
    QVERIFY2(laid && &text->lines() == laid.data(), "the reply's lines were made again");
    w.settle();
    QCOMPARE(ReplyLines::laidOutByWorkers() - handed, 0);
    w.checkLastWordsShown(text, f.history.last().content);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A Kov whose reply is a megabyte, held once and laid out whole, then the window made narrower: the reply's
// lines at the width the window left are let go of once those at its new width are whole, and the Kov, left and
// let go, opens again at the new width with nothing laid out again.
void TestKovsLeft::aReplyIsKeptAtTheWidthItWasLastLaidOutAt()
{
    LongReply f;
    if (QTest::currentTestFailed())
        return;
    Reading &w = f.w;

    const qsizetype keptBefore = ReplyLines::keptLineCount();
    ReplyTextItem *text = f.openWhole();
    QVERIFY(text);
    // The reply is held once: what is read to be drawn is the row's own text, not a copy beside it.
    QVERIFY(text->row());
    QCOMPARE(text->source().constData(), text->row()->content().constData());
    const qreal wide = text->lines().width();
    QTRY_COMPARE(ReplyLines::keptLineCount() - keptBefore, qsizetype(text->lines().count()));

    w.window->setWidth(w.window->width() - 160);
    w.settle();
    QTRY_VERIFY((text = w.reply(u"r1"_s)) && text->lines().width() < wide && text->lines().isComplete());
    const qsizetype narrow = text->lines().count();
    QTRY_COMPARE(ReplyLines::keptLineCount() - keptBefore, narrow);

    f.leaveAndLetGo();
    if (QTest::currentTestFailed())
        return;
    const qint64 handed = ReplyLines::laidOutByWorkers();
    QVERIFY((text = f.openWhole()));
    QCOMPARE(text->lines().count(), narrow);
    QCOMPARE(ReplyLines::laidOutByWorkers() - handed, 0);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A Kov whose reply is a megabyte, left and let go, then opened again with the service out of reach: its
// transcript is read back from the cache aside, and until it is the window shows no welcome (as to a Kov never
// written to); then it lists the cached rows, down to the reply's last words.
void TestKovsLeft::aLongCachedTranscriptOpensOutOfReach()
{
    LongReply f;
    if (QTest::currentTestFailed())
        return;
    Reading &w = f.w;
    QVERIFY(openKov(w, f.all[0], f.history));
    w.settle();
    f.leaveAndLetGo();
    if (QTest::currentTestFailed())
        return;

    w.app.api->fail(u"snapshot"_s, APIError::network(u"offline"_s));
    bool welcomed = false;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        const QQuickItem *welcome = named(w.window->contentItem(), u"welcomeView"_s);
        welcomed = welcomed || (welcome && welcome->isVisible());
    });
    everyTurn.start();
    test::click(w.window, named(w.window->contentItem(), u"kovRow_"_s + f.all[0].id));
    QTRY_VERIFY_WITH_TIMEOUT((w.list = named(w.window->contentItem(), u"transcript"_s)) &&
                                 w.list->property("count").toInt() == f.history.size(),
                             30000);
    w.settle();
    ReplyTextItem *text = nullptr;
    QTRY_VERIFY((text = w.reply(u"r1"_s)) && text->lines().isComplete());
    w.window->grabWindow();
    w.checkLastWordsShown(text, f.history.last().content);
    if (QTest::currentTestFailed())
        return;
    everyTurn.stop();
    QVERIFY2(!welcomed, "the welcome showed while the transcript was read back");
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

} // namespace kov::tst_kovsleft

KOVS_TEST_MAIN(kov::tst_kovsleft::TestKovsLeft);

#include "tst_kovsleft.moc"
