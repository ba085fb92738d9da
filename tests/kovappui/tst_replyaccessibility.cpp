// What a screen reader gets of a reply, in the window the user gets (shippedwindow.h) with a screen reader
// running, over replies in the stand-in service's shapes: the reply's text as drawn, the line at a point of the
// window being the line the window draws there, and its words, sentences and paragraphs; the selection a drag
// with the mouse makes and the caret, read and set; the reply's links, each a link whose press opens it; what
// streams in, told a delta at a time; and names that say what the reply, its row and the transcript are rather
// than repeat the text, however long. Everything is read back through Qt's accessibility interfaces, as a
// screen reader's bridge reads it.

#include "conversation/replytextitem.h"
#include "shippedwindow.h"
#include "transcriptfixture.h"

#include "testmain.h"

#include <QAccessible>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <optional>

namespace kov::tst_replyaccessibility {

using namespace Qt::StringLiterals;
using kov::test::liveEvent;
using kov::test::madeRows;
using kov::test::messageOf;
using kov::test::named;
using kov::test::sceneRect;
using kov::test::StandInShape;
using kov::test::standInText;
using kov::test::visibleNamed;

namespace {

// A text event the window sent a screen reader: where, and what it said.
struct Told
{
    QAccessible::Event type = QAccessible::InvalidEvent;
    QObject *object = nullptr;
    int start = -1;
    int end = -1;
    int cursor = -1;
    QString removed;
    QString inserted;
};

QList<Told> &told()
{
    static QList<Told> events;
    return events;
}

// Takes the text events as a screen reader's bridge would.
void listen(QAccessibleEvent *event)
{
    Told heard;
    heard.type = event->type();
    heard.object = event->object();
    switch (event->type()) {
    case QAccessible::TextSelectionChanged: {
        const auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
        heard.start = selection->selectionStart();
        heard.end = selection->selectionEnd();
        heard.cursor = selection->cursorPosition();
        break;
    }
    case QAccessible::TextCaretMoved:
        heard.cursor = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
        break;
    case QAccessible::TextInserted: {
        const auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
        heard.start = insert->changePosition();
        heard.inserted = insert->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *remove = static_cast<QAccessibleTextRemoveEvent *>(event);
        heard.start = remove->changePosition();
        heard.removed = remove->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        heard.start = update->changePosition();
        heard.removed = update->textRemoved();
        heard.inserted = update->textInserted();
        break;
    }
    default: return;
    }
    told().append(heard);
}

// A screen reader starts or ends, as the desktop's accessibility bus tells Qt when one registers there.
void screenReader(bool running)
{
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY2(platform, "the platform offers no accessibility");
    platform->setActive(running);
    QCOMPARE(QAccessible::isActive(), running);
}

// The shipped window over Scout's conversation, read by a screen reader that runs from the start.
struct Heard : test::ShippedWindow
{
    Kov scout = test::kovRecord(u"kov_1"_s, u"Scout"_s);
    QQuickItem *list = nullptr;

    Heard()
    {
        told().clear();
        QAccessible::installUpdateHandler(&listen);
        screenReader(true);
    }
    ~Heard()
    {
        takeDown();
        screenReader(false);
        QAccessible::installUpdateHandler(nullptr);
    }

    // Signs in, clicks Scout's row and waits until the transcript lists `history` and the replies that show are
    // laid out.
    void openScout(const QList<Message> &history, std::optional<Run> active = std::nullopt)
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
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(), 30000);
    }

    bool laidOut() const
    {
        window->grabWindow();
        for (QQuickItem *item : visibleNamed(list, u"messageText"_s))
            if (auto *text = qobject_cast<ReplyTextItem *>(item); text && !text->lines().isComplete())
                return false;
        return true;
    }

    ReplyTextItem *reply(const QString &id) const
    {
        QQuickItem *row = madeRows(list).value(id);
        for (QQuickItem *item : row ? visibleNamed(row, u"messageText"_s) : QList<QQuickItem *>())
            if (auto *text = qobject_cast<ReplyTextItem *>(item))
                return text;
        return nullptr;
    }

    // A point of the window on screen, as a screen reader gives one.
    QPoint onScreen(QPointF inWindow) const { return window->mapToGlobal(inWindow).toPoint(); }
    QPointF inWindow(QPoint onScreen) const { return window->mapFromGlobal(QPointF(onScreen)); }

    // The text of the line of `text` that the window draws at `y`, as a copy of it gives it.
    static QString drawnLineAt(ReplyTextItem *text, qreal y)
    {
        return text->lineTextAt(text->mapFromScene({0, y}).y());
    }

    // Where the reply `id` shows in the view.
    QRectF shown(const QString &id) const
    {
        ReplyTextItem *text = reply(id);
        return text ? sceneRect(text).intersected(sceneRect(list)) : QRectF();
    }
};

// The interface around `inner` that has `role`, or null.
QAccessibleInterface *around(QAccessibleInterface *inner, QAccessible::Role role)
{
    QAccessibleInterface *outer = inner ? inner->parent() : nullptr;
    while (outer && outer->role() != role)
        outer = outer->parent();
    return outer;
}

// A Kov as the stand-in seeds it: a question and a short answer with a link, then a short question and `reply`.
QList<Message> seeded(const QString &conversationId, const QString &reply)
{
    return {
        messageOf(conversationId, u"q1"_s, 1, MessageRole::user, u"What changed in week 1?"_s),
        messageOf(conversationId, u"a1"_s, 2, MessageRole::assistant,
                  u"**Revenue** rose by 3%; see [the summary](https://example.com/summary) for the details."_s),
        messageOf(conversationId, u"q2"_s, 3, MessageRole::user, u"Long reply 1, please."_s),
        messageOf(conversationId, u"r1"_s, 4, MessageRole::assistant, reply),
    };
}

} // namespace

class TestReplyAccessibility : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

public Q_SLOTS:
    // A link's address opened, as the desktop would be asked to.
    void openUrl(const QUrl &url) { m_opened.append(url); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init()
    {
        kov::test::QmlProblems::list().clear();
        m_opened.clear();
    }
    void cleanup() { kov::test::drainEventLoop(); }

    void readsTheReplyAsDrawn_data();
    void readsTheReplyAsDrawn();
    void followsTheSelectionAndTheCaret_data();
    void followsTheSelectionAndTheCaret();
    void reachesItsLinks_data();
    void reachesItsLinks();
    void tellsWhatStreamsIn();

private:
    QList<QUrl> m_opened;
};

void TestReplyAccessibility::initTestCase()
{
    kov::test::startWindowTests();
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
}

void TestReplyAccessibility::cleanupTestCase()
{
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    kov::test::QmlProblems::uninstall();
}

void TestReplyAccessibility::readsTheReplyAsDrawn_data()
{
    QTest::addColumn<StandInShape>("shape");
    QTest::addColumn<int>("size");
    // What a sentence and a paragraph of the shape read; none where the shape has none to tell.
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("paragraph");
    QTest::newRow("one paragraph, 1 MB") << StandInShape::para << 1024 * 1024
                                         << u"^Sentence s\\d{5} talks of \\w+ and \\w+ at length here\\. $"_s
                                         << QString();
    QTest::newRow("paragraphs, 1 MB") << StandInShape::paras << 1024 * 1024
                                      << u"^Paragraph p\\d{4} sentence \\d of \\w+ goes on a while\\.[ \\n]?$"_s
                                      << u"^Paragraph p\\d{4} sentence 0 of (\\w+ goes on a while\\. Paragraph p\\d{4} "
                                         u"sentence \\d of )+\\w+ goes on a while\\.\\n?$"_s;
    QTest::newRow("table, 5 MB") << StandInShape::table << 5 * 1024 * 1024 << QString()
                                 << u"^\\| r\\d{4} \\| \\w+ \\| \\d+ \\| [\\w ]+ \\|\\n?$"_s;
}

// A long reply opened at its end: the screen reader gets its text as drawn, all of it counted; the line at a
// point of the window is the line the window draws there, from its first character on, and the lines before and
// after it are those drawn above and below; a word, a sentence and a paragraph read whole. The reply, its row
// and the transcript are named for what they are, in a few words, not by the megabytes of the reply.
void TestReplyAccessibility::readsTheReplyAsDrawn()
{
    QFETCH(StandInShape, shape);
    QFETCH(int, size);
    QFETCH(QString, sentence);
    QFETCH(QString, paragraph);

    Heard w;
    w.openScout(seeded(w.scout.conversationId, standInText(shape, size)));
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *reply = w.reply(u"r1"_s);
    QVERIFY(reply);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(reply);
    QVERIFY(reader);
    QAccessibleTextInterface *text = reader->textInterface();
    QVERIFY2(text, "the reply offers no text");

    QCOMPARE(reader->text(QAccessible::Name), u"Reply"_s);
    QAccessibleInterface *row = around(reader, QAccessible::Grouping);
    QVERIFY(row);
    QCOMPARE(row->text(QAccessible::Name), u"Scout said"_s);
    QAccessibleInterface *transcript = around(reader, QAccessible::List);
    QVERIFY(transcript);
    QCOMPARE(transcript->text(QAccessible::Name), u"Messages"_s);

    const int count = text->characterCount();
    QVERIFY2(count > size * 9 / 10 && count == reply->document().length(), qPrintable(QString::number(count)));

    // Lines at the top, the middle and the bottom of what shows of the reply.
    const QRectF shown = w.shown(u"r1"_s);
    QVERIFY(shown.height() > 100);
    for (qreal y : {shown.top() + 20, shown.center().y(), shown.bottom() - 20}) {
        // A line with words on it: a blank line between paragraphs has none to read.
        while (Heard::drawnLineAt(reply, y).isEmpty() && y > shown.top())
            y -= 4;
        const QString drawn = Heard::drawnLineAt(reply, y);
        QVERIFY(!drawn.isEmpty());
        const int offset = text->offsetAtPoint(w.onScreen({shown.left() + 30, y}));
        QVERIFY2(offset >= 0 && offset < count, qPrintable(QString::number(offset)));
        int start = -1;
        int end = -1;
        const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(line.trimmed(), drawn);
        QCOMPARE(text->text(start, end), line);
        // Its first character stands at its start, on the line drawn there.
        const QRectF first = text->characterRect(start);
        QVERIFY2(first.left() <= w.onScreen({shown.left() + 1, y}).x(), qPrintable(QString::number(first.left())));
        QCOMPARE(Heard::drawnLineAt(reply, w.inWindow(first.center().toPoint()).y()), drawn);
        // The lines around it are those drawn above and below.
        int beforeStart = -1;
        int beforeEnd = -1;
        const QString above = text->textBeforeOffset(offset, QAccessible::LineBoundary, &beforeStart, &beforeEnd);
        QCOMPARE(beforeEnd, start);
        QCOMPARE(above.trimmed(), Heard::drawnLineAt(reply, w.inWindow(first.center().toPoint()).y() - first.height()));
        int afterStart = -1;
        int afterEnd = -1;
        const QString below = text->textAfterOffset(offset, QAccessible::LineBoundary, &afterStart, &afterEnd);
        if (end < count) {
            QCOMPARE(afterStart, end);
            QCOMPARE(below.trimmed(),
                     Heard::drawnLineAt(reply, w.inWindow(first.center().toPoint()).y() + first.height()));
        } else {
            // The reply's last line: none after it.
            QCOMPARE(afterStart, -1);
            QVERIFY(below.isEmpty());
        }

        // A word of the line, read whole from any of its letters.
        const QRegularExpressionMatch word = QRegularExpression(u"[A-Za-z]{4,}"_s).match(line);
        QVERIFY(word.hasMatch());
        const int wordStart = start + int(word.capturedStart());
        QCOMPARE(text->textAtOffset(wordStart + 2, QAccessible::WordBoundary, &start, &end), word.captured());
        QCOMPARE(start, wordStart);
        QCOMPARE(text->textAtOffset(offset, QAccessible::CharBoundary, &start, &end), text->text(offset, offset + 1));
        QCOMPARE(end, offset + 1);
        if (!sentence.isEmpty()) {
            const QString read = text->textAtOffset(wordStart, QAccessible::SentenceBoundary, &start, &end);
            QVERIFY2(QRegularExpression(sentence).match(read).hasMatch(), qPrintable(read));
            QVERIFY(start <= wordStart && wordStart < end);
        }
        if (!paragraph.isEmpty()) {
            const QString read = text->textAtOffset(wordStart, QAccessible::ParagraphBoundary, &start, &end);
            QVERIFY2(QRegularExpression(paragraph).match(read).hasMatch(), qPrintable(read.left(300)));
            QVERIFY(read.contains(line));
        }
    }
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestReplyAccessibility::followsTheSelectionAndTheCaret_data()
{
    QTest::addColumn<bool>("upwards");
    QTest::newRow("a drag down across lines") << false;
    QTest::newRow("a drag up across lines") << true;
}

// A drag with the mouse across lines of a reply: the screen reader reads the selection it made, the same text as
// Ctrl+C copies, and the caret where the drag ended, and is told of both as they move. A selection and a caret
// it sets are the reply's: Ctrl+C copies what it selected.
void TestReplyAccessibility::followsTheSelectionAndTheCaret()
{
    QFETCH(bool, upwards);

    Heard w;
    w.openScout(seeded(w.scout.conversationId, standInText(StandInShape::paras, 8 * 1024)));
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *reply = w.reply(u"r1"_s);
    QVERIFY(reply);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(reply);
    QVERIFY(reader && reader->textInterface());
    QAccessibleTextInterface *text = reader->textInterface();
    QCOMPARE(text->selectionCount(), 0);

    const QRectF shown = w.shown(u"r1"_s);
    QVERIFY(shown.height() > 200);
    QPointF from(shown.left() + 40, shown.top() + 60);
    QPointF to(shown.left() + 200, shown.bottom() - 60);
    if (upwards)
        std::swap(from, to);
    const int pressed = text->offsetAtPoint(w.onScreen(from));
    const int released = text->offsetAtPoint(w.onScreen(to));
    QVERIFY(pressed >= 0 && released >= 0 && pressed != released);
    told().clear();
    QTest::mousePress(w.window, Qt::LeftButton, {}, from.toPoint());
    QTest::mouseMove(w.window, ((from + to) / 2).toPoint());
    QTest::mouseMove(w.window, to.toPoint());
    QTest::mouseRelease(w.window, Qt::LeftButton, {}, to.toPoint());

    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, std::min(pressed, released));
    QCOMPARE(end, std::max(pressed, released));
    QCOMPARE(text->cursorPosition(), released);
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(w.window, QKeySequence::Copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), text->text(start, end));
    QVERIFY(text->text(start, end).contains(u'\n'));

    // Told as it went, the last of it where it ended.
    QList<Told> selections;
    QList<Told> carets;
    for (const Told &heard : std::as_const(told())) {
        if (heard.object == reply && heard.type == QAccessible::TextSelectionChanged)
            selections.append(heard);
        if (heard.object == reply && heard.type == QAccessible::TextCaretMoved)
            carets.append(heard);
    }
    QVERIFY(!selections.isEmpty() && !carets.isEmpty());
    QCOMPARE(selections.last().start, start);
    QCOMPARE(selections.last().end, end);
    QCOMPARE(carets.last().cursor, released);

    // The screen reader selects a word of its own, then puts the caret somewhere.
    int wordStart = -1;
    int wordEnd = -1;
    const QString word = text->textAtOffset(start + 3, QAccessible::WordBoundary, &wordStart, &wordEnd);
    QVERIFY(!word.trimmed().isEmpty());
    text->setSelection(0, wordStart, wordEnd);
    QVERIFY(reply->hasSelection());
    QTest::keySequence(w.window, QKeySequence::Copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), word);
    text->setCursorPosition(wordEnd);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(text->cursorPosition(), wordEnd);
    QVERIFY(!reply->hasSelection());
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestReplyAccessibility::reachesItsLinks_data()
{
    // Which reply, what its links read and open, and which of them to press.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("a short answer") << u"a1"_s << u"Here it is."_s << QStringList{u"the summary"_s}
                                    << QStringList{u"https://example.com/summary"_s};
    QTest::newRow("the end of a long reply")
        << u"r1"_s
        << standInText(StandInShape::paras, 1024 * 1024) +
               u"\n\nSee [the notes](https://example.com/notes), **[the log](https://example.com/log)** and "
               u"[*the* plan](mailto:plan@example.com)."_s
        << QStringList{u"the notes"_s, u"the log"_s, u"the plan"_s}
        << QStringList{u"https://example.com/notes"_s, u"https://example.com/log"_s, u"mailto:plan@example.com"_s};
}

// A reply's links are its children, each a link named by its text, standing where it is drawn, whose press opens
// its address as a click on it does; the last links of a long reply are reached as readily as the first.
void TestReplyAccessibility::reachesItsLinks()
{
    QFETCH(QString, id);
    QFETCH(QString, reply);
    QFETCH(QStringList, links);
    QFETCH(QStringList, addresses);

    Heard w;
    w.openScout(seeded(w.scout.conversationId, reply));
    if (QTest::currentTestFailed())
        return;
    ReplyTextItem *text = w.reply(id);
    QVERIFY(text);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(text);
    QVERIFY(reader);
    QStringList named;
    QList<QAccessibleInterface *> found;
    for (int i = 0; i < reader->childCount(); ++i) {
        QAccessibleInterface *child = reader->child(i);
        if (child && child->role() == QAccessible::Link) {
            named.append(child->text(QAccessible::Name));
            found.append(child);
            QCOMPARE(child->parent(), reader);
            QCOMPARE(reader->indexOfChild(child), i);
        }
    }
    QCOMPARE(named, links);

    for (int i = 0; i < found.size(); ++i) {
        QAccessibleInterface *link = found[i];
        // Where it is drawn: the screen reader's pointer over it finds it.
        const QRect place = link->rect();
        QVERIFY2(place.isValid() && w.inWindow(place.center()).y() > sceneRect(w.list).top(), qPrintable(links[i]));
        QCOMPARE(reader->childAt(place.center().x(), place.center().y()), link);
        QVERIFY(link->actionInterface());
        QVERIFY(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(m_opened.size(), i + 1);
        QCOMPARE(m_opened.last(), QUrl(addresses[i]));
    }
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// A reply of 50 KB streams in at the end of a conversation: the screen reader is told what each delta adds,
// where it adds it, so that what it was told makes the text it reads; never the reply over again.
void TestReplyAccessibility::tellsWhatStreamsIn()
{
    Heard w;
    const QString cv = w.scout.conversationId;
    QList<Message> history = seeded(cv, standInText(StandInShape::paras, 4 * 1024));
    history.append(messageOf(cv, u"q3"_s, 5, MessageRole::user, u"Tell me more."_s));
    history.append(messageOf(cv, u"r2"_s, 6, MessageRole::assistant, u""_s, MessageStatus::streaming));
    history.last().runId = u"run_1"_s;
    Run running = test::run(u"run_1"_s, RunStatus::running);
    running.conversationId = cv;
    w.openScout(history, running);
    if (QTest::currentTestFailed())
        return;

    const QString reply = u"Here is **what** I found, in [the notes](https://example.com/notes):\n\n"_s +
                          standInText(StandInShape::paras, 50 * 1024);
    // Made, with nothing to show yet.
    QQuickItem *row = madeRows(w.list).value(u"r2"_s);
    auto *text = row ? qobject_cast<ReplyTextItem *>(named(row, u"messageText"_s)) : nullptr;
    QVERIFY(text);
    QCOMPARE(text->document().length(), 0);
    EventChannel::Producer stream = w.app.events->producer(cv);
    told().clear();
    qint64 sequence = 6;
    int deltas = 0;
    for (qsizetype at = 0; at < reply.size(); at += 400, ++deltas) {
        stream.yield(liveEvent(cv, ++sequence,
                               EventPayload(EventType::messageDelta, MessageDelta{u"r2"_s, reply.mid(at, 400)})));
        QTest::qWait(60);
        w.window->grabWindow();
    }
    QTRY_VERIFY(text->document().length() > 50 * 1024);
    QCOMPARE(w.reply(u"r2"_s), text);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(text);
    QVERIFY(reader && reader->textInterface());
    const QString whole = reader->textInterface()->text(0, reader->textInterface()->characterCount());

    // What the item that shows it was told, applied in turn.
    QString heard;
    int edits = 0;
    qsizetype toldLength = 0;
    for (const Told &event : std::as_const(told())) {
        if (event.object != text || (event.type != QAccessible::TextInserted && event.type != QAccessible::TextUpdated))
            continue;
        QVERIFY2(event.start >= 0 && event.start + event.removed.size() <= heard.size(),
                 qPrintable(u"at %1, %2 removed of %3"_s.arg(event.start).arg(event.removed.size()).arg(heard.size())));
        QCOMPARE(heard.mid(event.start, event.removed.size()), event.removed);
        heard.replace(event.start, event.removed.size(), event.inserted);
        toldLength += event.inserted.size();
        ++edits;
    }
    QCOMPARE(heard, whole);
    QVERIFY2(edits <= deltas, qPrintable(u"%1 edits for %2 deltas"_s.arg(edits).arg(deltas)));
    QVERIFY2(toldLength < 2 * whole.size(),
             qPrintable(u"%1 characters told of %2"_s.arg(toldLength).arg(whole.size())));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

} // namespace kov::tst_replyaccessibility

KOVS_TEST_MAIN(kov::tst_replyaccessibility::TestReplyAccessibility);

#include "tst_replyaccessibility.moc"
