#include "conversation/messageviewstates.h"
#include "conversation/replyparts.h"
#include "core/markdown.h"
#include "quicktest.h"
#include "scenerenderer.h"
#include "shell/replytext.h"
#include "theme/theme.h"

#include "../kovkit/conversation/conversationharness.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace tst_replyparts {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

QStringList drawnParts(const ReplyParts &parts)
{
    QStringList drawn;
    for (int row = 0; row < parts.rowCount(); ++row)
        drawn.append(parts.data(parts.index(row), ReplyParts::MarkdownRole).toString());
    return drawn;
}

// The parts as drawn on screen: the finished ones from their list, then the last one.
QStringList finishedThenTail(const ReplyParts &parts)
{
    QStringList drawn;
    const QAbstractItemModel *finished = parts.finished();
    for (int row = 0; row < finished->rowCount(); ++row)
        drawn.append(finished->data(finished->index(row, 0), ReplyParts::MarkdownRole).toString());
    drawn.append(parts.tail());
    return drawn;
}

// The visible reply text of a message block.
QQuickItem *replyText(QQuickItem *root)
{
    if (root->objectName() == u"messageText"_s && root->isVisible() && root->property("row").isValid())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = replyText(child))
            return found;
    }
    return nullptr;
}

// The user's text of a message block.
QQuickItem *userTextOf(QQuickItem *root)
{
    if (root->objectName() == u"messageText"_s && root->inherits("QQuickTextEdit"))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = userTextOf(child))
            return found;
    }
    return nullptr;
}

// The parts' item views, in their order.
QList<QQuickItem *> partItems(QQuickItem *view)
{
    QList<QQuickItem *> items;
    for (QQuickItem *child : view->childItems()) {
        if (child->inherits("QQuickTextEdit"))
            items.append(child);
        else
            items += partItems(child);
    }
    return items;
}

// An item made from QML text, with the theme its files read.
struct InlineItem
{
    InlineItem(const QByteArray &qml, const QString &name)
    {
        Theme::provideInstance(&theme);
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(u"qrc:/tests/"_s + name));
        created.reset(component.create());
        error = component.errorString();
    }

    QQuickItem *item() const { return qobject_cast<QQuickItem *>(created.get()); }

    Theme theme{nullptr};
    QQmlEngine engine;
    std::unique_ptr<QObject> created;
    QString error;
};

// One reply row's block on screen, 640 wide, over a conversation holding the given snapshot.
class ShownBlock
{
public:
    explicit ShownBlock(const Snapshot &conversation)
    {
        Theme::provideInstance(&m_theme);
        m_engine.addImportPath(u"qrc:/"_s);
        harness.make();
        harness.install(conversation);
    }

    // Makes and draws the block of message r1; false (and `error`) when the block cannot be made.
    bool show()
    {
        QQmlComponent component(&m_engine, QUrl(u"qrc:/Kovs/Conversation/MessageBlock.qml"_s));
        m_created.reset(component.createWithInitialProperties({
            {u"conversation"_s, QVariant::fromValue(harness.model.get())},
            {u"messageId"_s, u"r1"_s},
            {u"viewStates"_s, QVariant::fromValue(&m_states)},
        }));
        error = component.errorString();
        block = qobject_cast<QQuickItem *>(m_created.get());
        if (!block)
            return false;
        block->setParentItem(window.contentItem());
        block->setWidth(640);
        window.resize(640, 900);
        window.show();
        window.grabWindow();
        return true;
    }

    ConversationHarness harness;
    QQuickWindow window;
    QQuickItem *block = nullptr;
    QString error;

private:
    Theme m_theme{nullptr};
    QQmlEngine m_engine;
    MessageViewStates m_states;
    std::unique_ptr<QObject> m_created;
};

} // namespace

class TestReplyParts : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private slots:
    void init()
    {
        QmlProblems::list().clear();
        QmlProblems::install();
    }
    void cleanup()
    {
        QmlProblems::uninstall();
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join(u'\n')));
    }

    // In a transcript row a reply takes the row's width and the row makes room for it, whatever state it
    // arrives in and as it streams on.
    void replyFillsItsRow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("first");
        const QString text = u"Here is the first half of the summary"_s;
        QTest::newRow("finished") << int(MessageStatus::complete) << text;
        QTest::newRow("part of a reply") << int(MessageStatus::partial) << text;
        QTest::newRow("streaming") << int(MessageStatus::streaming) << text;
        QTest::newRow("streaming, no text yet") << int(MessageStatus::streaming) << u""_s;
    }
    void replyFillsItsRow()
    {
        QFETCH(int, status);
        QFETCH(QString, first);
        const bool streams = MessageStatus(status) == MessageStatus::streaming;
        ShownBlock shown(
            snapshot(1, {message(u"r1"_s, 1, MessageRole::assistant, first, MessageStatus(status), u"run_1"_s)},
                     streams ? std::optional(run(u"run_1"_s, RunStatus::running)) : std::nullopt));
        QVERIFY2(shown.show(), qPrintable(shown.error));
        QQuickItem *block = shown.block;
        ConversationHarness &harness = shown.harness;
        QQuickWindow &window = shown.window;

        const auto fills = [&](const QString &source) {
            QQuickItem *text = replyText(block);
            QVERIFY(text);
            QCOMPARE(text->property("source").toString(), source);
            QCOMPARE(text->width(), block->width());
            QVERIFY(text->height() > 0);
            QVERIFY(text->mapToItem(block, QPointF(0, text->height())).y() <= block->implicitHeight());
        };
        if (!first.isEmpty())
            fills(first);
        if (streams) {
            harness.model->sync()->apply(delta(2, u"r1"_s, u".\n\nAnd the second half."_s));
            // A delta that follows the first closely is drawn a moment later.
            QTRY_COMPARE(replyText(block)->property("source").toString(), first + u".\n\nAnd the second half."_s);
            window.grabWindow();
            fills(first + u".\n\nAnd the second half."_s);
        }
    }

    // Deltas that come faster than a person reads are taken in together: a burst sets the reply's text at
    // most once before the pace lets it through, its last delta is never lost, and the reply's end is
    // taken at once.
    void burstOfDeltasIsTakenTogether()
    {
        ShownBlock shown(
            snapshot(1, {message(u"r1"_s, 1, MessageRole::assistant, u"Start"_s, MessageStatus::streaming, u"run_1"_s)},
                     run(u"run_1"_s, RunStatus::running)));
        QVERIFY2(shown.show(), qPrintable(shown.error));
        QQuickItem *block = shown.block;
        ConversationHarness &harness = shown.harness;
        QQuickItem *text = replyText(block);
        QVERIFY(text);
        auto *parts = text->findChild<ReplyParts *>();
        QVERIFY(parts);
        QCOMPARE(parts->source(), u"Start"_s);

        QSignalSpy changes(parts, &ReplyParts::sourceChanged);
        // A reply's row has no user text, which every delta would set (and draw) again.
        QVERIFY(!userTextOf(block));
        QString expected = u"Start"_s;
        for (int count = 0; count < 20; ++count) {
            harness.model->sync()->apply(delta(2 + count, u"r1"_s, u" word"_s));
            expected += u" word"_s;
        }
        QVERIFY(changes.count() <= 1);
        QTRY_COMPARE(parts->source(), expected);
        QVERIFY(parts->streaming());

        // The next burst is cut short by the reply's end, whose text is drawn without waiting.
        harness.model->sync()->apply(delta(22, u"r1"_s, u" more"_s));
        harness.model->sync()->apply(delta(23, u"r1"_s, u" and more"_s));
        harness.model->sync()->apply(
            envelope(24, EventPayload(EventType::messageCompleted,
                                      message(u"r1"_s, 1, MessageRole::assistant, expected + u" more and more."_s,
                                              MessageStatus::complete, u"run_1"_s))));
        QCOMPARE(parts->source(), expected + u" more and more."_s);
        QVERIFY(!parts->streaming());
    }

    // Where a streaming reply is cut, once a part holds the minimum: after a blank line outside a code fence,
    // before a line with more than blanks; at a line inside a fence, the part carrying the fence it continues;
    // at another line, unless a mark before it could still pair with one after it; and in a line that runs
    // on, after a sentence once the part holds the run-on length, else after a word from twice it. Each part
    // drawn on its own renders exactly as its stretch of the whole.
    void cuts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QStringList>("fences");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("runOn");

        const QStringList none{QString(), QString(), QString()};
        QTest::newRow("lines") << u"One line\nand another"_s << QStringList{u"One line\n"_s, u"and another"_s}
                               << none.first(2) << 0 << 1000;
        QTest::newRow("paragraphs") << u"First.\n\nSecond.\n\nThird."_s
                                    << QStringList{u"First.\n\n"_s, u"Second.\n\n"_s, u"Third."_s} << none << 0 << 1000;
        QTest::newRow("emphasis never pairs across a blank line")
            << u"*open\n\nclose*"_s << QStringList{u"*open\n\n"_s, u"close*"_s} << none.first(2) << 0 << 1000;
        QTest::newRow("emphasis across lines holds them together")
            << u"a *b\nc* d"_s << QStringList{u"a *b\nc* d"_s} << none.first(1) << 0 << 1000;
        QTest::newRow("a link's text across lines holds them together")
            << u"See [the\nnotes](https://a.test)"_s << QStringList{u"See [the\nnotes](https://a.test)"_s}
            << none.first(1) << 0 << 1000;
        QTest::newRow("closed brackets, a lone star and words with underscores do not")
            << u"See [1] and 2 * 3 in read_file\nthen stop"_s
            << QStringList{u"See [1] and 2 * 3 in read_file\n"_s, u"then stop"_s} << none.first(2) << 0 << 1000;
        QTest::newRow("several blank lines, one with spaces")
            << u"a\n\n  \n\nb"_s << QStringList{u"a\n\n  \n\n"_s, u"b"_s} << none.first(2) << 0 << 1000;
        QTest::newRow("a line of blanks then text")
            << u"a\n\n   b **c**"_s << QStringList{u"a\n\n"_s, u"   b **c**"_s} << none.first(2) << 0 << 1000;
        QTest::newRow("CR LF breaks") << u"a\r\n\r\n**b**\r\n"_s << QStringList{u"a\r\n\r\n"_s, u"**b**\r\n"_s}
                                      << none.first(2) << 0 << 1000;
        QTest::newRow("a fence is cut at its lines, never at a blank one")
            << u"Code:\n\n```\n**x**\n\n__y__\n```\n\nAfter"_s
            << QStringList{u"Code:\n\n"_s, u"```\n"_s, u"**x**\n\n"_s, u"__y__\n"_s, u"```\n\n"_s, u"After"_s}
            << QStringList{QString(), QString(), u"```"_s, u"```"_s, u"```"_s, QString()} << 0 << 1000;
        QTest::newRow("an open fence, with its info string")
            << u"```py\ndef f(**kwargs):\n\n    pass"_s
            << QStringList{u"```py\n"_s, u"def f(**kwargs):\n\n"_s, u"    pass"_s}
            << QStringList{QString(), u"```py"_s, u"```py"_s} << 0 << 1000;
        QTest::newRow("a long line in a fence is not cut inside")
            << u"~~~\nlet value = compute(first, second, third);"_s
            << QStringList{u"~~~\n"_s, u"let value = compute(first, second, third);"_s}
            << QStringList{QString(), u"~~~"_s} << 2 << 1000;
        QTest::newRow("trailing blank line: nothing to cut yet")
            << u"Done.\n\n"_s << QStringList{u"Done.\n\n"_s} << none.first(1) << 0 << 1000;
        QTest::newRow("a part holds at least the minimum")
            << u"a\n\nbb\n\ncccccccc\n\nd\n\ne"_s << QStringList{u"a\n\nbb\n\ncccccccc\n\n"_s, u"d\n\ne"_s}
            << none.first(2) << 8 << 1000;
        QTest::newRow("links and code in both parts")
            << u"See [a](https://a.test) and `x`.\n\n<b>not a tag</b> [b](javascript:alert(1))"_s
            << QStringList{u"See [a](https://a.test) and `x`.\n\n"_s, u"<b>not a tag</b> [b](javascript:alert(1))"_s}
            << none.first(2) << 0 << 1000;
        QTest::newRow("a line that runs on is cut after a sentence")
            << u"Aa bb. Cc dd. Ee ff. Gg hh."_s << QStringList{u"Aa bb. Cc dd. "_s, u"Ee ff. Gg hh."_s} << none.first(2)
            << 4 << 8;
        QTest::newRow("and after a word when no sentence ends")
            << u"one two three four five six"_s << QStringList{u"one two three "_s, u"four five "_s, u"six"_s} << none
            << 2 << 4;
        QTest::newRow("but not where a mark could still pair")
            << u"one *two three four five six"_s << QStringList{u"one *two three four five six"_s} << none.first(1) << 2
            << 4;
    }
    void cuts()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, parts);
        QFETCH(QStringList, fences);
        QFETCH(int, minimum);
        QFETCH(int, runOn);

        ReplyParts model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMinimumLength(minimum);
        model.setRunOnLength(runOn);
        model.setStreaming(true);
        model.setSource(source);
        QCOMPARE(model.parts(), parts);
        QCOMPARE(model.fences(), fences);

        // Drawn apart, the parts give the whole's rich text: a part cut at a line leaves its last break to the
        // line the next part starts on; one cut inside a line ends as it is.
        const QStringList drawn = drawnParts(model);
        QString html;
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            html += ReplyText::html(drawn[i], fences[i]);
            if (i + 1 < drawn.size() && parts[i].endsWith(u'\n'))
                html += u"<br/>"_s;
        }
        QCOMPARE(html, ReplyText::html(source));

        // Finished, the reply is one part again, so a selection runs across its paragraphs.
        model.setStreaming(false);
        QCOMPARE(drawnParts(model), QStringList{source});
        QCOMPARE(model.fences(), QStringList{QString()});
    }

    // Streamed a chunk at a time, a reply only ever changes its last part or adds parts after it; it ends cut
    // as if it had come whole.
    void streamedChunksTouchOnlyTheEnd_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("runOn");
        const QString reply = u"Here is **a plan**.\n\n1. Read `notes.md`\n2. Write *the summary*\n\n"
                              "```\nlet a = 1;\n\nlet b = 2;\n```\n\nSee [the docs](https://docs.test).\r\n\r\nDone."_s;
        QTest::newRow("a character at a time") << reply << 1 << 0 << 1000;
        QTest::newRow("three at a time") << reply << 3 << 0 << 1000;
        QTest::newRow("seven at a time") << reply << 7 << 0 << 1000;
        QTest::newRow("a character at a time, parts of 30 or more") << reply << 1 << 30 << 1000;
        QTest::newRow("five at a time, parts of 30 or more") << reply << 5 << 30 << 1000;
        QString paragraph;
        for (int i = 0; i < 40; ++i)
            paragraph += i % 7 == 6 ? u"and *so* on. "_s : i % 5 == 4 ? u"read_file [2] "_s : u"words run on "_s;
        QTest::newRow("one paragraph, a character at a time") << paragraph << 1 << 20 << 60;
        QTest::newRow("one paragraph, seven at a time") << paragraph << 7 << 20 << 60;
        QString code = u"```cpp\n"_s;
        for (int i = 0; i < 30; ++i)
            code += u"    value_%1 = compute(*value_%2);\n"_s.arg(i).arg(i + 1);
        QTest::newRow("an open code block, a character at a time") << code << 1 << 40 << 1000;
        QTest::newRow("an open code block, eleven at a time") << code << 11 << 40 << 1000;
    }
    void streamedChunksTouchOnlyTheEnd()
    {
        QFETCH(QString, source);
        QFETCH(int, chunk);
        QFETCH(int, minimum);
        QFETCH(int, runOn);

        ReplyParts model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMinimumLength(minimum);
        model.setRunOnLength(runOn);
        model.setStreaming(true);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The finished parts' list only ever gains a row at its end: a delta that extends the last part
        // leaves it alone.
        QAbstractItemModelTester finishedTester(model.finished(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy finishedRemoved(model.finished(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy finishedInserted(model.finished(), &QAbstractItemModel::rowsInserted);
        QSignalSpy finishedChanged(model.finished(), &QAbstractItemModel::dataChanged);
        QStringList before = drawnParts(model);
        for (qsizetype end = chunk; end - chunk < source.size(); end += chunk) {
            inserted.clear();
            changed.clear();
            finishedInserted.clear();
            model.setSource(source.first(std::min(end, source.size())));
            const QStringList now = drawnParts(model);
            QCOMPARE(finishedThenTail(model), now);
            if (now.size() == before.size())
                QCOMPARE(finishedInserted.size(), 0);
            for (const QList<QVariant> &args : std::as_const(finishedInserted))
                QCOMPARE(args.at(1).toInt(), int(before.size()) - 1);
            for (const QList<QVariant> &args : std::as_const(inserted))
                QCOMPARE(args.at(1).toInt(), int(before.size()));
            for (const QList<QVariant> &args : std::as_const(changed)) {
                const int row = args.at(0).value<QModelIndex>().row();
                QCOMPARE(row, int(before.size()) - 1);
                QCOMPARE(args.at(1).value<QModelIndex>().row(), row);
            }
            // Parts before the last one stay as they were.
            for (int row = 0; row + 1 < before.size(); ++row)
                QCOMPARE(now.at(row), before.at(row));
            before = now;
        }
        QCOMPARE(removed.size(), 0);
        QCOMPARE(finishedRemoved.size(), 0);
        QCOMPARE(finishedChanged.size(), 0);

        ReplyParts whole;
        whole.setMinimumLength(minimum);
        whole.setRunOnLength(runOn);
        whole.setStreaming(true);
        whole.setSource(source);
        QCOMPARE(model.parts(), whole.parts());
        QCOMPARE(drawnParts(model), drawnParts(whole));
    }

    // A source that is replaced, not extended, is cut afresh.
    void replacedSourceIsCutAfresh()
    {
        ReplyParts model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMinimumLength(0);
        model.setStreaming(true);
        model.setSource(u"a\n\nb\n\nc"_s);
        QCOMPARE(model.rowCount(), 3);
        QAbstractItemModelTester finishedTester(model.finished(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSource(u"x\n\ny"_s);
        QCOMPARE(drawnParts(model), (QStringList{u"x\n"_s, u"y"_s}));
        QCOMPARE(finishedThenTail(model), drawnParts(model));
        // Cut at the same places, other words are still other words.
        model.setSource(u"z\n\ny"_s);
        QCOMPARE(finishedThenTail(model), (QStringList{u"z\n"_s, u"y"_s}));
        // Empty, it is still one part: an empty line, as an empty text item draws.
        model.setSource(QString());
        QCOMPARE(drawnParts(model), QStringList{QString()});
        QCOMPARE(finishedThenTail(model), QStringList{QString()});
        // Finished, the whole reply is the last part.
        model.setSource(u"a\n\nb"_s);
        model.setStreaming(false);
        QCOMPARE(finishedThenTail(model), QStringList{u"a\n\nb"_s});
    }

    // On screen, in a layout as a transcript row holds it: a delta leaves the finished parts' items as they
    // were, and the reply drawn in parts takes the row's width, the same room, and shows the same text as
    // drawn whole.
    void drawnInPartsAsWhole()
    {
        InlineItem made("import QtQuick\nimport QtQuick.Layouts\nimport Kovs\n"
                        "ColumnLayout {\n"
                        "    property alias view: view\n"
                        "    property alias after: after\n"
                        "    spacing: 0\n"
                        "    ReplyTextView { id: view; Layout.fillWidth: true }\n"
                        "    Item { id: after; Layout.fillWidth: true; implicitHeight: 10 }\n"
                        "}\n",
                        u"ReplyInLayout.qml"_s);
        QVERIFY2(made.item(), qPrintable(made.error));
        auto *layout = made.item();
        auto *view = layout->property("view").value<QQuickItem *>();
        auto *below = layout->property("after").value<QQuickItem *>();
        QQuickWindow window;
        layout->setParentItem(window.contentItem());
        layout->setWidth(300);
        window.resize(300, 600);
        window.show();
        window.grabWindow();

        // Every paragraph a part of its own, for a short text to show more than one.
        view->findChild<ReplyParts *>()->setMinimumLength(0);
        // The reply arrives after the row is laid out, as a streamed reply does.
        const QString source = u"Here is **a plan** for the week, long enough to wrap onto a second line in "
                               "a narrow view.\n\nRead `notes.md` and [the docs](https://docs.test).\r\n\r\n"
                               "  Indented, then\n\n\nafter two blank lines."_s;
        view->setProperty("streaming", true);
        view->setProperty("source", source.first(source.size() - 5));
        window.grabWindow();
        QCOMPARE(view->width(), 300.0);
        QVERIFY(view->height() > 0);
        QCOMPARE(below->y(), view->y() + view->height());

        const QList<QQuickItem *> first = partItems(view);
        QCOMPARE(first.size(), 4);
        const QString firstText = first.first()->property("text").toString();
        view->setProperty("source", source);
        window.grabWindow();
        const QList<QQuickItem *> after = partItems(view);
        QCOMPARE(after.size(), 4);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(after.at(i), first.at(i));
        QCOMPARE(after.first()->property("text").toString(), firstText);
        QCOMPARE(view->property("source").toString(), source);

        QStringList shown;
        qreal height = 0;
        for (QQuickItem *part : after) {
            QString text;
            QMetaObject::invokeMethod(part, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                                      Q_ARG(int, part->property("length").toInt()));
            shown.append(text);
            height += part->height();
        }

        view->setProperty("streaming", false);
        window.grabWindow();
        const QList<QQuickItem *> whole = partItems(view);
        QCOMPARE(whole.size(), 1);
        QString wholeText;
        QMetaObject::invokeMethod(whole.first(), "getText", Q_RETURN_ARG(QString, wholeText), Q_ARG(int, 0),
                                  Q_ARG(int, whole.first()->property("length").toInt()));
        QCOMPARE(shown.join(QChar(QChar::LineSeparator)), wholeText);
        // The layout sets each part on whole pixels: at most a pixel apart per part.
        QVERIFY2(qAbs(height - whole.first()->height()) < after.size(),
                 qPrintable(u"%1 in parts, %2 whole"_s.arg(height).arg(whole.first()->height())));
        QCOMPARE(view->height(), whole.first()->height());
        QCOMPARE(whole.first()->width(), 300.0);
        QCOMPARE(below->y(), view->y() + view->height());
    }

    // A long reply streaming in a clipped list keeps in the scene only the parts near what shows, stacked as
    // before; scrolled, the parts that come into view are drawn, and a part with the keyboard focus stays.
    void keepsOnlyThePartsNearWhatShows()
    {
        InlineItem made("import QtQuick\nimport Kovs\n"
                        "Flickable {\n"
                        "    property alias view: view\n"
                        "    width: 300; height: 200; clip: true\n"
                        "    contentWidth: 300; contentHeight: view.height\n"
                        "    ReplyTextView { id: view; width: 300 }\n"
                        "}\n",
                        u"ReplyInList.qml"_s);
        QVERIFY2(made.item(), qPrintable(made.error));
        auto *list = made.item();
        auto *view = list->property("view").value<QQuickItem *>();
        QQuickWindow window;
        list->setParentItem(window.contentItem());
        window.resize(300, 200);
        window.show();
        view->findChild<ReplyParts *>()->setMinimumLength(0);
        QString source;
        for (int paragraph = 0; paragraph < 60; ++paragraph)
            source += u"Paragraph %1 of the reply, with **some** words.\n\n"_s.arg(paragraph);
        view->setProperty("streaming", true);
        view->setProperty("source", source);
        window.grabWindow();

        const QList<QQuickItem *> parts = partItems(view);
        QVERIFY(parts.size() > 40);
        const QList<QQuickItem *> finished = parts.first(parts.size() - 1);
        // The parts as a layout would stack them, whether drawn or not.
        qreal y = 0;
        for (QQuickItem *part : finished) {
            QCOMPARE(part->mapToItem(view, QPointF(0, 0)).y(), y);
            QCOMPARE(part->width(), 300.0);
            QVERIFY(part->height() > 0);
            y += std::ceil(part->height());
        }
        QVERIFY(view->height() >= y + parts.last()->height());
        const auto shownParts = [&] {
            QList<int> shown;
            for (int i = 0; i < finished.size(); ++i) {
                if (finished.at(i)->isVisible())
                    shown.append(i);
            }
            return shown;
        };
        // Near the top: the parts within a quarter of a shown height (50 pixels) of the list's 200 pixels.
        const auto nearArea = [&](qreal top) {
            QList<int> near;
            for (int i = 0; i < finished.size(); ++i) {
                const qreal at = finished.at(i)->mapToItem(list, QPointF(0, 0)).y();
                if (at + finished.at(i)->height() >= top - 50 && at <= top + 250)
                    near.append(i);
            }
            return near;
        };
        QList<int> shown = shownParts();
        QVERIFY2(shown.size() < finished.size() / 2, qPrintable(u"%1 parts shown"_s.arg(shown.size())));
        QCOMPARE(shown, nearArea(0));
        QVERIFY(shown.contains(0));

        // The first part takes the keyboard focus; the list scrolls to the end.
        finished.first()->forceActiveFocus();
        QVERIFY(finished.first()->hasActiveFocus());
        list->setProperty("contentY", view->height() - 200);
        window.grabWindow();
        shown = shownParts();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first(), 0);
        QCOMPARE(shown.mid(1), nearArea(0));
        QVERIFY(shown.contains(int(finished.size()) - 1));
        QVERIFY(finished.first()->hasActiveFocus());

        // Once the reply ends, it is one part, drawn.
        view->setProperty("streaming", false);
        window.grabWindow();
        QCOMPARE(partItems(view).size(), 1);
        QVERIFY(partItems(view).first()->isVisible());
    }

    // A right click on the prose offers "Copy", which puts the stored source on the clipboard.
    void copiesTheSourceFromItsMenu()
    {
        InlineItem made("import QtQuick\nimport Kovs\nReplyTextView { width: 300 }\n", u"ReplyAlone.qml"_s);
        QVERIFY2(made.item(), qPrintable(made.error));
        auto *view = made.item();
        const QString source = u"A **plan** with [a link](https://docs.test)."_s;
        view->setProperty("source", source);
        QQuickWindow window;
        view->setParentItem(window.contentItem());
        window.resize(300, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QGuiApplication::clipboard()->clear();

        QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(20, 8));
        QQuickItem *copy = nullptr;
        QTRY_VERIFY((copy = [&]() -> QQuickItem * {
            QList<QQuickItem *> items{window.contentItem()};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                if (item->inherits("QQuickMenuItem") && item->isVisible() &&
                    item->property("text") == ReplyText::copyLabel())
                    return item;
                items.append(item->childItems());
            }
            return nullptr;
        }()));
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          copy->mapToScene(QPointF(copy->width() / 2, copy->height() / 2)).toPoint());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), source);
    }
};

} // namespace tst_replyparts

KOVS_TEST_MAIN(tst_replyparts::TestReplyParts);

#include "tst_replyparts.moc"
