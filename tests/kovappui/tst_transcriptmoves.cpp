// Moving through the transcript in the signed-in window, as a user does: Home, End, Page Up and the wheel
// while a long reply streams, in every shape, with the row laid out whole after each move; one Page Up among
// ten thousand rows moves one page and makes only the rows near the view; a conversation whose newest reply
// is megabytes long opens, its first and last words within reach, the composer taking the keys; a finished
// reply of a megabyte read from its first words page by page, down and back up, each page one view and each
// line where the reply's line table puts it; a Kov whose newest reply is unread opens at "New messages"; and a view at
// the end stays there as the window or the composer changes height.

#include "transcriptfixture.h"

#include "conversation/replydocument.h"
#include "conversation/replytextitem.h"

#include "asynctest.h"
#include "testmain.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

namespace kov::tst_transcriptmoves {

using namespace Qt::StringLiterals;
using kov::test::liveEvent;
using kov::test::longText;
using kov::test::madeRows;
using kov::test::messageOf;
using kov::test::named;
using kov::test::RowsMade;
using kov::test::sceneRect;
using kov::test::TextShape;
using kov::test::visibleNamed;

namespace {

// The reply text of a row, and the meta line under it.
ReplyTextItem *textOf(QQuickItem *row)
{
    for (QQuickItem *item : visibleNamed(row, u"messageText"_s))
        if (auto *text = qobject_cast<ReplyTextItem *>(item))
            return text;
    return nullptr;
}

QQuickItem *metaOf(QQuickItem *row)
{
    const QList<QQuickItem *> found = visibleNamed(row, u"messageMeta"_s);
    return found.isEmpty() ? nullptr : found.first();
}

// Whether `item` shows inside the list's rectangle.
bool showsIn(QQuickItem *list, QQuickItem *item)
{
    return item && item->isVisible() && sceneRect(list).intersects(sceneRect(item));
}

// The reply "a1" as the list has it made now: the list may make its row again.
ReplyTextItem *replyIn(QQuickItem *list)
{
    QQuickItem *row = madeRows(list).value(u"a1"_s);
    return row ? textOf(row) : nullptr;
}

// The box of the character at `position` of a reply, in the window; null where it is not laid out.
QRectF drawnRect(ReplyTextItem *text, int position)
{
    if (!text || !text->lines().isLaidOut(position))
        return {};
    return text->mapRectToScene(text->positionToRectangle(position));
}

// The character drawn nearest `at` (in the window).
int drawnAt(ReplyTextItem *text, QPointF at)
{
    const QPointF local = text->mapFromScene(at);
    return text->positionAt(local.x(), local.y());
}

// The text of the lines a reply draws from `y` to `bottom` of the window, as copied.
QString drawnBetween(ReplyTextItem *text, qreal y, qreal bottom)
{
    const qreal from = text->mapFromScene(QPointF(0, y)).y();
    const qreal to = text->mapFromScene(QPointF(0, bottom)).y();
    const ReplyLines &lines = text->lines();
    const int first = std::max(0, lines.lineAt(from));
    const int last = lines.lineAt(to);
    if (last < first)
        return {};
    return text->document().copied(lines.line(first).start, lines.line(last).start + lines.line(last).length);
}

void wheel(QQuickWindow *window, QQuickItem *list, int notches)
{
    const QPointF at = sceneRect(list).center();
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &event);
}

} // namespace

class TestTranscriptMoves : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void movesWhileAReplyStreams_data();
    void movesWhileAReplyStreams();
    void pageUpAmongThousandsOfRows();
    void aReplyOfMegabytesOpens_data();
    void aReplyOfMegabytesOpens();
    void aGrownComposerLeavesTheLastReplyInView_data();
    void aGrownComposerLeavesTheLastReplyInView();
    void aLongFinishedReplyIsReadPageByPage_data();
    void aLongFinishedReplyIsReadPageByPage();
    void aKovOpensAtNewMessagesAboveALongReply_data();
    void aKovOpensAtNewMessagesAboveALongReply();
    void aShorterWindowKeepsTheEndInView();

private:
    using Window = kov::test::ConversationWindow;

    // Checks that the view shows the question and the reply's first words.
    static void checkStartShown(Window &w, QQuickItem *list);
    // Presses `key` (Page Up or Page Down) and checks that the view moved by one view's height: the line at
    // the edge it moved from stands at the other edge.
    static void page(Window &w, QQuickItem *list, Qt::Key key);
    // Checks that only the lines near the view are laid out to be drawn, and that each line drawn holds what
    // the reply's line table says: the lines of the whole text laid out at once.
    static void checkLines(QQuickItem *list);

    // Checks that the row of message `id` is laid out whole: its text as tall as its lines, the meta line under
    // the text, the row as tall as what it holds, and no row over another.
    static void checkLaidOut(QQuickItem *list, const QString &id);
    // Checks that the view stands at its end with the end of `last`'s part in view.
    static void checkEndShown(Window &w, QQuickItem *list, const QString &last);
};

void TestTranscriptMoves::checkLaidOut(QQuickItem *list, const QString &id)
{
    const QHash<QString, QQuickItem *> rows = madeRows(list);
    if (QQuickItem *row = rows.value(id)) {
        ReplyTextItem *text = textOf(row);
        QVERIFY(text);
        QVERIFY2(qAbs(text->height() - text->implicitHeight()) <= 1 &&
                     qAbs(text->height() - text->lines().height()) <= 1,
                 qPrintable(u"the text is %1 high, its lines %2"_s.arg(text->height()).arg(text->lines().height())));
        const QRectF textRect = sceneRect(text);
        if (QQuickItem *meta = metaOf(row)) {
            const QRectF metaRect = sceneRect(meta);
            QVERIFY2(
                metaRect.top() >= textRect.bottom() - 0.5 && metaRect.top() <= textRect.bottom() + 20,
                qPrintable(
                    u"the text ends at %1, the meta line starts at %2"_s.arg(textRect.bottom()).arg(metaRect.top())));
            QVERIFY(sceneRect(row).bottom() >= metaRect.bottom() - 0.5);
        }
        QVERIFY(sceneRect(row).bottom() >= textRect.bottom() - 0.5);
    }
    // No two rows the list shows over each other.
    QList<QRectF> shown;
    for (QQuickItem *row : rows)
        shown.append(sceneRect(row));
    std::sort(shown.begin(), shown.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY2(shown[i].top() >= shown[i - 1].bottom() - 0.5,
                 qPrintable(u"a row at %1 over one that ends at %2"_s.arg(shown[i].top()).arg(shown[i - 1].bottom())));
}

void TestTranscriptMoves::checkEndShown(Window &w, QQuickItem *list, const QString &last)
{
    w.drawFrame();
    QTRY_VERIFY(list->property("atYEnd").toBool());
    ReplyTextItem *text = replyIn(list);
    QVERIFY(text);
    // The reply's last line, drawn and in view, its end above the list's.
    QTRY_VERIFY_WITH_TIMEOUT(text->lines().isComplete(), 60000);
    w.drawFrame();
    const QRectF end = drawnRect(text, text->document().length());
    QVERIFY2(end.top() >= sceneRect(list).top() && end.top() < sceneRect(list).bottom() && text->drawnLines() > 0,
             qPrintable(u"the end is drawn at %1, the list shows %2 to %3"_s.arg(end.top())
                            .arg(sceneRect(list).top())
                            .arg(sceneRect(list).bottom())));
    QVERIFY(end.bottom() <= sceneRect(list).bottom() + 1);
    if (last.isEmpty())
        return;
    // Its last words there.
    const QString shown = drawnBetween(text, end.top() - 2 * end.height(), end.center().y());
    QVERIFY2(shown.endsWith(last), qPrintable(shown.right(80)));
}

void TestTranscriptMoves::movesWhileAReplyStreams_data()
{
    QTest::addColumn<TextShape>("shape");
    QTest::addColumn<int>("size");
    const struct
    {
        TextShape shape;
        const char *name;
    } shapes[] = {{TextShape::shortParagraphs, "paragraphs"},
                  {TextShape::paragraph, "one paragraph"},
                  {TextShape::codeBlock, "code block"},
                  {TextShape::starLeftOpen, "one paragraph, a star left open"}};
    for (const auto &shape : shapes)
        for (const int kilobytes : {20, 100})
            QTest::addRow("%s, %d KB", shape.name, kilobytes) << shape.shape << kilobytes * 1024;
}

void TestTranscriptMoves::movesWhileAReplyStreams()
{
    QFETCH(TextShape, shape);
    QFETCH(int, size);

    Window w;
    const QString cv = w.scout.conversationId;
    QList<Message> history;
    for (int i = 1; i <= 12; ++i)
        history.append(messageOf(cv, u"h%1"_s.arg(i), i, i % 2 ? MessageRole::user : MessageRole::assistant,
                                 longText(TextShape::shortParagraphs, 300, u"(%1)"_s.arg(i))));
    QQuickItem *list = w.openConversation(QSize(1240, 720), history);
    QVERIFY(list);
    w.drawFrame();
    QTRY_VERIFY(list->property("atYEnd").toBool());
    EventChannel::Producer stream = w.stream();
    qint64 sequence = history.size() + 1;
    const qint64 replySequence = sequence;
    stream.yield(
        liveEvent(cv, sequence,
                  EventPayload(EventType::messageCreated, messageOf(cv, u"a1"_s, sequence, MessageRole::assistant,
                                                                    u""_s, MessageStatus::streaming))));
    QTRY_COMPARE(list->property("count").toInt(), history.size() + 1);

    const QString reply = longText(shape, size, u"That is all I know."_s);
    const qsizetype piece = std::max<qsizetype>(500, size / 60);
    qsizetype at = 0;
    const auto streamTo = [&](qsizetype end) {
        for (; at < std::min(end, reply.size()); at += piece) {
            stream.yield(liveEvent(cv, ++sequence,
                                   EventPayload(EventType::messageDelta, MessageDelta{u"a1"_s, reply.mid(at, piece)})));
            QCoreApplication::processEvents();
            w.drawFrame();
        }
        // The last piece the view took in is drawn once the reply's pace lets it through.
        QTest::qWait(60);
        w.drawFrame();
    };
    // After a move, and again after the pieces that follow it.
    const auto moveThenStream = [&](const std::function<void()> &move, qsizetype until) {
        move();
        w.drawFrame();
        checkLaidOut(list, u"a1"_s);
        if (QTest::currentTestFailed())
            return;
        streamTo(until);
        checkLaidOut(list, u"a1"_s);
    };
    QQuickWindow *window = &w.view->window;

    streamTo(reply.size() / 5);
    checkLaidOut(list, u"a1"_s);
    // Into the reply's text, then Home: the keys are in the text, which passes them on.
    ReplyTextItem *text = replyIn(list);
    QVERIFY(text);
    const QRectF shownText = sceneRect(text).intersected(sceneRect(list));
    QVERIFY(!shownText.isEmpty());
    QTest::mouseClick(window, Qt::LeftButton, {}, (shownText.topLeft() + QPointF(20, 10)).toPoint());
    QTRY_COMPARE(window->activeFocusItem(), text);
    moveThenStream([&] { QTest::keyClick(window, Qt::Key_Home); }, 2 * reply.size() / 5);
    if (QTest::currentTestFailed())
        return;
    moveThenStream([&] { QTest::keyClick(window, Qt::Key_End); }, 3 * reply.size() / 5);
    if (QTest::currentTestFailed())
        return;
    checkEndShown(w, list, QString());
    if (QTest::currentTestFailed())
        return;
    moveThenStream([&] { QTest::keyClick(window, Qt::Key_PageUp); }, 4 * reply.size() / 5);
    if (QTest::currentTestFailed())
        return;
    moveThenStream([&] { wheel(window, list, 3); }, reply.size());
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(window, Qt::Key_End);
    stream.yield(liveEvent(cv, ++sequence,
                           EventPayload(EventType::messageCompleted,
                                        messageOf(cv, u"a1"_s, replySequence, MessageRole::assistant, reply))));
    QTRY_COMPARE(w.conversation()->store()->messages().constLast().status, MessageStatus::complete);
    QTest::qWait(60);
    w.drawFrame();

    // Finished: the row is as tall as its text and what is under it, and the view shows its last words.
    checkLaidOut(list, u"a1"_s);
    checkEndShown(w, list, u"That is all I know."_s);
    text = replyIn(list);
    QVERIFY(text);
    // At least a line for every 200 characters: not the few lines of a row that lost its height.
    QVERIFY2(text->height() >= 20.0 * size / 200, qPrintable(QString::number(text->height())));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestTranscriptMoves::pageUpAmongThousandsOfRows()
{
    Window w;
    const QString cv = w.scout.conversationId;
    QList<Message> history;
    for (int i = 1; i <= 10000; ++i)
        history.append(messageOf(cv, u"m%1"_s.arg(i), i, i % 2 ? MessageRole::user : MessageRole::assistant,
                                 longText(TextShape::shortParagraphs, i % 2 ? 90 : 400, u"(%1)"_s.arg(i))));
    QQuickItem *list = w.openConversation(QSize(1240, 720), history);
    QVERIFY(list);
    QTRY_VERIFY(list->property("atYEnd").toBool());
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        w.drawFrame();
    }
    QVERIFY(madeRows(list).contains(u"m10000"_s));
    list->forceActiveFocus();
    QQuickWindow *window = &w.view->window;
    const qreal page = list->height();

    // The rows on screen now, each where it stands.
    const auto places = [&] {
        QHash<QString, qreal> at;
        const QHash<QString, QQuickItem *> rows = madeRows(list);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (showsIn(list, it.value()))
                at.insert(it.key(), sceneRect(it.value()).top());
        return at;
    };
    for (int press = 0; press < 3; ++press) {
        const QHash<QString, qreal> before = places();
        QVERIFY(!before.isEmpty());
        RowsMade made(list);
        QTest::keyClick(window, Qt::Key_PageUp);
        w.drawFrame();
        // Every row still shown moved down by a page: the view went up by what it showed, no more.
        const QHash<QString, QQuickItem *> rows = madeRows(list);
        int moved = 0;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (QQuickItem *row = rows.value(it.key())) {
                QVERIFY2(qAbs(sceneRect(row).top() - (it.value() + page)) <= 1,
                         qPrintable(u"%1 from %2 to %3, a page is %4"_s.arg(it.key())
                                        .arg(it.value())
                                        .arg(sceneRect(row).top())
                                        .arg(page)));
                ++moved;
            }
        }
        QVERIFY(moved > 0 || before.size() == 1);
        // Only the rows near the view are made: a page's worth, and a few ahead.
        QVERIFY2(made.count() <= 20, qPrintable(QString::number(made.count())));
        QVERIFY2(madeRows(list).size() <= 40, qPrintable(QString::number(madeRows(list).size())));
    }
    // Page Down comes back, Home goes to the first message with "Load earlier" room above, End to the last.
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(window, Qt::Key_PageDown);
    w.drawFrame();
    QTRY_VERIFY(list->property("atYEnd").toBool());
    QTest::keyClick(window, Qt::Key_Home);
    w.drawFrame();
    QTRY_VERIFY(list->property("atYBeginning").toBool());
    QTRY_VERIFY(showsIn(list, madeRows(list).value(u"m1"_s)));
    QVERIFY2(madeRows(list).size() <= 40, qPrintable(QString::number(madeRows(list).size())));
    QTest::keyClick(window, Qt::Key_End);
    w.drawFrame();
    QTRY_VERIFY(list->property("atYEnd").toBool());
    QTRY_VERIFY(showsIn(list, madeRows(list).value(u"m10000"_s)));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestTranscriptMoves::aReplyOfMegabytesOpens_data()
{
    QTest::addColumn<TextShape>("shape");
    QTest::addColumn<int>("size");
    QTest::newRow("paragraphs, 5 MB") << TextShape::shortParagraphs << 5 * 1024 * 1024;
    QTest::newRow("one paragraph, 1 MB") << TextShape::paragraph << 1024 * 1024;
}

void TestTranscriptMoves::aReplyOfMegabytesOpens()
{
    QFETCH(TextShape, shape);
    QFETCH(int, size);

    Window w;
    const QString cv = w.scout.conversationId;
    const QString reply = u"First words of the reply. "_s + longText(shape, size, u"Last words of the reply."_s);
    const QList<Message> history{
        messageOf(cv, u"q1"_s, 1, MessageRole::user, u"Tell me everything."_s),
        messageOf(cv, u"a1"_s, 2, MessageRole::assistant, reply),
    };
    QQuickItem *list = w.openConversation(QSize(1240, 720), history);
    QVERIFY(list);
    checkEndShown(w, list, u"Last words of the reply."_s);
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *text = replyIn(list);
    QVERIFY(text);
    // Only the lines near the view are laid out to be drawn: a few views' worth of a reply of many thousand.
    checkLines(list);
    checkLaidOut(list, u"a1"_s);

    // The keys go to the composer, which takes what is typed.
    QQuickWindow *window = &w.view->window;
    QQuickItem *composer = named(w.content(), u"composerTextBox"_s);
    QVERIFY(composer);
    composer->forceActiveFocus();
    QTRY_VERIFY(kov::test::isComposer(window->activeFocusItem()));
    for (const char c : QByteArrayView("Thanks"))
        QTest::keyClick(window, c);
    QTRY_COMPARE(w.conversation()->composerDraft()->text(), u"Thanks"_s);

    // Home reaches the question and the reply's first words; End its last again.
    list->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Home);
    w.drawFrame();
    QTRY_VERIFY(list->property("atYBeginning").toBool());
    QTRY_VERIFY(showsIn(list, madeRows(list).value(u"q1"_s)));
    checkStartShown(w, list);
    checkLaidOut(list, u"a1"_s);
    QTest::keyClick(window, Qt::Key_End);
    checkEndShown(w, list, u"Last words of the reply."_s);
    if (QTest::currentTestFailed())
        return;
    checkLines(list);
    // The first words again, once left.
    QTest::keyClick(window, Qt::Key_Home);
    checkStartShown(w, list);
    checkLines(list);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// The composer grows a line at a time up to four, is emptied and grows again: the transcript gives it the
// room and takes it back, and the last reply's action bar stays in view above it, the view at its end, whether
// the view was put at the end or the user scrolled back to it.
void TestTranscriptMoves::aGrownComposerLeavesTheLastReplyInView_data()
{
    QTest::addColumn<bool>("scrolledBack");
    QTest::newRow("put at the end") << false;
    QTest::newRow("scrolled back to the end") << true;
}

void TestTranscriptMoves::aGrownComposerLeavesTheLastReplyInView()
{
    QFETCH(bool, scrolledBack);
    Window w;
    const QString cv = w.scout.conversationId;
    QList<Message> history;
    for (int i = 1; i <= 12; ++i)
        history.append(messageOf(cv, i == 12 ? u"a1"_s : u"h%1"_s.arg(i), i,
                                 i % 2 ? MessageRole::user : MessageRole::assistant,
                                 longText(TextShape::shortParagraphs, 300, u"(%1)"_s.arg(i))));
    QQuickItem *list = w.openConversation(QSize(1240, 720), history);
    QVERIFY(list);
    QTRY_VERIFY(list->property("atYEnd").toBool());
    QQuickWindow *window = &w.view->window;
    if (scrolledBack) {
        // Up a little, then back down to the end.
        kov::test::scrollTranscript(list, -300);
        w.drawFrame();
        QVERIFY(!list->property("atYEnd").toBool());
        kov::test::scrollTranscript(list, 300);
        w.drawFrame();
        QVERIFY(list->property("atYEnd").toBool());
    }
    QQuickItem *composer = named(w.content(), u"composerTextBox"_s);
    QVERIFY(composer);
    composer->forceActiveFocus();
    QTRY_VERIFY(kov::test::isComposer(window->activeFocusItem()));
    // Grown to four lines, emptied, and grown again: the view under it is shorter, taller, then shorter again.
    for (int round = 0; round < 3; ++round) {
        if (round == 1) {
            QTest::keySequence(window, QKeySequence::SelectAll);
            QTest::keyClick(window, Qt::Key_Backspace);
            QTRY_COMPARE(w.conversation()->composerDraft()->text(), QString());
        } else {
            for (int line = 0; line < 4; ++line) {
                for (const char c : QByteArrayView("more"))
                    QTest::keyClick(window, c);
                if (line < 3)
                    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
            }
            QTRY_COMPARE(w.conversation()->composerDraft()->text(), u"more\nmore\nmore\nmore"_s);
        }
        QTest::qWait(50);
        w.drawFrame();

        // The last reply's action bar ("Save as skill"): above the composer, inside the list.
        QQuickItem *save = nullptr;
        QTRY_VERIFY(madeRows(list).value(u"a1"_s) &&
                    (save = named(madeRows(list).value(u"a1"_s), u"saveAsSkillButton"_s)) && save->isVisible());
        w.drawFrame();
        const QRectF bar = sceneRect(save);
        QVERIFY2(bar.bottom() <= sceneRect(list).bottom() + 0.5,
                 qPrintable(u"round %1: the action bar ends at %2, the list at %3"_s.arg(round)
                                .arg(bar.bottom())
                                .arg(sceneRect(list).bottom())));
        QVERIFY2(bar.bottom() <= sceneRect(composer).top(),
                 qPrintable(u"round %1: the action bar ends at %2, the composer starts at %3"_s.arg(round)
                                .arg(bar.bottom())
                                .arg(sceneRect(composer).top())));
        // Still at the end: the last row ends where the list does.
        QVERIFY2(qAbs(sceneRect(madeRows(list).value(u"a1"_s)).bottom() - sceneRect(list).bottom()) <= 0.5,
                 qPrintable(u"round %1: the last row ends at %2, the list at %3"_s.arg(round)
                                .arg(sceneRect(madeRows(list).value(u"a1"_s)).bottom())
                                .arg(sceneRect(list).bottom())));
    }
}

void TestTranscriptMoves::checkStartShown(Window &w, QQuickItem *list)
{
    w.drawFrame();
    QTRY_VERIFY(list->property("atYBeginning").toBool());
    QTRY_VERIFY(showsIn(list, madeRows(list).value(u"q1"_s)));
    ReplyTextItem *text = replyIn(list);
    QVERIFY(text);
    const QRectF first = drawnRect(text, 0);
    QVERIFY2(!first.isNull() && sceneRect(list).contains(first) && text->drawnLines() > 0,
             qPrintable(u"the first words are drawn at %1, the list shows %2 to %3"_s.arg(first.top())
                            .arg(sceneRect(list).top())
                            .arg(sceneRect(list).bottom())));
    QVERIFY(drawnBetween(text, first.top(), first.bottom()).startsWith(u"First words of the reply."_s));
}

void TestTranscriptMoves::page(Window &w, QQuickItem *list, Qt::Key key)
{
    ReplyTextItem *text = replyIn(list);
    QVERIFY(text);
    const QRectF view = sceneRect(list);
    const bool down = key == Qt::Key_PageDown;
    const int before = drawnAt(text, QPointF(sceneRect(text).left() + 8, down ? view.bottom() - 2 : view.top() + 2));
    const QRectF was = drawnRect(text, before);
    QVERIFY2(!was.isNull(), "no text at the edge of the view");
    QTest::keyClick(&w.view->window, key);
    w.drawFrame();
    QTest::qWait(20);
    w.drawFrame();
    text = replyIn(list);
    QVERIFY2(text, "the reply is no longer made");
    const QRectF after = drawnRect(text, before);
    QVERIFY2(!after.isNull(), qPrintable(u"character %1 is no longer laid out"_s.arg(before)));
    const qreal moved = after.top() - was.top();
    QVERIFY2(qAbs(moved - (down ? -view.height() : view.height())) <= 2,
             qPrintable(u"the line at the edge moved by %1, a page is %2"_s.arg(moved).arg(view.height())));
}

void TestTranscriptMoves::checkLines(QQuickItem *list)
{
    ReplyTextItem *text = replyIn(list);
    QVERIFY(text);
    // A few views' worth, of a reply of thousands of lines.
    QVERIFY2(text->lines().count() > 2000, qPrintable(u"the reply is %1 lines"_s.arg(text->lines().count())));
    QVERIFY2(text->preparedLines() <= 400, qPrintable(u"%1 lines laid out to be drawn"_s.arg(text->preparedLines())));
    QVERIFY2(text->drawnLines() > 0 && text->drawnLines() <= 160,
             qPrintable(u"%1 lines drawn"_s.arg(text->drawnLines())));
    // The lines in view stand where the table puts them: the character at each line's start is drawn at its top.
    const QRectF view = sceneRect(list);
    const ReplyLines &lines = text->lines();
    for (int i = std::max(0, lines.lineAt(text->mapFromScene(view.topLeft()).y()));
         i < lines.count() && text->mapToScene(QPointF(0, lines.line(i).y)).y() < view.bottom(); ++i) {
        const QRectF drawn = drawnRect(text, lines.line(i).start);
        QVERIFY2(qAbs(drawn.top() - text->mapToScene(QPointF(0, lines.line(i).y)).y()) < 0.5 &&
                     qAbs(drawn.left() - sceneRect(text).left()) < 0.5,
                 qPrintable(u"line %1 starts at %2, %3"_s.arg(i).arg(drawn.left()).arg(drawn.top())));
    }
}

// A finished reply of a megabyte opened from the service, in one paragraph and in paragraphs: from its end,
// with the keys in its text, Home reaches its first words, each Page Down and Page Up then moves by one view,
// End reaches its last words and Home its first again. Only the lines near the view are laid out to be drawn.
void TestTranscriptMoves::aLongFinishedReplyIsReadPageByPage_data()
{
    QTest::addColumn<TextShape>("shape");
    QTest::newRow("one paragraph, 1 MB") << TextShape::paragraph;
    QTest::newRow("paragraphs, 1 MB") << TextShape::shortParagraphs;
}

void TestTranscriptMoves::aLongFinishedReplyIsReadPageByPage()
{
    QFETCH(TextShape, shape);

    Window w;
    const QString cv = w.scout.conversationId;
    const QString reply = u"First words of the reply. "_s + longText(shape, 1024 * 1024, u"Last words of the reply."_s);
    const QList<Message> history{
        messageOf(cv, u"q1"_s, 1, MessageRole::user, u"Tell me everything."_s),
        messageOf(cv, u"a1"_s, 2, MessageRole::assistant, reply),
    };
    QQuickItem *list = w.openConversation(QSize(1240, 720), history);
    QVERIFY(list);
    checkEndShown(w, list, u"Last words of the reply."_s);
    if (QTest::currentTestFailed())
        return;
    checkLines(list);
    if (QTest::currentTestFailed())
        return;

    // A click in the text: it has the keys, and passes the moves on to the list.
    QQuickWindow *window = &w.view->window;
    QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(list).center().toPoint());
    QTRY_COMPARE(window->activeFocusItem(), replyIn(list));

    QTest::keyClick(window, Qt::Key_Home);
    checkStartShown(w, list);
    if (QTest::currentTestFailed())
        return;
    checkLines(list);
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        for (int press = 0; press < 5 && !QTest::currentTestFailed(); ++press) {
            page(w, list, key);
            if (!QTest::currentTestFailed())
                checkLines(list);
        }
        if (QTest::currentTestFailed())
            return;
    }
    // Five pages down and five up: the start again.
    checkStartShown(w, list);
    if (QTest::currentTestFailed())
        return;

    QTest::keyClick(window, Qt::Key_End);
    checkEndShown(w, list, u"Last words of the reply."_s);
    if (QTest::currentTestFailed())
        return;
    checkLines(list);
    QTest::keyClick(window, Qt::Key_Home);
    checkStartShown(w, list);
    if (QTest::currentTestFailed())
        return;
    checkLines(list);
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A Kov whose newest message is an unread reply of a megabyte opens with its "New messages" divider at the
// top of the view and the reply's first words under it, and stays there as the reply's parts are made.
void TestTranscriptMoves::aKovOpensAtNewMessagesAboveALongReply_data()
{
    QTest::addColumn<TextShape>("shape");
    QTest::newRow("one paragraph, 1 MB") << TextShape::paragraph;
    QTest::newRow("paragraphs, 1 MB") << TextShape::shortParagraphs;
}

void TestTranscriptMoves::aKovOpensAtNewMessagesAboveALongReply()
{
    QFETCH(TextShape, shape);
    Window w;
    const QString cv = w.scout.conversationId;
    w.scout.unread = KovUnread(1, 1, 2);
    Message question = messageOf(cv, u"q1"_s, 1, MessageRole::user, u"Tell me everything."_s);
    Message answer =
        messageOf(cv, u"a1"_s, 2, MessageRole::assistant,
                  u"First words of the reply. "_s + longText(shape, 1024 * 1024, u"Last words of the reply."_s));
    answer.readState = MessageReadState::unread;
    QQuickItem *list = w.openConversation(QSize(1240, 720), {question, answer});
    QVERIFY(list);
    QTRY_COMPARE(w.conversation()->reading()->dividerId(), std::optional<QString>(u"a1"_s));

    const auto divider = [&]() -> QQuickItem * {
        QList<QQuickItem *> items{madeRows(list).value(u"a1"_s)};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            if (!item || !item->isVisible())
                continue;
            if (QByteArray(item->metaObject()->className()).startsWith("NewMessagesDivider"))
                return item;
            items.append(item->childItems());
        }
        return nullptr;
    };
    QTRY_VERIFY(divider() && showsIn(list, divider()));
    const QRectF view = sceneRect(list);
    QVERIFY2(sceneRect(divider()).top() >= view.top() - 0.5 && sceneRect(divider()).top() <= view.top() + 40,
             qPrintable(u"the divider is at %1, the list shows %2 to %3"_s.arg(sceneRect(divider()).top())
                            .arg(view.top())
                            .arg(view.bottom())));
    // Settled, the reply cut and read by workers and the parts near the view made over several frames (the
    // divider goes once the reply is read): the reply's row still starts at the top of the view.
    QTRY_VERIFY_WITH_TIMEOUT(replyIn(list) && replyIn(list)->document().unread() == ReplyDocument::Unread{}, 60000);
    for (int frame = 0; frame < 10; ++frame) {
        QTest::qWait(20);
        w.drawFrame();
    }
    QQuickItem *row = madeRows(list).value(u"a1"_s);
    QVERIFY(row);
    QVERIFY2(qAbs(sceneRect(row).top() - view.top()) <= 0.5,
             qPrintable(u"the reply starts at %1, the list at %2"_s.arg(sceneRect(row).top()).arg(view.top())));
    const QRectF first = drawnRect(replyIn(list), 0);
    QVERIFY2(!first.isNull() && view.contains(first), qPrintable(u"the first words are at %1"_s.arg(first.top())));
}

// At the end of a conversation whose last row holds a work log and an approval card, the window made taller
// and then shorter again: the view still ends with the row's card, above the composer, and so after End.
void TestTranscriptMoves::aShorterWindowKeepsTheEndInView()
{
    Window w;
    const QString cv = w.scout.conversationId;
    QList<Message> history;
    for (int i = 1; i <= 11; ++i)
        history.append(messageOf(cv, u"h%1"_s.arg(i), i, i % 2 ? MessageRole::user : MessageRole::assistant,
                                 longText(TextShape::shortParagraphs, 300, u"(%1)"_s.arg(i))));
    Message reply = messageOf(cv, u"a1"_s, 12, MessageRole::assistant, u"I looked, and I will file the crash."_s);
    ToolCallSummary search;
    search.id = u"tc_1"_s;
    search.tool = u"search_issues"_s;
    search.status = ToolCallStatus::succeeded;
    search.summary = u"Found no issue about the crash"_s;
    ToolCallSummary file;
    file.id = u"tc_2"_s;
    file.tool = u"create_issue"_s;
    file.status = ToolCallStatus::awaitingApproval;
    file.approvalId = u"apr_1"_s;
    file.actionId = u"act_1"_s;
    reply.toolCalls = {search, file};
    history.append(reply);
    Approval approval;
    approval.id = u"apr_1"_s;
    approval.actionId = u"act_1"_s;
    approval.runId = u"run_1"_s;
    approval.kovId = w.scout.id;
    approval.conversationId = cv;
    approval.connectionId = u"conn_1"_s;
    approval.tool = u"create_issue"_s;
    approval.inputs = {{u"repository"_s, JSONValue::string(u"acme/site"_s)},
                       {u"title"_s, JSONValue::string(u"Crash"_s)},
                       {u"body"_s, JSONValue::string(u"Steps"_s)}};
    approval.version = 1;
    approval.status = ApprovalStatus::pending;
    approval.expiresAt = QDateTime(QDate(2025, 1, 2), QTime(12, 0), Qt::UTC);
    w.app.api->answer(u"pendingApprovals"_s, QList<Approval>{approval});
    for (int i = 0; i < 4; ++i)
        w.app.api->answer(u"approval"_s, approval);
    QQuickItem *list = w.openConversation(QSize(1240, 720), history);
    QVERIFY(list);
    QTRY_VERIFY(list->property("atYEnd").toBool());
    const auto card = [&]() -> QQuickItem * {
        QList<QQuickItem *> items{madeRows(list).value(u"a1"_s)};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            if (!item || !item->isVisible())
                continue;
            if (item->objectName() == u"toolApprovalBlock"_s)
                return item;
            items.append(item->childItems());
        }
        return nullptr;
    };
    QTRY_VERIFY(card() && showsIn(list, card()));
    QQuickItem *composer = named(w.content(), u"composerTextBox"_s);
    QVERIFY(composer);
    const auto settle = [&] {
        for (int frame = 0; frame < 5; ++frame) {
            QTest::qWait(20);
            w.drawFrame();
        }
    };
    // The row's end, its card's, at the list's end, above the composer.
    const auto checkEnd = [&](const QString &when) {
        settle();
        QQuickItem *row = madeRows(list).value(u"a1"_s);
        QVERIFY2(row, qPrintable(when));
        const QRectF view = sceneRect(list);
        QVERIFY2(qAbs(sceneRect(row).bottom() - view.bottom()) <= 0.5,
                 qPrintable(u"%1: the last row ends at %2, the list at %3"_s.arg(when)
                                .arg(sceneRect(row).bottom())
                                .arg(view.bottom())));
        QVERIFY2(card() && sceneRect(card()).bottom() <= view.bottom() + 0.5 &&
                     sceneRect(card()).bottom() <= sceneRect(composer).top(),
                 qPrintable(u"%1: the card ends at %2, the list at %3"_s.arg(when)
                                .arg(card() ? sceneRect(card()).bottom() : -1)
                                .arg(view.bottom())));
    };
    checkEnd(u"opened"_s);
    for (const QSize size : {QSize(1280, 990), QSize(1240, 720)}) {
        w.view->resize(size);
        checkEnd(u"at %1 by %2"_s.arg(size.width()).arg(size.height()));
        if (QTest::currentTestFailed())
            return;
    }
    list->forceActiveFocus();
    QTest::keyClick(&w.view->window, Qt::Key_End);
    checkEnd(u"after End"_s);
}

} // namespace kov::tst_transcriptmoves

KOVS_TEST_MAIN(kov::tst_transcriptmoves::TestTranscriptMoves);
#include "tst_transcriptmoves.moc"
