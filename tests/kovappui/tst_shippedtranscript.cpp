// The transcript as a user reads it, in the window the user gets (shippedwindow.h) at the app's own size, over
// replies in the stand-in service's shapes: a click in a long finished reply's words and Home reach its start,
// and Page Down then reads it a view at a time, no line skipped; while a reply streams, every move the user
// makes (the wheel, Page Up, Home, the arrow) leaves the view where it put it, End follows the reply again, and
// so does reaching its end by the user's own move; and a Kov whose oldest unread message is a short one above a
// long reply opens with that message at the top; after the user's own message the view follows the reply to its
// end; letting go of the scroll bar's handle leaves the view where the handle put it; and a long reply's rows,
// made as often as the list makes them, are read and laid out once, whatever the cores and the pace; and a reply
// of Hebrew and Arabic paragraphs beside English ones draws each from the edge it reads from. What the view shows
// is read back as the text of its lines, and where they stand as what the window draws.

#include "conversation/conversationmodel.h"
#include "conversation/replyreading.h"
#include "conversation/replytextitem.h"
#include "readingwindow.h"
#include "theme/theme.h"

#include "testmain.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QThreadPool>

#include <climits>
#include <optional>

namespace kov::tst_shippedtranscript {

using namespace Qt::StringLiterals;
using kov::test::liveEvent;
using kov::test::madeRows;
using kov::test::messageOf;
using kov::test::mixedDirectionParagraphs;
using kov::test::named;
using kov::test::Reading;
using kov::test::sceneRect;
using kov::test::seeded;
using kov::test::standInDeltas;
using kov::test::StandInShape;
using kov::test::standInText;
using kov::test::visibleNamed;

namespace {

// Where the text of a band of a window's picture is drawn, left and right, as the pixels of the text's colour
// (or near it) over the band's most common one, its background; empty where there is none.
std::pair<int, int> inkAcross(const QImage &picture, const QRect &band, const QColor &textColor)
{
    QHash<QRgb, int> seen;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            ++seen[picture.pixel(x, y)];
    QRgb background = 0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > seen.value(background))
            background = it.key();
    const auto distance = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
    };
    const int ink = distance(textColor.rgb(), background) / 2;
    int left = INT_MAX;
    int right = INT_MIN;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (distance(picture.pixel(x, y), background) > ink) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

} // namespace

class TestShippedTranscript : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void homeReachesTheStartOfALongReply_data();
    void homeReachesTheStartOfALongReply();
    void theUserMovesAwayWhileAReplyStreams_data();
    void theUserMovesAwayWhileAReplyStreams();
    void anUnreadKovOpensAtItsOldestUnreadMessage_data();
    void anUnreadKovOpensAtItsOldestUnreadMessage();
    void theViewFollowsTheReplyToTheUsersOwnMessage_data();
    void theViewFollowsTheReplyToTheUsersOwnMessage();
    void lettingGoOfTheScrollBarLeavesTheViewThere_data();
    void lettingGoOfTheScrollBarLeavesTheViewThere();
    void aLongReplyIsReadOnceHoweverOftenItsRowIsMade_data();
    void aLongReplyIsReadOnceHoweverOftenItsRowIsMade();
    void aLongReplyShowsItsLastWordsAtOnce_data();
    void aLongReplyShowsItsLastWordsAtOnce();
    void aReplyOpenedAtItsEndIsDrawnThere_data();
    void aReplyOpenedAtItsEndIsDrawnThere();
    void eachParagraphStandsAtTheEdgeItReadsFrom_data();
    void eachParagraphStandsAtTheEdgeItReadsFrom();
};

void TestShippedTranscript::homeReachesTheStartOfALongReply_data()
{
    QTest::addColumn<StandInShape>("shape");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("one paragraph, 1 MB") << StandInShape::para << 1024 * 1024 << false;
    QTest::newRow("paragraphs, 1 MB") << StandInShape::paras << 1024 * 1024 << false;
    QTest::newRow("code, 1 MB") << StandInShape::code << 1024 * 1024 << false;
    QTest::newRow("table, 1 MB") << StandInShape::table << 1024 * 1024 << false;
    QTest::newRow("one paragraph, 5 MB, Home at once") << StandInShape::para << 5 * 1024 * 1024 << true;
    QTest::newRow("table, 5 MB, Home at once") << StandInShape::table << 5 * 1024 * 1024 << true;
}

// Opened at its end, a finished reply of megabytes is read from its start: a click in its words, then Home,
// shows the first question at the top and the reply's first line under it, again at a second Home; each Page
// Down then moves by a view, the line at the bottom edge coming to the top, so nothing is skipped; and only the
// lines near the view are laid out. Home pressed at once, with the keys where the window puts them (the
// composer) and the reply still being laid out, gets there too.
void TestShippedTranscript::homeReachesTheStartOfALongReply()
{
    QFETCH(StandInShape, shape);
    QFETCH(int, size);
    QFETCH(bool, atOnce);

    Reading w;
    w.openScout(seeded(w.scout.conversationId, shape, size), std::nullopt, !atOnce);
    if (QTest::currentTestFailed())
        return;
    if (atOnce) {
        QTRY_VERIFY(test::isComposer(w.focused()));
        QVERIFY(w.reply(u"r1"_s) && !w.reply(u"r1"_s)->lines().isComplete());
        w.press(Qt::Key_Home);
        QCOMPARE(w.topRow(), u"q1"_s);
    } else {
        QVERIFY(w.list->property("atYEnd").toBool());
    }
    w.clickInto(u"r1"_s);
    if (QTest::currentTestFailed())
        return;

    const QString first = standInText(shape, size).section(QLatin1Char('\n'), 0, 0).left(20);
    for (int press = 0; press < 2; ++press) {
        w.press(Qt::Key_Home);
        QCOMPARE(w.topRow(), u"q1"_s);
        ReplyTextItem *reply = w.reply(u"r1"_s);
        QVERIFY(reply);
        const QRectF start = reply->mapRectToScene(reply->positionToRectangle(0));
        QVERIFY2(sceneRect(w.list).contains(start.topLeft()),
                 qPrintable(u"the reply starts at %1, the view shows %2 to %3"_s.arg(start.top())
                                .arg(sceneRect(w.list).top())
                                .arg(sceneRect(w.list).bottom())));
        QVERIFY2(w.lineAt(start.center().y()).startsWith(first),
                 qPrintable(u"the line at the reply's start reads \"%1\", not \"%2…\""_s.arg(
                     w.lineAt(start.center().y()), first)));
    }

    // A view at a time, the line cut by the bottom edge the top one after.
    const qreal top = sceneRect(w.list).top() + 1;
    const qreal bottom = sceneRect(w.list).bottom() - 1;
    for (int press = 0; press < 6; ++press) {
        const int line = w.lineStartAt(u"r1"_s, bottom);
        const QString text = w.bottomLine();
        QVERIFY(line >= 0);
        w.press(Qt::Key_PageDown);
        QVERIFY2(w.lineStartAt(u"r1"_s, top) == line && w.topLine() == text,
                 qPrintable(
                     u"Page Down %1: the bottom line was at %2 (\"%3\"), the top one is at %4 (\"%5\")"_s.arg(press + 1)
                         .arg(line)
                         .arg(text.left(60))
                         .arg(w.lineStartAt(u"r1"_s, top))
                         .arg(w.topLine().left(60))));
    }
    ReplyTextItem *reply = w.reply(u"r1"_s);
    QVERIFY(reply);
    QVERIFY2(reply->preparedLines() <= 400, qPrintable(QString::number(reply->preparedLines())));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// The moves a user makes while a reply streams.
enum class Move { wheelUp, pageUp, home, arrowUp };

void TestShippedTranscript::theUserMovesAwayWhileAReplyStreams_data()
{
    QTest::addColumn<Move>("move");
    QTest::newRow("the wheel, five notches up") << Move::wheelUp;
    QTest::newRow("Page Up") << Move::pageUp;
    QTest::newRow("Home") << Move::home;
    QTest::newRow("arrow Up") << Move::arrowUp;
}

// A reply of 50 KB streams in one paragraph at the end of a conversation. With the keys in its text, the user
// moves away from its end: the reply goes on growing, and what the user reads stays where it is, delta after
// delta. End follows the reply again; so does Page Down until the end, the user's own move.
void TestShippedTranscript::theUserMovesAwayWhileAReplyStreams()
{
    QFETCH(Move, move);

    Reading w;
    const QString cv = w.scout.conversationId;
    QList<Message> history = seeded(cv, StandInShape::paras, 8 * 1024);
    history.append(messageOf(cv, u"q3"_s, 5, MessageRole::user, u"Tell me more."_s));
    history.append(messageOf(cv, u"r2"_s, 6, MessageRole::assistant, QString(), MessageStatus::streaming));
    history.last().runId = u"run_1"_s;
    Run running = test::run(u"run_1"_s, RunStatus::running);
    running.conversationId = cv;
    w.openScout(history, running);
    if (QTest::currentTestFailed())
        return;

    const QString reply = standInText(StandInShape::para, 50 * 1024);
    EventChannel::Producer stream = w.app.events->producer(cv);
    qint64 sequence = 6;
    qsizetype at = 0;
    // A few deltas, each taken in once the reply's pace lets it through.
    const auto streamOn = [&](int deltas) {
        for (int i = 0; i < deltas && at < reply.size(); ++i) {
            const qsizetype piece = std::min<qsizetype>(400, reply.size() - at);
            stream.yield(liveEvent(cv, ++sequence,
                                   EventPayload(EventType::messageDelta, MessageDelta{u"r2"_s, reply.mid(at, piece)})));
            at += piece;
            QTest::qWait(60);
            w.window->grabWindow();
        }
        w.settle();
    };
    streamOn(10);
    QTRY_VERIFY(w.reply(u"r2"_s) && w.reply(u"r2"_s)->document().length() > 3000);
    QVERIFY(w.list->property("atYEnd").toBool());
    w.clickInto(u"r2"_s);
    if (QTest::currentTestFailed())
        return;

    switch (move) {
    case Move::wheelUp: w.wheel(5); break;
    case Move::pageUp: w.press(Qt::Key_PageUp); break;
    case Move::home: w.press(Qt::Key_Home); break;
    case Move::arrowUp: w.press(Qt::Key_Up); break;
    }
    QVERIFY(!w.list->property("atYEnd").toBool());
    const QString row = w.topRow();
    const QString line = w.topLine();
    const qreal top = sceneRect(madeRows(w.list).value(row)).top();
    QVERIFY(!row.isEmpty());
    for (int round = 0; round < 4; ++round) {
        streamOn(5);
        QVERIFY2(!w.list->property("atYEnd").toBool(), qPrintable(u"after %1 deltas"_s.arg(5 * (round + 1))));
        QCOMPARE(w.topRow(), row);
        QCOMPARE(w.topLine(), line);
        QCOMPARE(sceneRect(madeRows(w.list).value(row)).top(), top);
    }

    // End: the reply's newest words in view, and so after each delta.
    w.press(Qt::Key_End);
    for (int round = 0; round < 3; ++round) {
        streamOn(3);
        QVERIFY(w.list->property("atYEnd").toBool());
        ReplyTextItem *text = w.reply(u"r2"_s);
        QVERIFY(text);
        const QRectF end = text->mapRectToScene(text->positionToRectangle(text->document().length()));
        QVERIFY2(
            end.top() >= sceneRect(w.list).top() && end.bottom() <= sceneRect(w.list).bottom(),
            qPrintable(u"the reply ends at %1, the view at %2"_s.arg(end.bottom()).arg(sceneRect(w.list).bottom())));
    }
    // Away again, then back to the end a page at a time: followed again.
    w.press(Qt::Key_PageUp);
    QVERIFY(!w.list->property("atYEnd").toBool());
    for (int press = 0; press < 5 && !w.list->property("atYEnd").toBool(); ++press)
        w.press(Qt::Key_PageDown);
    QVERIFY(w.list->property("atYEnd").toBool());
    streamOn(3);
    QVERIFY(w.list->property("atYEnd").toBool());
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestShippedTranscript::anUnreadKovOpensAtItsOldestUnreadMessage_data()
{
    QTest::addColumn<StandInShape>("shape");
    QTest::newRow("one paragraph, 1 MB") << StandInShape::para;
    QTest::newRow("paragraphs, 1 MB") << StandInShape::paras;
    QTest::newRow("table, 1 MB") << StandInShape::table;
}

// A Kov whose unread messages are a short answer and, under it, a long reply opens with the short answer at the
// top of the view, under "New messages", and stays there as the long reply is laid out.
void TestShippedTranscript::anUnreadKovOpensAtItsOldestUnreadMessage()
{
    QFETCH(StandInShape, shape);

    Reading w;
    w.scout.unread = KovUnread(2, 1, 4);
    w.openScout(seeded(w.scout.conversationId, shape, 1024 * 1024, true));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(w.conversation()->reading()->dividerId(), std::optional<QString>(u"a1"_s));
    w.settle();
    QCOMPARE(w.topRow(), u"a1"_s);
    QVERIFY(!w.list->property("atYEnd").toBool());
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestShippedTranscript::theViewFollowsTheReplyToTheUsersOwnMessage_data()
{
    QTest::addColumn<int>("messages");
    QTest::addColumn<StandInShape>("shape");
    QTest::addColumn<int>("kilobytes");
    QTest::newRow("2 messages, then paragraphs of 20 KB") << 2 << StandInShape::paras << 20;
    QTest::newRow("4 messages, then a table of 30 KB") << 4 << StandInShape::table << 30;
}

// In a Kov whose few messages fit in the view, the user sends a message from the composer, and the reply to it
// streams in as the stand-in streams it: the view follows the reply's newest words to its end, and stays there
// once it is whole.
void TestShippedTranscript::theViewFollowsTheReplyToTheUsersOwnMessage()
{
    QFETCH(int, messages);
    QFETCH(StandInShape, shape);
    QFETCH(int, kilobytes);

    Reading w;
    const QString cv = w.scout.conversationId;
    w.openScout(seeded(cv, StandInShape::paras, 300).first(messages));
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(test::isComposer(w.focused()));
    const QString asked = u"#gen:table:30 please"_s;
    for (const QChar c : asked)
        QTest::keyClick(w.window, c.toLatin1());
    Message own = messageOf(cv, u"u1"_s, messages + 1, MessageRole::user, asked);
    Receipt receipt;
    receipt.operationId = u"op_1"_s;
    receipt.submissionId = u"sub_1"_s;
    receipt.runId = u"run_1"_s;
    receipt.status = ReceiptStatus::running;
    receipt.message = own;
    w.app.api->answer(u"submit"_s, receipt);
    QTest::keyClick(w.window, Qt::Key_Return);
    QTRY_COMPARE(w.app.api->callCount(u"submit"_s), 1);

    // As the stand-in streams a reply: the user's message, the reply made empty, its pieces, the whole.
    EventChannel::Producer stream = w.app.events->producer(cv);
    qint64 sequence = messages;
    stream.yield(liveEvent(cv, ++sequence, EventPayload(EventType::messageCreated, own)));
    const qint64 replySequence = ++sequence;
    stream.yield(
        liveEvent(cv, replySequence,
                  EventPayload(EventType::messageCreated, messageOf(cv, u"a9"_s, replySequence, MessageRole::assistant,
                                                                    QString(), MessageStatus::streaming))));
    QTRY_COMPARE(w.list->property("count").toInt(), messages + 2);
    const QString reply = standInText(shape, kilobytes * 1024);
    const QStringList deltas = standInDeltas(reply, 0);
    const auto endShows = [&]() -> bool {
        ReplyTextItem *text = w.reply(u"a9"_s);
        if (!text)
            return false;
        const QRectF end = text->mapRectToScene(text->positionToRectangle(text->document().length()));
        return w.list->property("atYEnd").toBool() && end.bottom() <= sceneRect(w.list).bottom() + 1 &&
               end.top() >= sceneRect(w.list).top();
    };
    for (qsizetype i = 0; i < deltas.size(); ++i) {
        stream.yield(
            liveEvent(cv, ++sequence, EventPayload(EventType::messageDelta, MessageDelta{u"a9"_s, deltas[i]})));
        if (i % 50 == 49) {
            w.settle();
            QVERIFY2(endShows(), qPrintable(u"after %1 of %2 pieces the view shows \"%3\" at its foot"_s.arg(i + 1)
                                                .arg(deltas.size())
                                                .arg(w.bottomLine())));
        }
    }
    stream.yield(liveEvent(cv, ++sequence,
                           EventPayload(EventType::messageCompleted,
                                        messageOf(cv, u"a9"_s, replySequence, MessageRole::assistant, reply))));
    QTRY_COMPARE(w.conversation()->store()->messages().constLast().status, MessageStatus::complete);
    w.settle();
    QVERIFY2(endShows() && reply.trimmed().endsWith(w.bottomLine()),
             qPrintable(u"the whole reply's view shows \"%1\" at its foot"_s.arg(w.bottomLine())));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestShippedTranscript::lettingGoOfTheScrollBarLeavesTheViewThere_data()
{
    QTest::addColumn<StandInShape>("shape");
    QTest::addColumn<int>("size");
    QTest::newRow("one paragraph, 1 MB") << StandInShape::para << 1024 * 1024;
    QTest::newRow("a table, 5 MB") << StandInShape::table << 5 * 1024 * 1024;
}

// The user takes the scroll bar's handle at the transcript's end and drags it to the middle of its track, a few
// steps at a time, and lets go: the view shows the long reply's middle, and stays there, the handle with it.
void TestShippedTranscript::lettingGoOfTheScrollBarLeavesTheViewThere()
{
    QFETCH(StandInShape, shape);
    QFETCH(int, size);

    Reading w;
    w.openScout(seeded(w.scout.conversationId, shape, size));
    if (QTest::currentTestFailed())
        return;
    QQuickItem *bar = nullptr;
    for (QQuickItem *item : w.list->childItems())
        if (item->inherits("QQuickScrollBar"))
            bar = item;
    QVERIFY(bar);
    QQuickItem *handle = bar->property("contentItem").value<QQuickItem *>();
    QVERIFY(handle && handle->height() > 0);
    const QRectF track = sceneRect(bar);
    QPointF at = sceneRect(handle).center();
    const QPointF to(at.x(), track.center().y());
    QTest::mousePress(w.window, Qt::LeftButton, {}, at.toPoint());
    for (int step = 1; step <= 16; ++step) {
        QTest::mouseMove(w.window, (at + (to - at) * step / 16).toPoint());
        QTest::qWait(30);
        w.window->grabWindow();
        if (step > 8)
            QVERIFY2(w.topRow() == u"r1"_s,
                     qPrintable(u"while the handle is held, the view shows %1"_s.arg(w.topRow())));
    }
    QTest::qWait(200);
    QTest::mouseRelease(w.window, Qt::LeftButton, {}, to.toPoint());
    w.settle();
    const QString top = w.topLine();
    QVERIFY2(w.topRow() == u"r1"_s && !top.isEmpty(), qPrintable(u"the view shows %1: \"%2\""_s.arg(w.topRow(), top)));
    // Somewhere in its middle: neither its first words nor its last.
    const int found = w.lineStartAt(u"r1"_s, sceneRect(w.list).top() + 1);
    const int length = w.reply(u"r1"_s)->document().length();
    QVERIFY2(found > length / 5 && found < length * 4 / 5,
             qPrintable(u"the top line, \"%1\", stands at %2 of %3"_s.arg(top.left(40)).arg(found).arg(length)));
    const qreal handleTop = sceneRect(handle).top();
    // Nothing moves it once let go of, as the rest of the reply is laid out.
    QTest::qWait(500);
    w.settle();
    QCOMPARE(w.topLine(), top);
    QVERIFY(!w.list->property("atYEnd").toBool() && !w.list->property("atYBeginning").toBool());
    QVERIFY2(qAbs(sceneRect(handle).top() - handleTop) < 40,
             qPrintable(u"the handle went from %1 to %2"_s.arg(handleTop).arg(sceneRect(handle).top())));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestShippedTranscript::aLongReplyIsReadOnceHoweverOftenItsRowIsMade_data()
{
    QTest::addColumn<StandInShape>("shape");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("slice");
    QTest::newRow("a table, 5 MB, Home at once, one worker, long slices")
        << StandInShape::table << 5 * 1024 * 1024 << 1 << 40;
    QTest::newRow("a table, 5 MB, Home at once, two workers, short slices")
        << StandInShape::table << 5 * 1024 * 1024 << 2 << 1;
    QTest::newRow("a table, 5 MB, Home at once, four workers") << StandInShape::table << 5 * 1024 * 1024 << 4 << 10;
    QTest::newRow("paragraphs, 1 MB, Home at once, two workers") << StandInShape::paras << 1024 * 1024 << 2 << 10;
}

// A long reply opened at its end while its lines are still being laid out, Home pressed at once: whatever the
// workers and however the window's turns fall between theirs, the list makes the reply's row a few times at
// most, each row made shows the one reading of the reply, and the view comes to rest at the start.
void TestShippedTranscript::aLongReplyIsReadOnceHoweverOftenItsRowIsMade()
{
    QFETCH(StandInShape, shape);
    QFETCH(int, size);
    QFETCH(int, threads);
    QFETCH(int, slice);

    QThreadPool *pool = QThreadPool::globalInstance();
    const int wasThreads = pool->maxThreadCount();
    pool->setMaxThreadCount(threads);
    const auto restore = qScopeGuard([&] { pool->setMaxThreadCount(wasThreads); });

    Reading w;
    w.openScout(seeded(w.scout.conversationId, shape, size), std::nullopt, false);
    if (QTest::currentTestFailed())
        return;
    kov::test::RowsMade made(w.list);
    QSet<const ReplyReading *> readings;
    QTRY_VERIFY(test::isComposer(w.focused()));
    QTest::keyClick(w.window, Qt::Key_Home);
    // The window's turns, between the workers' slices, until the reply is laid out (a minute at most).
    QElapsedTimer waited;
    waited.start();
    for (bool laidOut = false; !laidOut && !waited.hasExpired(60000);) {
        QTest::qWait(slice);
        w.window->grabWindow();
        ReplyTextItem *text = w.reply(u"r1"_s);
        if (text)
            readings.insert(text->reading());
        laidOut = text && text->lines().isComplete();
    }
    w.settle();
    QVERIFY2(made.countFor(u"r1"_s) <= 4,
             qPrintable(u"the reply's row was made %1 times"_s.arg(made.countFor(u"r1"_s))));
    QCOMPARE(readings.size(), 1);
    QCOMPARE(w.topRow(), u"q1"_s);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestShippedTranscript::aLongReplyShowsItsLastWordsAtOnce_data()
{
    QTest::addColumn<StandInShape>("shape");
    QTest::addColumn<int>("size");
    QTest::newRow("one paragraph, 1 MB") << StandInShape::para << 1024 * 1024;
    QTest::newRow("one paragraph, 5 MB") << StandInShape::para << 5 * 1024 * 1024;
    QTest::newRow("a table, 5 MB") << StandInShape::table << 5 * 1024 * 1024;
}

// A Kov whose newest reply is megabytes of one paragraph, or of lines longer than a screen, opens at its end with
// its last words drawn as soon as a worker has read its text, while the rest of it is still being laid out.
void TestShippedTranscript::aLongReplyShowsItsLastWordsAtOnce()
{
    QFETCH(StandInShape, shape);
    QFETCH(int, size);

    Reading w;
    // Never laid out before, in this test or another: the lines of a text laid out are kept for the app's life.
    QList<Message> history = seeded(w.scout.conversationId, shape, size);
    history.last().content += u" Said at %1."_s.arg(QDateTime::currentMSecsSinceEpoch());
    w.openScout(history, std::nullopt, false);
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *text = nullptr;
    QTRY_VERIFY((text = w.reply(u"r1"_s)));
    w.waitUntilRead(text);
    w.window->grabWindow();
    QVERIFY2(!text->lines().isComplete(), "laid out before it could be seen");
    QVERIFY(text->lines().isLaidOut(text->document().length()));
    w.checkLastWordsShown(text, history.last().content);
}

void TestShippedTranscript::aReplyOpenedAtItsEndIsDrawnThere_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("paragraphs, 64 KB") << 64 * 1024;
    QTest::newRow("paragraphs, 1 MB") << 1024 * 1024;
}

// A Kov whose reply is taller than many screens opens at its end, and once the reply is laid out whole and the
// view stands still, the lines that show are on the screen, read back from what the window draws: ink where
// the reply's last lines stand, as much as once the view has moved a step and back.
void TestShippedTranscript::aReplyOpenedAtItsEndIsDrawnThere()
{
    QFETCH(int, size);

    Reading w;
    QList<Message> history = seeded(w.scout.conversationId, StandInShape::paras, size);
    history.last().content += u" Said at %1."_s.arg(QDateTime::currentMSecsSinceEpoch());
    w.openScout(history);
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *text = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((text = w.reply(u"r1"_s)) && text->lines().isComplete(), 60000);
    w.settle();
    QVERIFY(w.list->property("atYEnd").toBool());
    // Dark pixels of the window, where the reply shows in the list.
    const auto ink = [&] {
        const QImage image = w.window->grabWindow();
        const QRect shown = sceneRect(w.list).intersected(sceneRect(text)).toAlignedRect();
        int dark = 0;
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    const int drawn = ink();
    w.wheel(1);
    w.wheel(-1);
    w.settle();
    const int redrawn = ink();
    QVERIFY2(redrawn > 0, "nothing of the reply is drawn even after a step of the view");
    QVERIFY2(drawn >= redrawn * 9 / 10,
             qPrintable(u"%1 dark pixels where the reply shows, %2 once the view moved"_s.arg(drawn).arg(redrawn)));
}

void TestShippedTranscript::eachParagraphStandsAtTheEdgeItReadsFrom_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("the app's width") << int(Theme::windowWidth());
    QTest::newRow("a narrow window") << 760;
}

// A reply of Hebrew and Arabic paragraphs beside English ones, opened in a window of either width: every line
// that shows, at the reply's end and after Home, is drawn from the edge its paragraph reads from, the right one
// for Hebrew and Arabic (and a Hebrew table's rule row), the left one for English, and reads that way: its first
// character right of its last where it reads right to left.
void TestShippedTranscript::eachParagraphStandsAtTheEdgeItReadsFrom()
{
    QFETCH(int, width);

    Reading w;
    const QString cv = w.scout.conversationId;
    QStringList paragraphs;
    QList<Qt::LayoutDirection> ways;
    for (int round = 0; round < 2; ++round) {
        for (const test::DirectedParagraph &paragraph : mixedDirectionParagraphs()) {
            paragraphs.append(paragraph.text);
            ways.append(paragraph.direction);
        }
    }
    QList<Message> history = seeded(cv, StandInShape::paras, 1024);
    history[3] = messageOf(cv, u"r1"_s, 4, MessageRole::assistant, paragraphs.join(u'\n'));
    w.openScout(history, std::nullopt, false);
    if (QTest::currentTestFailed())
        return;
    w.window->resize(width, w.window->height());
    w.settle();

    int read[2] = {0, 0};
    const auto readShownLines = [&] {
        ReplyTextItem *reply = w.reply(u"r1"_s);
        QVERIFY(reply);
        const QImage picture = w.window->grabWindow();
        const QString text = reply->document().text();
        const QRectF edges = sceneRect(reply);
        for (int i = 0; i < reply->lines().count(); ++i) {
            const ReplyLines::Line line = reply->lines().line(i);
            const QRectF band = reply->mapRectToScene(QRectF(0, line.y, reply->width(), line.height));
            if (!sceneRect(w.list).contains(band))
                continue;
            int first = line.start;
            int last = line.start + line.length - 1;
            const auto blank = [&](int at) { return text[at] == QChar::LineSeparator || text[at].isSpace(); };
            while (first <= last && blank(first))
                ++first;
            while (last >= first && blank(last))
                --last;
            if (first > last)
                continue;
            const Qt::LayoutDirection way = ways.at(int(text.first(line.start).count(QChar::LineSeparator)));
            const auto [left, right] = inkAcross(picture, band.toAlignedRect().adjusted(0, 2, -1, -3), reply->color());
            const qreal from = reply->mapRectToScene(reply->positionToRectangle(first)).center().x();
            const qreal to = reply->mapRectToScene(reply->positionToRectangle(last)).center().x();
            const QString said =
                u"line %1 \"%2\" of a reply from %3 to %4 is drawn from %5 to %6, its first character at %7, "
                u"its last at %8"_s.arg(i)
                    .arg(reply->lineTextAt(line.y + 1))
                    .arg(edges.left())
                    .arg(edges.right())
                    .arg(left)
                    .arg(right)
                    .arg(from)
                    .arg(to);
            QVERIFY2(left <= right, qPrintable(said));
            if (way == Qt::LeftToRight)
                QVERIFY2(left - edges.left() < 4 && from <= to, qPrintable(said));
            else
                QVERIFY2(edges.right() - right < 4 && from >= to, qPrintable(said));
            ++read[way == Qt::RightToLeft];
        }
    };
    readShownLines();
    if (QTest::currentTestFailed())
        return;
    w.clickInto(u"r1"_s);
    w.press(Qt::Key_Home);
    readShownLines();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(read[0] >= 6 && read[1] >= 12,
             qPrintable(u"%1 lines read left to right, %2 right to left"_s.arg(read[0]).arg(read[1])));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

} // namespace kov::tst_shippedtranscript

KOVS_TEST_MAIN(kov::tst_shippedtranscript::TestShippedTranscript);

#include "tst_shippedtranscript.moc"
