// A reply's text as a user handles it in the window the user gets (readingwindow.h), as any text on Linux is
// handled: a reply streamed in the stand-in's pieces reads exactly as the same reply given whole; a copy gives
// the source's characters, tabs and no-break spaces too; the pointer is an I-beam over the text and a hand over a
// link; a right click over a selection keeps it and its Copy copies it, else the stored text; the keys reach the
// text and select in it, and Tab goes on from a reply that came while the Kov was open to its own buttons; a
// double click takes a word however long, a triple click the paragraph; and what is selected, by the mouse or
// the keys, is X11's PRIMARY selection (on a display: tst_shippedreplytext-x11).

#include "conversation/conversationmodel.h"
#include "conversation/replydocument.h"
#include "conversation/replyparts.h"
#include "conversation/replytextitem.h"
#include "readingwindow.h"

#include "testmain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

namespace kov::tst_shippedreplytext {

using namespace Qt::StringLiterals;
using kov::test::liveEvent;
using kov::test::messageOf;
using kov::test::Reading;
using kov::test::sceneRect;
using kov::test::seeded;
using kov::test::standInDeltas;
using kov::test::StandInShape;
using kov::test::standInText;

namespace {

// A conversation whose last message is the reply `source`, finished.
QList<Message> endingWith(const QString &conversationId, const QString &source)
{
    QList<Message> history = seeded(conversationId, StandInShape::paras, 300);
    history.last().content = source;
    return history;
}

// Where character `position` of `text` is drawn in the window, `right` pixels into it.
QPoint at(const ReplyTextItem *text, int position, qreal right = 1)
{
    const QRectF box = text->mapRectToScene(text->positionToRectangle(position));
    return QPointF(box.left() + right, box.center().y()).toPoint();
}

// The menu item of a shown menu with `label`, or null.
QQuickItem *menuItem(QQuickWindow *window, const QString &label)
{
    QList<QQuickItem *> items{window->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->inherits("QQuickMenuItem") && item->isVisible() && item->property("text") == label)
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

// The reply `source` read whole, as a finished reply is.
struct Whole
{
    explicit Whole(const QString &source)
    {
        parts.setSource(source);
        document.update(parts, 0);
    }
    ReplyParts parts;
    ReplyDocument document;
};

} // namespace

class TestShippedReplyText : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void aStreamedReplyReadsAsTheReplyWhole_data();
    void aStreamedReplyReadsAsTheReplyWhole();
    void aCopyGivesTheSourcesCharacters();
    void thePointerShowsWhatIsUnderIt();
    void aRightClickKeepsTheSelectionAndCopiesIt();
    void theKeysSelectInAReply();
    void theCaretStaysInView();
    void tabGoesOnFromAReplyThatCameWhileTheKovWasOpen();
    void clicksTakeAWordOrAParagraph();
    void aSelectionIsThePrimarySelection();
};

void TestShippedReplyText::aStreamedReplyReadsAsTheReplyWhole_data()
{
    QTest::addColumn<StandInShape>("shape");
    QTest::addColumn<int>("kilobytes");
    QTest::addColumn<int>("words");
    QTest::newRow("#gen:table:30") << StandInShape::table << 30 << 0;
    QTest::newRow("#gen:code:10 #chunk:2") << StandInShape::code << 10 << 2;
    QTest::newRow("#gen:paras:20") << StandInShape::paras << 20 << 0;
}

// A reply streams in the stand-in's pieces, the window taking them in at its own pace: the text drawn, and its
// styles, are those of the same reply given whole, every line break in its place.
void TestShippedReplyText::aStreamedReplyReadsAsTheReplyWhole()
{
    QFETCH(StandInShape, shape);
    QFETCH(int, kilobytes);
    QFETCH(int, words);

    Reading w;
    const QString cv = w.scout.conversationId;
    QList<Message> history = seeded(cv, StandInShape::paras, 300);
    history.append(messageOf(cv, u"r2"_s, 5, MessageRole::assistant, QString(), MessageStatus::streaming));
    Run running = test::run(u"run_1"_s, RunStatus::running);
    running.conversationId = cv;
    w.openScout(history, running);
    if (QTest::currentTestFailed())
        return;
    // The text the reply had when the Kov was opened, then its pieces.
    const QString pieces = standInText(shape, kilobytes * 1024);
    const QString reply = w.conversation()->store()->messages().constLast().content + pieces;
    EventChannel::Producer stream = w.app.events->producer(cv);
    qint64 sequence = 5;
    const QStringList deltas = standInDeltas(pieces, words);
    for (qsizetype i = 0; i < deltas.size(); ++i) {
        stream.yield(
            liveEvent(cv, ++sequence, EventPayload(EventType::messageDelta, MessageDelta{u"r2"_s, deltas[i]})));
        // Now in bursts, now one at a time: the pieces a burst leaves out land at any place of a line.
        if (i % 7 == 0)
            QTest::qWait(int(i % 5) * 20);
    }
    w.settle();
    QTRY_VERIFY(w.reply(u"r2"_s));
    QTRY_COMPARE(w.reply(u"r2"_s)->source().size(), reply.size());
    QCOMPARE(w.reply(u"r2"_s)->source(), reply);
    const Whole whole(reply);
    const ReplyDocument &streamed = w.reply(u"r2"_s)->document();
    QCOMPARE(streamed.text().count(QChar(QChar::LineSeparator)),
             whole.document.text().count(QChar(QChar::LineSeparator)));
    QCOMPARE(streamed.text(), whole.document.text());
    QCOMPARE(streamed.spans(), whole.document.spans());
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A reply holding a Makefile's rule (a tab before its command) and prose with no-break spaces: the whole reply
// selected with the keys and copied is its source, character for character; so is a drag over the rule's
// command.
void TestShippedReplyText::aCopyGivesTheSourcesCharacters()
{
    const QString source =
        u"```make\nall: app\n\tcc -o app main.c\n```\nIt costs 100\u00a0€ and\u00a0takes\ttwo  steps."_s;
    Reading w;
    w.openScout(endingWith(w.scout.conversationId, source));
    if (QTest::currentTestFailed())
        return;
    w.clickInto(u"r1"_s);
    if (QTest::currentTestFailed())
        return;
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(w.window, QKeySequence::SelectAll);
    QTest::keySequence(w.window, QKeySequence::Copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), source);

    ReplyTextItem *text = w.reply(u"r1"_s);
    const int tab = int(text->document().text().indexOf(u'\t'));
    const int end = int(text->document().text().indexOf(u".c"_s)) + 2;
    QTest::mousePress(w.window, Qt::LeftButton, {}, at(text, tab, 0));
    QTest::mouseMove(w.window, at(text, end, 0));
    QTest::mouseRelease(w.window, Qt::LeftButton, {}, at(text, end, 0));
    QTest::keySequence(w.window, QKeySequence::Copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), u"\tcc -o app main.c"_s);
}

// Over a reply's words the pointer is an I-beam, over its link a hand; over the user's own message an I-beam too.
void TestShippedReplyText::thePointerShowsWhatIsUnderIt()
{
    Reading w;
    w.openScout(seeded(w.scout.conversationId, StandInShape::paras, 300));
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *answer = w.reply(u"a1"_s);
    QVERIFY(answer);
    const int word = int(answer->document().text().indexOf(u"changed"_s));
    const int link = int(answer->document().text().indexOf(u"the summary"_s));
    QQuickItem *own = nullptr;
    for (QQuickItem *item : test::visibleNamed(kov::test::madeRows(w.list).value(u"q1"_s), u"messageText"_s))
        own = item;
    QVERIFY(own);
    const struct
    {
        const char *over;
        QPoint point;
        Qt::CursorShape shape;
    } places[] = {
        {"a reply's words", at(answer, word, 4), Qt::IBeamCursor},
        {"a reply's link", at(answer, link, 4), Qt::PointingHandCursor},
        {"the user's message", sceneRect(own).center().toPoint(), Qt::IBeamCursor},
    };
    for (const auto &place : places) {
        QTest::mouseMove(w.window, place.point);
        QTRY_VERIFY2(
            w.window->cursor().shape() == place.shape,
            qPrintable(
                u"over %1 the pointer is %2"_s.arg(QLatin1String(place.over)).arg(int(w.window->cursor().shape()))));
    }
}

// A right click over a word selected in a reply keeps it selected, and the menu's Copy copies that word; with
// nothing selected, Copy copies the reply's stored text, its Markdown.
void TestShippedReplyText::aRightClickKeepsTheSelectionAndCopiesIt()
{
    Reading w;
    const QList<Message> history = seeded(w.scout.conversationId, StandInShape::paras, 300);
    w.openScout(history);
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *answer = w.reply(u"a1"_s);
    QVERIFY(answer);
    const int word = int(answer->document().text().indexOf(u"regions"_s));
    QTest::mouseDClick(w.window, Qt::LeftButton, {}, at(answer, word, 4));
    QCOMPARE(answer->selectedText(), u"regions"_s);

    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(w.window, Qt::RightButton, {}, at(answer, word, 4));
    QQuickItem *copy = nullptr;
    QTRY_VERIFY((copy = menuItem(w.window, u"Copy"_s)));
    QCOMPARE(answer->selectedText(), u"regions"_s);
    test::click(w.window, copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), u"regions"_s);
    QTRY_VERIFY(!menuItem(w.window, u"Copy"_s));

    // Nothing selected: the stored text.
    QTest::mouseClick(w.window, Qt::LeftButton, {}, at(answer, word, 4));
    QTRY_VERIFY(!answer->hasSelection());
    QTest::mouseClick(w.window, Qt::RightButton, {}, at(answer, word, 4));
    QTRY_VERIFY((copy = menuItem(w.window, u"Copy"_s)));
    test::click(w.window, copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), history.at(1).content);
}

// With the keys in a reply, as a read-only text edit that selects by keys: Shift with the arrows, End and Home
// selects from where the keys came in; Ctrl+C copies it; Escape lets go of the selection, then of the keys,
// which go to the transcript, whose keys move it again.
void TestShippedReplyText::theKeysSelectInAReply()
{
    Reading w;
    w.openScout(seeded(w.scout.conversationId, StandInShape::paras, 300));
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *answer = w.reply(u"a1"_s);
    QVERIFY(answer);
    const QString text = answer->document().text();
    const int start = int(text.indexOf(u"revenue"_s));
    QTest::mouseClick(w.window, Qt::LeftButton, {}, at(answer, start, 0));
    QTRY_COMPARE(w.focused(), answer);
    QCOMPARE(answer->cursorPosition(), start);

    for (int i = 0; i < 7; ++i)
        QTest::keyClick(w.window, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(answer->selectedText(), u"revenue"_s);
    QTest::keyClick(w.window, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(answer->selectedText(), u"revenue "_s);
    QTest::keyClick(w.window, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(w.window, Qt::Key_End, Qt::ShiftModifier);
    const int lineEnd = answer->selectionEnd();
    QVERIFY(lineEnd > start + 7);
    QCOMPARE(answer->lines().lineOf(lineEnd - 1), answer->lines().lineOf(start));
    QTest::keyClick(w.window, Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(answer->lines().lineOf(answer->selectionEnd()) == answer->lines().lineOf(start) + 1);
    QTest::keyClick(w.window, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(answer->selectionEnd(), answer->lines().line(answer->lines().lineOf(start) + 1).start);
    QTest::keyClick(w.window, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(answer->selectedText(), answer->document().copied(start, answer->document().length()));
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(w.window, QKeySequence::Copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), answer->selectedText());

    QTest::keyClick(w.window, Qt::Key_Escape);
    QVERIFY(!answer->hasSelection());
    QCOMPARE(w.focused(), answer);
    QTest::keyClick(w.window, Qt::Key_Escape);
    QCOMPARE(w.focused(), w.list);
    w.press(Qt::Key_Home);
    QVERIFY(w.list->property("pinnedToStart").toBool());
}

// Selecting down a long reply with the keys, past the view's foot, takes the view along with the caret.
void TestShippedReplyText::theCaretStaysInView()
{
    Reading w;
    w.openScout(seeded(w.scout.conversationId, StandInShape::paras, 40 * 1024));
    if (QTest::currentTestFailed())
        return;
    w.press(Qt::Key_Home);
    w.clickInto(u"r1"_s);
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *text = w.reply(u"r1"_s);
    const int from = text->cursorPosition();
    for (int line = 0; line < 60; ++line) {
        QTest::keyClick(w.window, Qt::Key_Down, Qt::ShiftModifier);
        w.window->grabWindow();
        const QRectF caret = text->mapRectToScene(text->positionToRectangle(text->cursorPosition()));
        QVERIFY2(sceneRect(w.list).contains(caret.center()),
                 qPrintable(u"line %1 down: the caret stands at %2, the view from %3 to %4"_s.arg(line + 1)
                                .arg(caret.center().y())
                                .arg(sceneRect(w.list).top())
                                .arg(sceneRect(w.list).bottom())));
    }
    QCOMPARE(text->selectionStart(), from);
    QVERIFY(text->lines().lineOf(text->selectionEnd()) >= text->lines().lineOf(from) + 60);
}

// A reply that came while the Kov was open: a click in its words, then Tab, takes the keys to its own Copy, the
// next control in the order on screen, and moves nothing.
void TestShippedReplyText::tabGoesOnFromAReplyThatCameWhileTheKovWasOpen()
{
    Reading w;
    const QString cv = w.scout.conversationId;
    w.openScout(seeded(cv, StandInShape::paras, 600));
    if (QTest::currentTestFailed())
        return;
    EventChannel::Producer stream = w.app.events->producer(cv);
    const QString reply = standInText(StandInShape::paras, 1500);
    stream.yield(liveEvent(
        cv, 5, EventPayload(EventType::messageCreated, messageOf(cv, u"q3"_s, 5, MessageRole::user, u"And then?"_s))));
    stream.yield(liveEvent(cv, 6,
                           EventPayload(EventType::messageCreated, messageOf(cv, u"r3"_s, 6, MessageRole::assistant,
                                                                             QString(), MessageStatus::streaming))));
    qint64 sequence = 6;
    for (const QString &delta : standInDeltas(reply, 3))
        stream.yield(liveEvent(cv, ++sequence, EventPayload(EventType::messageDelta, MessageDelta{u"r3"_s, delta})));
    stream.yield(
        liveEvent(cv, ++sequence,
                  EventPayload(EventType::messageCompleted, messageOf(cv, u"r3"_s, 6, MessageRole::assistant, reply))));
    QTRY_COMPARE(w.conversation()->store()->messages().constLast().status, MessageStatus::complete);
    w.settle();
    w.clickInto(u"r3"_s);
    if (QTest::currentTestFailed())
        return;
    const qreal place = w.list->property("contentY").toReal();
    QTest::keyClick(w.window, Qt::Key_Tab);
    w.settle();
    QQuickItem *focused = w.focused();
    QVERIFY(focused);
    QString row;
    for (QQuickItem *item = focused; item && row.isEmpty(); item = item->parentItem())
        row = item->property("messageId").toString();
    QCOMPARE(row, u"r3"_s);
    QCOMPARE(focused->property("text").toString(), u"Copy"_s);
    QCOMPARE(w.list->property("contentY").toReal(), place);
}

// A double click in a word of thousands of characters, on its second line, takes the word whole; a triple click
// takes the paragraph it is in, to its break.
void TestShippedReplyText::clicksTakeAWordOrAParagraph()
{
    const QString word = u"x"_s.repeated(5000);
    const QString paragraph = u"A paragraph of its own, with words enough to be read."_s;
    Reading w;
    w.openScout(endingWith(w.scout.conversationId, u"Before: "_s + word + u" after.\n"_s + paragraph + u"\nEnd."_s));
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *text = w.reply(u"r1"_s);
    QVERIFY(text && text->lines().count() > 4);
    // A line of the word that shows, past its first.
    int inWord = -1;
    for (int line = 2; line < text->lines().count() && inWord < 0; ++line) {
        const int start = text->lines().line(line).start;
        if (start > 8 + 10 && start < 8 + word.size() - 10 && sceneRect(w.list).contains(at(text, start + 10, 2)))
            inWord = start + 10;
    }
    QVERIFY(inWord > 0);
    QTest::mouseDClick(w.window, Qt::LeftButton, {}, at(text, inWord, 2));
    QCOMPARE(text->selectedText(), word);

    const int inParagraph = int(text->document().text().indexOf(u"words"_s));
    const QPoint point = at(text, inParagraph, 2);
    QTest::mouseDClick(w.window, Qt::LeftButton, {}, point);
    QCOMPARE(text->selectedText(), u"words"_s);
    QTest::mouseClick(w.window, Qt::LeftButton, {}, point);
    QCOMPARE(text->selectedText(), paragraph);
}

// What the user selects in a reply, with a drag, a double click or the keys, is what a middle click pastes
// elsewhere, as in the user's own message. Only where the platform has a PRIMARY selection (X11).
void TestShippedReplyText::aSelectionIsThePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // On an X server it must be there, or the run that reads it back reads nothing.
    if (!clipboard->supportsSelection() && qEnvironmentVariableIsSet("KOVS_TEST_PRIMARY_SELECTION"))
        QFAIL("No PRIMARY selection on the X server.");
    if (!clipboard->supportsSelection())
        QSKIP("No PRIMARY selection on this platform: tst_shippedreplytext-x11 runs this on an X server.");
    Reading w;
    w.openScout(seeded(w.scout.conversationId, StandInShape::paras, 300));
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *answer = w.reply(u"a1"_s);
    QVERIFY(answer);
    const QString text = answer->document().text();

    clipboard->setText(u"older"_s, QClipboard::Selection);
    const int from = int(text.indexOf(u"rose"_s));
    const int to = int(text.indexOf(u"table"_s));
    QTest::mousePress(w.window, Qt::LeftButton, {}, at(answer, from, 0));
    QTest::mouseMove(w.window, at(answer, to, 0));
    QTest::mouseRelease(w.window, Qt::LeftButton, {}, at(answer, to, 0));
    QCOMPARE(answer->selectedText(), u"rose by 3%, the orders "_s);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), answer->selectedText());

    const int word = int(text.indexOf(u"regions"_s));
    QTest::mouseDClick(w.window, Qt::LeftButton, {}, at(answer, word, 4));
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), u"regions"_s);

    QTest::mouseClick(w.window, Qt::LeftButton, {}, at(answer, from, 0));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(w.window, Qt::Key_Right, Qt::ShiftModifier);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), u"rose"_s);
    // The clipboard itself is left as it was.
    QVERIFY(clipboard->text() != u"rose"_s);
}

} // namespace kov::tst_shippedreplytext

KOVS_TEST_MAIN(kov::tst_shippedreplytext::TestShippedReplyText);

#include "tst_shippedreplytext.moc"
