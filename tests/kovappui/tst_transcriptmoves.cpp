// Moving through the transcript in the signed-in window, as a user does: Home, End, Page Up and the wheel
// while a long reply streams, in every shape, with the row laid out whole after each move; one Page Up among
// ten thousand rows moves one page and makes only the rows near the view; and a conversation whose newest
// reply is megabytes long opens, its first and last words within reach, the composer taking the keys.

#include "transcriptfixture.h"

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

// The reply text of a row, the meta line under it, and the text's parts that are drawn, top to bottom.
QQuickItem *textOf(QQuickItem *row)
{
    for (QQuickItem *item : visibleNamed(row, u"messageText"_s))
        if (!item->inherits("QQuickTextEdit"))
            return item;
    return nullptr;
}

QQuickItem *metaOf(QQuickItem *row)
{
    const QList<QQuickItem *> found = visibleNamed(row, u"messageMeta"_s);
    return found.isEmpty() ? nullptr : found.first();
}

QList<QQuickItem *> partsOf(QQuickItem *text)
{
    QList<QQuickItem *> parts;
    QList<QQuickItem *> items{text};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->inherits("QQuickTextEdit"))
            parts.append(item);
        else
            items.append(item->childItems());
    }
    std::sort(parts.begin(), parts.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
    return parts;
}

QString textIn(QQuickItem *part)
{
    QString text;
    QMetaObject::invokeMethod(part, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                              Q_ARG(int, part->property("length").toInt()));
    return text;
}

// The drawn part that shows `words`, when one does.
QQuickItem *partShowing(QQuickItem *text, const QString &words)
{
    for (QQuickItem *part : partsOf(text))
        if (textIn(part).contains(words))
            return part;
    return nullptr;
}

// Whether `item` shows inside the list's rectangle.
bool showsIn(QQuickItem *list, QQuickItem *item)
{
    return item && item->isVisible() && sceneRect(list).intersects(sceneRect(item));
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

private:
    using Window = kov::test::ConversationWindow;

    // Checks that the row of message `id` is laid out whole: its text as tall as its parts, the parts stacked
    // without overlapping, the meta line under the text, the row as tall as what it holds, and no row over
    // another.
    static void checkLaidOut(QQuickItem *list, const QString &id);
    // Checks that the view stands at its end with the end of `last`'s part in view.
    static void checkEndShown(Window &w, QQuickItem *list, const QString &last);
};

void TestTranscriptMoves::checkLaidOut(QQuickItem *list, const QString &id)
{
    const QHash<QString, QQuickItem *> rows = madeRows(list);
    if (QQuickItem *row = rows.value(id)) {
        QQuickItem *text = textOf(row);
        QVERIFY(text);
        QVERIFY2(qAbs(text->height() - text->implicitHeight()) <= 1,
                 qPrintable(u"the text is %1 high, its parts %2"_s.arg(text->height()).arg(text->implicitHeight())));
        // Each part drawn within the text, under the one above: a part that goes on from the line the one
        // above ends on shares that line, no more.
        const QRectF textRect = sceneRect(text);
        const QList<QQuickItem *> parts = partsOf(text);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QRectF part = sceneRect(parts[i]);
            QVERIFY2(part.top() >= textRect.top() - 0.5 && part.bottom() <= textRect.bottom() + 0.5,
                     qPrintable(u"a part at %1 to %2 in a text at %3 to %4"_s.arg(part.top())
                                    .arg(part.bottom())
                                    .arg(textRect.top())
                                    .arg(textRect.bottom())));
            if (i > 0) {
                const QRectF above = sceneRect(parts[i - 1]);
                QVERIFY2(part.top() >= above.bottom() - 30,
                         qPrintable(u"a part at %1 over the one above, %2 to %3"_s.arg(part.top())
                                        .arg(above.top())
                                        .arg(above.bottom())));
            }
        }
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
    QQuickItem *row = madeRows(list).value(u"a1"_s);
    QVERIFY(row);
    QQuickItem *text = textOf(row);
    QVERIFY(text);
    // The reply's last part, drawn and in view, its end above the list's.
    const QList<QQuickItem *> parts = partsOf(text);
    QVERIFY(!parts.isEmpty());
    QQuickItem *end = parts.last();
    QVERIFY2(showsIn(list, end),
             qPrintable(u"the end is drawn at %1, the list shows %2 to %3"_s.arg(sceneRect(end).top())
                            .arg(sceneRect(list).top())
                            .arg(sceneRect(list).bottom())));
    QVERIFY(sceneRect(end).bottom() <= sceneRect(list).bottom() + 1);
    if (last.isEmpty())
        return;
    // Its last words there, or in the part before, shown too, when a cut falls among them.
    const QString shown = (parts.size() > 1 ? textIn(parts[parts.size() - 2]) : QString()) + textIn(end);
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
    QQuickItem *text = textOf(madeRows(list).value(u"a1"_s));
    QVERIFY(text);
    QQuickItem *part = nullptr;
    for (QQuickItem *drawn : partsOf(text))
        if (showsIn(list, drawn))
            part = drawn;
    QVERIFY(part);
    QTest::mouseClick(window, Qt::LeftButton, {}, part->mapToScene(QPointF(20, part->height() / 2)).toPoint());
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
    text = textOf(madeRows(list).value(u"a1"_s));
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
    QQuickItem *text = textOf(madeRows(list).value(u"a1"_s));
    QVERIFY(text);
    // Only the parts near the view are laid out.
    QVERIFY2(partsOf(text).size() <= 30, qPrintable(QString::number(partsOf(text).size())));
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
    text = textOf(madeRows(list).value(u"a1"_s));
    QVERIFY(text);
    QTRY_VERIFY(showsIn(list, partShowing(text, u"First words of the reply."_s)));
    checkLaidOut(list, u"a1"_s);
    QTest::keyClick(window, Qt::Key_End);
    checkEndShown(w, list, u"Last words of the reply."_s);
    QVERIFY2(partsOf(text).size() <= 30, qPrintable(QString::number(partsOf(text).size())));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

// The composer grows a line at a time up to four: the transcript gives it the room, and the last reply's
// action bar stays in view above it, whether the view was put at the end or the user scrolled back to it.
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
        // As the scroll bar does: up a little, then back down to the end.
        list->setProperty("contentY", list->property("contentY").toReal() - 300);
        w.drawFrame();
        QVERIFY(!list->property("atYEnd").toBool());
        list->setProperty("contentY", list->property("originY").toReal() + list->property("contentHeight").toReal() -
                                          list->height());
        w.drawFrame();
        QVERIFY(list->property("atYEnd").toBool());
    }
    QQuickItem *composer = named(w.content(), u"composerTextBox"_s);
    QVERIFY(composer);
    composer->forceActiveFocus();
    QTRY_VERIFY(kov::test::isComposer(window->activeFocusItem()));
    for (int line = 0; line < 4; ++line) {
        for (const char c : QByteArrayView("more"))
            QTest::keyClick(window, c);
        if (line < 3)
            QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    }
    QTRY_COMPARE(w.conversation()->composerDraft()->text(), u"more\nmore\nmore\nmore"_s);
    QTest::qWait(50);
    w.drawFrame();

    // The last reply's action bar ("Save as skill"): above the composer, inside the list.
    QQuickItem *save = nullptr;
    QTRY_VERIFY(madeRows(list).value(u"a1"_s) &&
                (save = named(madeRows(list).value(u"a1"_s), u"saveAsSkillButton"_s)) && save->isVisible());
    w.drawFrame();
    const QRectF bar = sceneRect(save);
    QVERIFY2(
        bar.bottom() <= sceneRect(list).bottom() + 0.5,
        qPrintable(u"the action bar ends at %1, the list at %2"_s.arg(bar.bottom()).arg(sceneRect(list).bottom())));
    QVERIFY2(bar.bottom() <= sceneRect(composer).top(),
             qPrintable(u"the action bar ends at %1, the composer starts at %2"_s.arg(bar.bottom())
                            .arg(sceneRect(composer).top())));
}

} // namespace kov::tst_transcriptmoves

KOVS_TEST_MAIN(kov::tst_transcriptmoves::TestTranscriptMoves);
#include "tst_transcriptmoves.moc"
