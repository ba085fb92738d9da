#include "conversation/replyparts.h"
#include "conversation/replytextitem.h"
#include "quicktest.h"
#include "scenerenderer.h"
#include "shell/replytext.h"
#include "theme/theme.h"

#include "../kovkit/conversation/conversationharness.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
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
        auto *reply = qobject_cast<ReplyTextItem *>(text);
        QVERIFY(reply);
        ReplyParts *parts = reply->parts();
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
        QTest::addColumn<int>("forced");

        const QStringList none{QString(), QString(), QString()};
        QTest::newRow("lines") << u"One line\nand another"_s << QStringList{u"One line\n"_s, u"and another"_s}
                               << none.first(2) << 0 << 1000 << 2400;
        QTest::newRow("paragraphs") << u"First.\n\nSecond.\n\nThird."_s
                                    << QStringList{u"First.\n\n"_s, u"Second.\n\n"_s, u"Third."_s} << none << 0 << 1000
                                    << 2400;
        QTest::newRow("emphasis never pairs across a blank line")
            << u"*open\n\nclose*"_s << QStringList{u"*open\n\n"_s, u"close*"_s} << none.first(2) << 0 << 1000 << 2400;
        QTest::newRow("emphasis across lines holds them together")
            << u"a *b\nc* d"_s << QStringList{u"a *b\nc* d"_s} << none.first(1) << 0 << 1000 << 2400;
        QTest::newRow("a link's text across lines holds them together")
            << u"See [the\nnotes](https://a.test)"_s << QStringList{u"See [the\nnotes](https://a.test)"_s}
            << none.first(1) << 0 << 1000 << 2400;
        QTest::newRow("a link's address after a blank holds it together")
            << u"See [notes]( https://a.test) and more words"_s
            << QStringList{u"See [notes]( https://a.test) "_s, u"and more "_s, u"words"_s} << none << 2 << 4 << 2400;
        QTest::newRow("closed brackets, a lone star and words with underscores do not")
            << u"See [1] and 2 * 3 in read_file\nthen stop"_s
            << QStringList{u"See [1] and 2 * 3 in read_file\n"_s, u"then stop"_s} << none.first(2) << 0 << 1000 << 2400;
        QTest::newRow("several blank lines, one with spaces")
            << u"a\n\n  \n\nb"_s << QStringList{u"a\n\n  \n\n"_s, u"b"_s} << none.first(2) << 0 << 1000 << 2400;
        QTest::newRow("a line of blanks then text")
            << u"a\n\n   b **c**"_s << QStringList{u"a\n\n"_s, u"   b **c**"_s} << none.first(2) << 0 << 1000 << 2400;
        QTest::newRow("CR LF breaks") << u"a\r\n\r\n**b**\r\n"_s << QStringList{u"a\r\n\r\n"_s, u"**b**\r\n"_s}
                                      << none.first(2) << 0 << 1000 << 2400;
        QTest::newRow("a fence is cut at its lines, never at a blank one")
            << u"Code:\n\n```\n**x**\n\n__y__\n```\n\nAfter"_s
            << QStringList{u"Code:\n\n"_s, u"```\n"_s, u"**x**\n\n"_s, u"__y__\n"_s, u"```\n\n"_s, u"After"_s}
            << QStringList{QString(), QString(), u"```"_s, u"```"_s, u"```"_s, QString()} << 0 << 1000 << 2400;
        QTest::newRow("an open fence, with its info string")
            << u"```py\ndef f(**kwargs):\n\n    pass"_s
            << QStringList{u"```py\n"_s, u"def f(**kwargs):\n\n"_s, u"    pass"_s}
            << QStringList{QString(), u"```py"_s, u"```py"_s} << 0 << 1000 << 2400;
        QTest::newRow("a long line in a fence is not cut inside")
            << u"~~~\nlet value = compute(first, second, third);"_s
            << QStringList{u"~~~\n"_s, u"let value = compute(first, second, third);"_s}
            << QStringList{QString(), u"~~~"_s} << 2 << 1000 << 2400;
        QTest::newRow("trailing blank line: nothing to cut yet")
            << u"Done.\n\n"_s << QStringList{u"Done.\n\n"_s} << none.first(1) << 0 << 1000 << 2400;
        QTest::newRow("a part holds at least the minimum")
            << u"a\n\nbb\n\ncccccccc\n\nd\n\ne"_s << QStringList{u"a\n\nbb\n\ncccccccc\n\n"_s, u"d\n\ne"_s}
            << none.first(2) << 8 << 1000 << 2400;
        QTest::newRow("links and code in both parts")
            << u"See [a](https://a.test) and `x`.\n\n<b>not a tag</b> [b](javascript:alert(1))"_s
            << QStringList{u"See [a](https://a.test) and `x`.\n\n"_s, u"<b>not a tag</b> [b](javascript:alert(1))"_s}
            << none.first(2) << 0 << 1000 << 2400;
        QTest::newRow("a line that runs on is cut after a sentence")
            << u"Aa bb. Cc dd. Ee ff. Gg hh."_s << QStringList{u"Aa bb. Cc dd. "_s, u"Ee ff. Gg hh."_s} << none.first(2)
            << 4 << 8 << 2400;
        QTest::newRow("and after a word when no sentence ends")
            << u"one two three four five six"_s << QStringList{u"one two three "_s, u"four five "_s, u"six"_s} << none
            << 2 << 4 << 2400;
        QTest::newRow("a mark left open holds the part together")
            << u"one *two three four five six"_s << QStringList{u"one *two three four five six"_s} << none.first(1) << 2
            << 4 << 2400;
        // Until the part is several times as long: then the mark is drawn as the text it is, wherever it is.
        QTest::newRow("a mark left open, past the forced length")
            << u"one *two three four five six seven"_s
            << QStringList{u"one *two three "_s, u"four five "_s, u"six seven"_s} << none << 2 << 4 << 12;
        QTest::newRow("an underscore left open, past the forced length, at lines")
            << u"the _id\nof the\nrow"_s << QStringList{u"the _id\n"_s, u"of the\n"_s, u"row"_s} << none << 4 << 1000
            << 6;
        QTest::newRow("a long line of code is cut past the forced length")
            << u"```\n{\"a\":1,\"b\":2,\"c\":3} {\"d\":4}"_s
            << QStringList{u"```\n"_s, u"{\"a\":1,\"b\":2,\"c\":3} "_s, u"{\"d\":4}"_s}
            << QStringList{QString(), u"```"_s, u"```"_s} << 0 << 1000 << 10;
        QTest::newRow("and anywhere once it runs on twice as far")
            << u"```\nabcdefghijklmnopqrstuvwxyz"_s
            << QStringList{u"```\n"_s, u"abcdefghij"_s, u"klmnopqrst"_s, u"uvwxyz"_s}
            << QStringList{QString(), u"```"_s, u"```"_s, u"```"_s} << 0 << 1000 << 5;
    }

    void cuts()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, parts);
        QFETCH(QStringList, fences);
        QFETCH(int, minimum);
        QFETCH(int, runOn);
        QFETCH(int, forced);

        ReplyParts model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMinimumLength(minimum);
        model.setRunOnLength(runOn);
        model.setForcedLength(forced);
        model.setStreaming(true);
        model.setSource(source);
        QCOMPARE(model.parts(), parts);
        QCOMPARE(model.fences(), fences);
        // A part cut inside a line goes on the line the part before ends on.
        for (int i = 1; i < parts.size(); ++i)
            QCOMPARE(model.joined(i), !parts[i - 1].endsWith(u'\n'));

        // Drawn apart, the parts give the whole's rich text: a part cut at a line leaves its last break to the
        // line the next part starts on; one cut inside a line ends as it is.
        const QStringList drawn = drawnParts(model);
        QString html;
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            html += ReplyText::html(drawn[i], fences[i]);
            if (i + 1 < drawn.size() && parts[i].endsWith(u'\n'))
                html += u"<br/>"_s;
        }
        if (forced >= source.size())
            QCOMPARE(html, ReplyText::html(source));

        // Finished, the reply keeps its parts: it reads as it did while it streamed.
        model.setStreaming(false);
        QCOMPARE(model.parts(), parts);
        QCOMPARE(model.fences(), fences);
    }

    // Streamed a chunk at a time, a reply only ever changes its last part or adds parts after it; it ends cut
    // as if it had come whole.
    void streamedChunksTouchOnlyTheEnd_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("runOn");
        QTest::addColumn<int>("forced");
        const QString reply = u"Here is **a plan**.\n\n1. Read `notes.md`\n2. Write *the summary*\n\n"
                              "```\nlet a = 1;\n\nlet b = 2;\n```\n\nSee [the docs](https://docs.test).\r\n\r\nDone."_s;
        QTest::newRow("a character at a time") << reply << 1 << 0 << 1000 << 2400;
        QTest::newRow("three at a time") << reply << 3 << 0 << 1000 << 2400;
        QTest::newRow("seven at a time") << reply << 7 << 0 << 1000 << 2400;
        QTest::newRow("a character at a time, parts of 30 or more") << reply << 1 << 30 << 1000 << 2400;
        QTest::newRow("five at a time, parts of 30 or more") << reply << 5 << 30 << 1000 << 2400;
        QString paragraph;
        for (int i = 0; i < 40; ++i)
            paragraph += i % 7 == 6 ? u"and *so* on. "_s : i % 5 == 4 ? u"read_file [2] "_s : u"words run on "_s;
        QTest::newRow("one paragraph, a character at a time") << paragraph << 1 << 20 << 60 << 2400;
        QTest::newRow("one paragraph, seven at a time") << paragraph << 7 << 20 << 60 << 2400;
        QString code = u"```cpp\n"_s;
        for (int i = 0; i < 30; ++i)
            code += u"    value_%1 = compute(*value_%2);\n"_s.arg(i).arg(i + 1);
        QTest::newRow("an open code block, a character at a time") << code << 1 << 40 << 1000 << 2400;
        QTest::newRow("an open code block, eleven at a time") << code << 11 << 40 << 1000 << 2400;
        // A star that never pairs ("2*x"): the paragraph is still cut, once each part is long enough.
        QString marked = u"Where 2*x grows "_s;
        for (int i = 0; i < 30; ++i)
            marked += i % 6 == 5 ? u"and so on. "_s : u"words run on "_s;
        QTest::newRow("one paragraph with a star left open, a character at a time") << marked << 1 << 20 << 30 << 90;
        QTest::newRow("one paragraph with a star left open, seven at a time") << marked << 7 << 20 << 30 << 90;
    }

    void streamedChunksTouchOnlyTheEnd()
    {
        QFETCH(QString, source);
        QFETCH(int, chunk);
        QFETCH(int, minimum);
        QFETCH(int, runOn);
        QFETCH(int, forced);

        ReplyParts model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMinimumLength(minimum);
        model.setRunOnLength(runOn);
        model.setForcedLength(forced);
        model.setStreaming(true);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QStringList before = drawnParts(model);
        for (qsizetype end = chunk; end - chunk < source.size(); end += chunk) {
            inserted.clear();
            changed.clear();
            model.setSource(source.first(std::min(end, source.size())));
            const QStringList now = drawnParts(model);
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

        ReplyParts whole;
        whole.setMinimumLength(minimum);
        whole.setRunOnLength(runOn);
        whole.setForcedLength(forced);
        whole.setSource(source);
        QCOMPARE(model.parts(), whole.parts());
        QCOMPARE(drawnParts(model), drawnParts(whole));
        // Each part stays within a few times its length.
        for (const QString &part : whole.parts())
            QVERIFY2(part.size() <= 2 * std::max(forced, runOn) + 20, qPrintable(part));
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
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSource(u"x\n\ny"_s);
        QCOMPARE(drawnParts(model), (QStringList{u"x\n"_s, u"y"_s}));
        // Cut at the same places, other words are still other words: the part says so.
        changed.clear();
        model.setSource(u"z\n\ny"_s);
        QCOMPARE(drawnParts(model), (QStringList{u"z\n"_s, u"y"_s}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
        // Empty, it is still one part: an empty line, as an empty text item draws.
        model.setSource(QString());
        QCOMPARE(drawnParts(model), QStringList{QString()});
        // A finished reply is cut as a streamed one is.
        model.setStreaming(false);
        model.setSource(u"a\n\nb"_s);
        QCOMPARE(drawnParts(model), (QStringList{u"a\n"_s, u"b"_s}));
    }
};

} // namespace tst_replyparts

KOVS_TEST_MAIN(tst_replyparts::TestReplyParts);

#include "tst_replyparts.moc"
