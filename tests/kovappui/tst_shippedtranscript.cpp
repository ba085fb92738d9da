// The transcript as a user reads it, in the window the user gets (shippedwindow.h) at the app's own size, over
// replies in the stand-in service's shapes: a click in a long finished reply's words and Home reach its start,
// and Page Down then reads it a view at a time, no line skipped; while a reply streams, every move the user
// makes (the wheel, Page Up, Home, the arrow) leaves the view where it put it, End follows the reply again, and
// so does reaching its end by the user's own move; and a Kov whose oldest unread message is a short one above a
// long reply opens with that message at the top; and a reply of Hebrew and Arabic paragraphs beside English ones
// draws each from the edge it reads from. What the view shows is read back as the text of its lines, and where
// they stand as what the window draws.

#include "conversation/conversationmodel.h"
#include "conversation/replytextitem.h"
#include "main/sidebarmodel.h"
#include "shippedwindow.h"
#include "theme/theme.h"
#include "transcriptfixture.h"
#include "windowfixture.h"

#include "testmain.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <climits>
#include <optional>

namespace kov::tst_shippedtranscript {

using namespace Qt::StringLiterals;
using kov::test::liveEvent;
using kov::test::madeRows;
using kov::test::messageOf;
using kov::test::mixedDirectionParagraphs;
using kov::test::named;
using kov::test::sceneRect;
using kov::test::StandInShape;
using kov::test::standInText;
using kov::test::visibleNamed;

namespace {

// The shipped window over Scout's conversation.
struct Reading : test::ShippedWindow
{
    Kov scout = test::kovRecord(u"kov_1"_s, u"Scout"_s);
    QQuickItem *list = nullptr;

    // Signs in, clicks Scout's row in the sidebar and waits until the transcript lists `history`, and, unless
    // told not to, until it is laid out.
    void openScout(const QList<Message> &history, std::optional<Run> active = std::nullopt, bool settled = true)
    {
        Snapshot opened = test::snapshot(history.constLast().sequence, history, std::move(active));
        opened.conversation.id = scout.conversationId;
        opened.conversation.kovId = scout.id;
        app.api->answer(u"snapshot"_s, opened);
        open({scout});
        if (QTest::currentTestFailed())
            return;
        test::click(window, named(window->contentItem(), u"kovRow_kov_1"_s));
        QTRY_VERIFY_WITH_TIMEOUT((list = named(window->contentItem(), u"transcript"_s)) && list->isVisible() &&
                                     list->property("count").toInt() == history.size(),
                                 30000);
        if (settled)
            settle();
    }

    ConversationModel *conversation() const { return app.app->session()->kovs()->conversation(scout); }

    // Frames drawn until every reply on screen is laid out and the view stands still.
    void settle()
    {
        qreal place = list->property("contentY").toReal();
        for (int still = 0, frame = 0; frame < 300 && still < 4; ++frame) {
            QTest::qWait(10);
            window->grabWindow();
            bool laidOut = true;
            for (QQuickItem *item : visibleNamed(list, u"messageText"_s))
                if (auto *text = qobject_cast<ReplyTextItem *>(item))
                    laidOut = laidOut && text->lines().isComplete();
            const qreal now = list->property("contentY").toReal();
            still = laidOut && now == place ? still + 1 : 0;
            place = now;
        }
    }

    // The reply `id`'s text as the list has it made now.
    ReplyTextItem *reply(const QString &id) const
    {
        QQuickItem *row = madeRows(list).value(id);
        for (QQuickItem *item : row ? visibleNamed(row, u"messageText"_s) : QList<QQuickItem *>())
            if (auto *text = qobject_cast<ReplyTextItem *>(item))
                return text;
        return nullptr;
    }

    // The text of the reply line drawn at `y` of the window, or empty where no reply's line is.
    QString lineAt(qreal y) const
    {
        for (QQuickItem *row : madeRows(list)) {
            for (QQuickItem *item : visibleNamed(row, u"messageText"_s)) {
                auto *text = qobject_cast<ReplyTextItem *>(item);
                if (text && sceneRect(text).top() <= y && y < sceneRect(text).bottom())
                    return text->lineTextAt(text->mapFromScene(QPointF(0, y)).y());
            }
        }
        return {};
    }
    QString topLine() const { return lineAt(sceneRect(list).top() + 1); }
    QString bottomLine() const { return lineAt(sceneRect(list).bottom() - 1); }

    // The line of `id`'s reply at `y` of the window, by its first character; -1 where none is.
    int lineStartAt(const QString &id, qreal y) const
    {
        ReplyTextItem *text = reply(id);
        if (!text || y < sceneRect(text).top() || y >= sceneRect(text).bottom())
            return -1;
        return text->lineStartAt(text->mapFromScene(QPointF(0, y)).y());
    }

    // The id of the row at the top of the view.
    QString topRow() const
    {
        const qreal top = sceneRect(list).top() + 1;
        const QHash<QString, QQuickItem *> rows = madeRows(list);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (sceneRect(it.value()).top() <= top && top < sceneRect(it.value()).bottom())
                return it.key();
        return {};
    }

    // A click on a point of `id`'s reply text that shows: the user's way of giving the transcript the keys.
    void clickInto(const QString &id)
    {
        ReplyTextItem *text = reply(id);
        QVERIFY(text);
        const QRectF shown = sceneRect(text).intersected(sceneRect(list));
        QVERIFY(!shown.isEmpty());
        QTest::mouseClick(window, Qt::LeftButton, {}, (shown.topLeft() + QPointF(40, shown.height() / 2)).toPoint());
        QTRY_COMPARE(focused(), reply(id));
    }

    void press(Qt::Key key)
    {
        QTest::keyClick(window, key);
        settle();
    }

    // Turns the wheel over the transcript, `notches` up (positive) or down.
    void wheel(int notches)
    {
        const QPointF at = sceneRect(list).center();
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &event);
        settle();
    }
};

// A Kov as the stand-in seeds it: a question and its answer, then a short question and a long reply.
QList<Message> seeded(const QString &conversationId, StandInShape shape, qsizetype size, bool unread = false)
{
    QList<Message> history{
        messageOf(conversationId, u"q1"_s, 1, MessageRole::user,
                  u"Question 1: could you look at the figures for week 1 and tell me what changed since the last "
                  u"report?"_s),
        messageOf(
            conversationId, u"a1"_s, 2, MessageRole::assistant,
            u"Here is what changed in week 2: **revenue** rose by 3%, the `orders` table gained 101 rows, and two "
            u"regions reported late. The largest change was in the *north* region; see "
            u"[the summary](https://example.com/summary) for the details."_s),
        messageOf(conversationId, u"q2"_s, 3, MessageRole::user, u"Long reply 1, please."_s),
        messageOf(conversationId, u"r1"_s, 4, MessageRole::assistant, standInText(shape, size)),
    };
    if (unread) {
        history[1].readState = MessageReadState::unread;
        history[3].readState = MessageReadState::unread;
    }
    return history;
}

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
