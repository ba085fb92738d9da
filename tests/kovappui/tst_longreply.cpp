// Long content in the shown conversation, in the signed-in window at the sizes a user can give it: a long
// message arrives while the view stands at the end and a long reply streams after it, in one paragraph, as a
// code block, as a table and as short paragraphs; and a conversation opens whose newest replies are each
// tens of kilobytes. Whatever the shape, the window keeps drawing, the view ends at the end of the reply and
// stays there once the stream is over, and the list makes a bounded number of rows rather than making and
// dropping them on every pass. A streaming row only grows as its text is cut into parts.

#include "transcriptfixture.h"

#include "asynctest.h"
#include "testmain.h"

#include <QQuickItem>
#include <QTest>

namespace kov::tst_longreply {

using namespace Qt::StringLiterals;
using kov::test::liveEvent;
using kov::test::longText;
using kov::test::messageOf;
using kov::test::RowsMade;
using kov::test::sceneRect;
using kov::test::visibleNamed;
using Shape = kov::test::TextShape;

class TestLongReply : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void aLongMessageAndReplyStreamWhileAtTheEnd_data();
    void aLongMessageAndReplyStreamWhileAtTheEnd();
    void aConversationWithLongRepliesOpensAtItsEnd_data();
    void aConversationWithLongRepliesOpensAtItsEnd();
    void aStreamingRowOnlyGrowsAsItsPartsAreCut_data();
    void aStreamingRowOnlyGrowsAsItsPartsAreCut();

private:
    using Window = kov::test::ConversationWindow;

    static QQuickItem *openConversation(Window &w, QSize size, const QList<Message> &history)
    {
        return w.openConversation(size, history);
    }
    static void drawFrame(Window &w) { w.drawFrame(); }
    // Checks that the view stays put over frames and stands at its end with `last` on screen.
    static void checkSettledAtEnd(Window &w, QQuickItem *list, const QString &last);
};

void TestLongReply::checkSettledAtEnd(Window &w, QQuickItem *list, const QString &last)
{
    // Settled: the same place over several frames in a row, soon after the last change. What is around the
    // list may still settle meanwhile (the composer, the status area), which moves it a little, once.
    qreal place = list->property("contentY").toReal();
    int still = 0;
    for (int frame = 0; frame < 60 && still < 5; ++frame) {
        QTest::qWait(20);
        drawFrame(w);
        const qreal now = list->property("contentY").toReal();
        still = now == place ? still + 1 : 0;
        place = now;
    }
    QVERIFY2(still >= 5, "the view keeps moving");
    QVERIFY(list->property("atYEnd").toBool());

    // The reply whose text ends with `last` is drawn, and its end is inside the list's rectangle.
    QQuickItem *reply = nullptr;
    for (QQuickItem *item : visibleNamed(list, u"messageText"_s))
        if (item->property("source").toString().endsWith(last))
            reply = item;
    QVERIFY2(reply, "the reply is not drawn");
    const QRectF shown = sceneRect(list);
    const QRectF drawn = sceneRect(reply);
    QVERIFY2(drawn.bottom() <= shown.bottom() + 1 && drawn.bottom() > shown.top(),
             qPrintable(u"the reply ends at %1, the list shows %2 to %3"_s.arg(drawn.bottom())
                            .arg(shown.top())
                            .arg(shown.bottom())));
}

void TestLongReply::aLongMessageAndReplyStreamWhileAtTheEnd_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<QSize>("size");
    const QSize shipped(1240, 720);
    const QSize smallest(640, 480);
    QTest::newRow("one paragraph") << Shape::paragraph << shipped;
    QTest::newRow("one paragraph, smallest window") << Shape::paragraph << smallest;
    QTest::newRow("code block") << Shape::codeBlock << shipped;
    QTest::newRow("code block, smallest window") << Shape::codeBlock << smallest;
    QTest::newRow("table") << Shape::table << shipped;
    QTest::newRow("short paragraphs") << Shape::shortParagraphs << shipped;
}

void TestLongReply::aLongMessageAndReplyStreamWhileAtTheEnd()
{
    QFETCH(Shape, shape);
    QFETCH(QSize, size);

    Window w;
    const QString cv = w.scout.conversationId;
    // Earlier messages, two of the replies long ones.
    QList<Message> history;
    for (int i = 1; i <= 12; ++i) {
        const qsizetype size = i == 8 ? 9000 : i == 10 ? 20000 : 300;
        history.append(
            messageOf(cv, u"h%1"_s.arg(i), i, i % 2 ? MessageRole::user : MessageRole::assistant,
                      longText(size > 300 ? Shape::paragraph : Shape::shortParagraphs, size, u"(%1)"_s.arg(i))));
    }
    QQuickItem *list = openConversation(w, size, history);
    QVERIFY(list);
    drawFrame(w);
    QTRY_VERIFY(list->property("atYEnd").toBool());
    RowsMade made(list);
    EventChannel::Producer stream = w.app.events->producer(cv);

    // A long message posted from elsewhere: it is the end of the conversation, and it is drawn there.
    const QString asked = longText(Shape::paragraph, 6000, u"What do you make of it?"_s);
    qint64 sequence = history.size() + 1;
    stream.yield(
        liveEvent(cv, sequence,
                  EventPayload(EventType::messageCreated, messageOf(cv, u"u1"_s, sequence, MessageRole::user, asked))));
    QTRY_COMPARE(list->property("count").toInt(), history.size() + 1);
    checkSettledAtEnd(w, list, u"What do you make of it?"_s);
    if (QTest::currentTestFailed())
        return;

    // The reply streams in as small pieces do, a frame drawn between them.
    const QString reply = longText(shape, 12000, u"That is all I know."_s);
    const qint64 replySequence = ++sequence;
    stream.yield(
        liveEvent(cv, replySequence,
                  EventPayload(EventType::messageCreated, messageOf(cv, u"a1"_s, replySequence, MessageRole::assistant,
                                                                    u""_s, MessageStatus::streaming))));
    QTRY_COMPARE(list->property("count").toInt(), history.size() + 2);
    constexpr qsizetype piece = 240;
    for (qsizetype at = 0; at < reply.size(); at += piece) {
        stream.yield(liveEvent(cv, ++sequence,
                               EventPayload(EventType::messageDelta, MessageDelta{u"a1"_s, reply.mid(at, piece)})));
        QCoreApplication::processEvents();
        drawFrame(w);
    }
    stream.yield(liveEvent(cv, ++sequence,
                           EventPayload(EventType::messageCompleted,
                                        messageOf(cv, u"a1"_s, replySequence, MessageRole::assistant, reply))));
    ConversationModel *conversation = w.app.app->session()->kovs()->conversation(w.scout);
    QTRY_COMPARE(conversation->store()->messages().constLast().status, MessageStatus::complete);
    QTRY_COMPARE(conversation->store()->messages().constLast().content, reply);

    checkSettledAtEnd(w, list, u"That is all I know."_s);
    // Each row made about once: the ones on screen, the ones scrolled past, a few made again.
    QVERIFY2(made.count() <= 2 * (history.size() + 2) + 8, qPrintable(QString::number(made.count())));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestLongReply::aConversationWithLongRepliesOpensAtItsEnd_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("shipped window") << QSize(1240, 720);
    QTest::newRow("smallest window") << QSize(640, 480);
}

void TestLongReply::aConversationWithLongRepliesOpensAtItsEnd()
{
    QFETCH(QSize, size);

    Window w;
    const QString cv = w.scout.conversationId;
    // The newest fifty messages; six of the replies among them are over 70 KB each, the last one too.
    QList<Message> history;
    const Shape shapes[] = {Shape::paragraph, Shape::codeBlock, Shape::shortParagraphs, Shape::table};
    int longOnes = 0;
    for (int i = 1; i <= 50; ++i) {
        const bool user = i % 2 == 1;
        const bool isLong = !user && (i == 50 || i % 8 == 0) && longOnes < 6;
        longOnes += isLong ? 1 : 0;
        const QString last = u"(end of %1)"_s.arg(i);
        const QString text =
            isLong ? longText(shapes[longOnes % 4], 72 * 1024, last) : longText(Shape::shortParagraphs, 200, last);
        history.append(messageOf(cv, u"m%1"_s.arg(i), i, user ? MessageRole::user : MessageRole::assistant, text));
    }
    QCOMPARE(longOnes, 6);
    QQuickItem *list = openConversation(w, size, history);
    QVERIFY(list);
    RowsMade made(list);
    checkSettledAtEnd(w, list, u"(end of 50)"_s);
    QVERIFY2(made.count() <= 16, qPrintable(QString::number(made.count())));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestLongReply::aStreamingRowOnlyGrowsAsItsPartsAreCut_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::newRow("one paragraph") << Shape::paragraph;
    QTest::newRow("short paragraphs") << Shape::shortParagraphs;
}

void TestLongReply::aStreamingRowOnlyGrowsAsItsPartsAreCut()
{
    QFETCH(Shape, shape);

    Window w;
    const QString cv = w.scout.conversationId;
    // More rows than the window shows: a row that swells for a moment makes the list build the ones above.
    QList<Message> history;
    for (int i = 1; i <= 20; ++i)
        history.append(messageOf(cv, u"h%1"_s.arg(i), i, i % 2 ? MessageRole::user : MessageRole::assistant,
                                 longText(Shape::shortParagraphs, 300, u"(%1)"_s.arg(i))));
    QQuickItem *list = openConversation(w, QSize(1240, 720), history);
    QVERIFY(list);
    drawFrame(w);
    QTRY_VERIFY(list->property("atYEnd").toBool());
    EventChannel::Producer stream = w.app.events->producer(cv);
    qint64 sequence = history.size() + 1;
    stream.yield(
        liveEvent(cv, sequence,
                  EventPayload(EventType::messageCreated, messageOf(cv, u"a1"_s, sequence, MessageRole::assistant,
                                                                    u""_s, MessageStatus::streaming))));
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = [&]() -> QQuickItem * {
        for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems())
            if (child->property("messageId").toString() == u"a1"_s)
                return child;
        return nullptr;
    }()));
    // Every height the row takes, frame or not: a part cut off the streamed text moves that text, it adds none.
    qreal tallest = row->height();
    qreal drop = 0;
    const QMetaObject::Connection watch = connect(row, &QQuickItem::heightChanged, this, [&] {
        drop = std::max(drop, tallest - row->height());
        tallest = std::max(tallest, row->height());
    });

    // Slower than the row takes its text in, so that every piece is laid out and drawn, across many cuts.
    const QString reply = longText(shape, 4000, u"That is all I know."_s);
    constexpr qsizetype piece = 100;
    for (qsizetype at = 0; at < reply.size(); at += piece) {
        stream.yield(liveEvent(cv, ++sequence,
                               EventPayload(EventType::messageDelta, MessageDelta{u"a1"_s, reply.mid(at, piece)})));
        QTest::qWait(60);
        drawFrame(w);
    }
    // The window outlives what the watch writes to: it goes when the test returns, after them.
    disconnect(watch);
    // A line's worth of give for parts that break their lines differently from the text they came from.
    QVERIFY2(drop <= 40, qPrintable(u"the row shrank by %1 pixels while streaming"_s.arg(drop)));
    checkSettledAtEnd(w, list, u"That is all I know."_s);
}

} // namespace kov::tst_longreply

KOVS_TEST_MAIN(kov::tst_longreply::TestLongReply);
#include "tst_longreply.moc"
