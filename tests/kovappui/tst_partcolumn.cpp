// A reply's prose drawn in parts: the parts read as one text, whatever the cuts (a part cut inside a line
// goes on where the line above ends), the column makes only the parts near what shows and lets the far ones
// go, and a selection runs across parts.

#include "conversation/partcolumn.h"
#include "conversation/partselection.h"
#include "conversation/replyparts.h"
#include "quicktest.h"
#include "scenerenderer.h"
#include "theme/theme.h"

#include "testmain.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

namespace tst_partcolumn {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

enum class Shape { paragraphs, runOn, code, starLeftOpen };

QString textOf(Shape shape, qsizetype size)
{
    static const QStringList words{u"the"_s,   u"river"_s, u"carries"_s, u"**stones**"_s, u"past"_s, u"old"_s,
                                   u"mills"_s, u"while"_s, u"herons"_s,  u"`wait`"_s,     u"in"_s,   u"reeds"_s};
    QString text;
    int word = 0;
    switch (shape) {
    case Shape::paragraphs:
    case Shape::runOn:
    case Shape::starLeftOpen:
        if (shape == Shape::starLeftOpen)
            text = u"Where 2*x grows, "_s;
        while (text.size() < size) {
            text += words[word++ % words.size()];
            text += shape == Shape::paragraphs && word % 31 == 0 ? u".\n\n"_s : word % 11 == 0 ? u". "_s : u" "_s;
        }
        break;
    case Shape::code:
        text = u"```\n"_s;
        for (int line = 0; text.size() < size; ++line)
            text += u"value_%1 = compute(value_%2, %3);\n"_s.arg(line).arg(line + 1).arg(line * 7);
        break;
    }
    return text;
}

// The reply view made from QML text in a window of its own, with the theme its files read.
struct Shown
{
    Shown(const QByteArray &qml, QSize size)
    {
        Theme::provideInstance(&theme);
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(u"qrc:/tests/Shown.qml"_s));
        created.reset(component.create());
        error = component.errorString();
        if (root())
            root()->setParentItem(window.contentItem());
        window.resize(size);
        window.show();
    }

    QQuickItem *root() const { return qobject_cast<QQuickItem *>(created.get()); }
    PartColumn *column() const
    {
        if (auto *column = qobject_cast<PartColumn *>(root()))
            return column;
        return root() ? root()->findChild<PartColumn *>() : nullptr;
    }
    ReplyParts *parts() const { return column()->parts(); }
    void draw() { window.grabWindow(); }

    Theme theme{nullptr};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> created;
    QString error;
};

// Every visual line the column's made parts show, top to bottom: where it stands in the window, its text, and
// the baseline of each part's share of it (a part that goes on from the one above adds its first line's text
// to that one's last line).
struct Line
{
    int top = 0;
    QString text;
    QList<qreal> baselines;
};

QList<Line> shownLines(PartColumn *column)
{
    QList<Line> lines;
    qreal lastBaseline = -1000;
    for (int part = 0; part < column->count(); ++part) {
        QQuickItem *item = column->partItem(part);
        if (!item)
            continue;
        QTextDocument *document = item->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        bool firstLine = true;
        for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
            const QRectF rect = document->documentLayout()->blockBoundingRect(block);
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                const qreal baseline = item->mapToScene(QPointF(0, rect.top() + line.y() + line.ascent())).y();
                const QString text = block.text().mid(line.textStart(), line.textLength());
                if (firstLine && column->parts()->joined(part) && !lines.isEmpty() &&
                    qAbs(baseline - lastBaseline) < 3) {
                    lines.last().text += text;
                    lines.last().baselines.append(baseline);
                } else {
                    lines.append({qRound(item->mapToScene(QPointF(0, rect.top() + line.y())).y()), text, {baseline}});
                }
                lastBaseline = baseline;
                firstLine = false;
            }
        }
    }
    // A line's break, or the blanks it ends on, are no part of what shows.
    for (Line &line : lines) {
        while (!line.text.isEmpty() && line.text.back().isSpace())
            line.text.chop(1);
    }
    return lines;
}

QStringList textsOf(const QList<Line> &lines)
{
    QStringList texts;
    for (const Line &line : lines)
        texts.append(line.text);
    return texts;
}
const QByteArray standalone = "import QtQuick\nimport Kovs\nReplyTextView { width: %1 }\n";
const QByteArray inList = "import QtQuick\nimport Kovs\n"
                          "Flickable {\n"
                          "    property alias view: view\n"
                          "    width: 300; height: 200; clip: true\n"
                          "    contentWidth: 300; contentHeight: view.height\n"
                          "    ReplyTextView { id: view; width: 300 }\n"
                          "}\n";

} // namespace

class TestPartColumn : public QObject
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

    // Cut into many parts, a reply shows the same lines, each at the same place, as drawn whole: no line
    // breaks where a line that runs on was cut, and the column as tall as the whole.
    void partsReadAsOneText_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<int>("width");
        QTest::newRow("paragraphs") << Shape::paragraphs << 300;
        QTest::newRow("one paragraph that runs on") << Shape::runOn << 300;
        QTest::newRow("one paragraph that runs on, wide") << Shape::runOn << 640;
        QTest::newRow("one paragraph with a star left open") << Shape::starLeftOpen << 300;
        QTest::newRow("code") << Shape::code << 300;
    }
    void partsReadAsOneText()
    {
        QFETCH(Shape, shape);
        QFETCH(int, width);
        const QString source = textOf(shape, 2500);

        Shown whole(QByteArray(standalone).replace("%1", QByteArray::number(width)), QSize(width, 3000));
        QVERIFY2(whole.root(), qPrintable(whole.error));
        whole.parts()->setMinimumLength(100000);
        whole.parts()->setRunOnLength(100000);
        whole.parts()->setForcedLength(100000);
        whole.root()->setProperty("source", source);
        whole.draw();
        QCOMPARE(whole.column()->count(), 1);

        Shown cut(QByteArray(standalone).replace("%1", QByteArray::number(width)), QSize(width, 3000));
        QVERIFY2(cut.root(), qPrintable(cut.error));
        cut.parts()->setMinimumLength(60);
        cut.parts()->setRunOnLength(60);
        cut.parts()->setForcedLength(240);
        // As a streamed reply arrives: a few characters at a time, a frame drawn between.
        cut.root()->setProperty("streaming", true);
        for (qsizetype end = 37; end < source.size(); end += 37) {
            cut.root()->setProperty("source", source.first(end));
            cut.draw();
        }
        cut.root()->setProperty("source", source);
        cut.root()->setProperty("streaming", false);
        cut.draw();
        QVERIFY2(cut.column()->count() > 8, qPrintable(QString::number(cut.column()->count())));
        QCOMPARE(cut.column()->madeCount(), cut.column()->count());

        const QList<Line> lines = shownLines(cut.column());
        const QList<Line> expected = shownLines(whole.column());
        QCOMPARE(textsOf(lines), textsOf(expected));
        // Each line where the whole has it. A line two parts share is as tall as the share that is taller, where
        // the whole's is as tall as its tallest run: each may set the lines below a few pixels apart.
        int shared = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY2(qAbs(lines[i].top - expected[i].top) <= 1 + 4 * shared,
                     qPrintable(u"line %1 at %2, whole at %3"_s.arg(i).arg(lines[i].top).arg(expected[i].top)));
            for (qreal baseline : std::as_const(lines[i].baselines))
                QVERIFY2(qAbs(baseline - lines[i].baselines.first()) < 0.5, qPrintable(u"line %1"_s.arg(i)));
            shared += lines[i].baselines.size() - 1;
        }
        QVERIFY2(qAbs(cut.column()->height() - whole.column()->height()) <= 1 + 4 * shared,
                 qPrintable(u"%1 in parts, %2 whole"_s.arg(cut.column()->height()).arg(whole.column()->height())));
        // No two parts overlap but on the line they share.
        for (int i = 1; i < cut.column()->count(); ++i) {
            const qreal end = cut.column()->partY(i - 1) + cut.column()->partHeight(i - 1);
            QVERIFY(cut.column()->partY(i) >= cut.column()->partY(i - 1));
            if (!cut.parts()->joined(i))
                QVERIFY(cut.column()->partY(i) >= end - 0.5);
        }
    }

    // In a clipped list, only the parts near what shows are made, placed where the whole would put them;
    // scrolled, the parts that come near are made and the far ones let go, but for one with the keyboard
    // focus. A long finished reply is made as quickly as a short one.
    void makesOnlyThePartsNearWhatShows()
    {
        Shown shown(inList, QSize(300, 200));
        QVERIFY2(shown.root(), qPrintable(shown.error));
        auto *list = shown.root();
        auto *view = list->property("view").value<QQuickItem *>();
        PartColumn *column = shown.column();
        const QString source = textOf(Shape::paragraphs, 300 * 1024);
        view->setProperty("source", source);
        shown.draw();

        QVERIFY(column->count() > 300);
        QVERIFY2(column->madeCount() < 15, qPrintable(QString::number(column->madeCount())));
        QVERIFY(column->partItem(0));
        QVERIFY(column->partItem(0)->isVisible());
        // Each made part where the parts above it end.
        for (int i = 1; i < column->count(); ++i)
            QVERIFY2(column->partY(i) >= column->partY(i - 1) + column->partHeight(i - 1) - 0.5,
                     qPrintable(u"part %1 at %2, the one above at %3, %4 high, made: %5"_s.arg(i)
                                    .arg(column->partY(i))
                                    .arg(column->partY(i - 1))
                                    .arg(column->partHeight(i - 1))
                                    .arg(column->partItem(i - 1) != nullptr)));
        QCOMPARE(view->height(), column->implicitHeight());

        // The first part takes the keyboard focus; the list goes to the middle, then the end.
        column->partItem(0)->forceActiveFocus();
        QVERIFY(column->partItem(0)->hasActiveFocus());
        for (const qreal at : {view->height() / 2, view->height() - 200}) {
            list->setProperty("contentY", at);
            shown.draw();
            const int middle = [&] {
                for (int i = 0; i < column->count(); ++i)
                    if (column->partY(i) + column->partHeight(i) > list->property("contentY").toReal())
                        return i;
                return -1;
            }();
            QVERIFY(middle > 0);
            QVERIFY2(column->partItem(middle), qPrintable(QString::number(middle)));
            QVERIFY(column->partItem(middle)->isVisible());
            QVERIFY2(column->madeCount() < 30, qPrintable(QString::number(column->madeCount())));
            QVERIFY(column->partItem(0));
            QVERIFY(column->partItem(0)->hasActiveFocus());
            // Made where it shows: its top within what the list shows.
            const qreal top = column->partItem(middle)->mapToItem(list, QPointF(0, 0)).y();
            QVERIFY2(top <= 0 && top + column->partItem(middle)->height() > 0, qPrintable(QString::number(top)));
        }
        QVERIFY(view->height() > 0);
    }

    // A part whose first word does not fit where the line above ends starts a line of its own, as the word
    // would in the whole text, and is not laid out again each time the list moves.
    void aPartThatCannotGoOnKeepsItsOwnLine()
    {
        Shown shown(inList, QSize(300, 200));
        QVERIFY2(shown.root(), qPrintable(shown.error));
        auto *list = shown.root();
        auto *view = list->property("view").value<QQuickItem *>();
        PartColumn *column = shown.column();
        shown.parts()->setMinimumLength(40);
        shown.parts()->setRunOnLength(40);
        // One line of long words: most cuts leave less room on the line than the next word takes.
        QString source;
        for (int word = 0; source.size() < 3000; ++word)
            source += QString(18 + word % 7, QChar(u'a' + word % 26)) + u' ';
        view->setProperty("source", source);
        shown.draw();
        int refused = 0;
        for (int i = 1; i < column->count(); ++i) {
            QQuickItem *part = column->partItem(i);
            QQuickItem *above = column->partItem(i - 1);
            if (part && above && column->partY(i) >= column->partY(i - 1) + column->partHeight(i - 1) - 0.5)
                ++refused;
        }
        QVERIFY2(refused > 0, "every part went on from the line above");

        QList<QSignalSpy *> spies;
        for (int i = 0; i < column->count(); ++i)
            if (QQuickItem *part = column->partItem(i))
                spies.append(new QSignalSpy(part, SIGNAL(textChanged())));
        for (int step = 0; step < 5; ++step) {
            list->setProperty("contentY", list->property("contentY").toReal() + 2);
            shown.draw();
        }
        int laidOutAgain = 0;
        for (QSignalSpy *spy : std::as_const(spies)) {
            laidOutAgain += spy->count();
            delete spy;
        }
        QCOMPARE(laidOutAgain, 0);
    }

    // A drag from one part into another selects everything between, whether made or not; copy puts it on the
    // clipboard as drawn, select-all takes the whole reply.
    void selectsAcrossParts()
    {
        Shown shown(QByteArray(standalone).replace("%1", "300"), QSize(300, 800));
        QVERIFY2(shown.root(), qPrintable(shown.error));
        PartColumn *column = shown.column();
        shown.parts()->setMinimumLength(20);
        const QString source =
            u"First **part** of it.\n\nSecond part, `code` here.\n\nThird\tpart [link](https://a.test).\n\n"
            "Fourth and last part."_s;
        shown.root()->setProperty("source", source);
        shown.draw();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QCOMPARE(column->count(), 4);
        QGuiApplication::clipboard()->clear();

        // From inside the first part's "part" to inside the third's "part".
        QQuickItem *first = column->partItem(0);
        QQuickItem *third = column->partItem(2);
        const QPointF from = first->mapToScene(QPointF(1, 6));
        const QPointF to = third->mapToScene(QPointF(third->width() - 1, 6));
        QTest::mousePress(&shown.window, Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&shown.window, (from + (to - from) * step / 10).toPoint());
        QTest::mouseRelease(&shown.window, Qt::LeftButton, {}, to.toPoint());
        QVERIFY(column->hasSelection());
        // The blank lines between the paragraphs are drawn, and copied, as they are.
        QCOMPARE(column->selectedText(), u"First part of it.\n\nSecond part, code here.\n\nThird    part link."_s);
        QTest::keySequence(&shown.window, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), column->selectedText());
        // The parts between show their share of it.
        QCOMPARE(column->partItem(1)->property("selectedText").toString(),
                 u"Second part, code here."_s + QChar(QChar::LineSeparator));

        QTest::keySequence(&shown.window, QKeySequence::SelectAll);
        QTest::keySequence(&shown.window, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 u"First part of it.\n\nSecond part, code here.\n\nThird    part link.\n\nFourth and last part."_s);

        // A press elsewhere starts afresh.
        QTest::mouseClick(&shown.window, Qt::LeftButton, {}, column->partItem(3)->mapToScene(QPointF(2, 4)).toPoint());
        QVERIFY(!column->hasSelection());
        QCOMPARE(column->partItem(1)->property("selectedText").toString(), QString());
    }

    // What the column counts as a part's drawn text is what its item lays out, character for character, so a
    // selection's places mean the same in both.
    void drawnTextIsWhatThePartLaysOut_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("styles and a link") << u"A **b** *c* `d` [e](https://a.test) ~~f~~"_s;
        QTest::newRow("blanks kept") << u"  two  spaces\tand a tab"_s;
        QTest::newRow("breaks, CR LF among them") << u"one\ntwo\r\nthree\rfour"_s;
        QTest::newRow("ends with breaks") << u"done\n\n"_s;
        QTest::newRow("code fence") << u"```\nlet a = 1;\n```"_s;
        QTest::newRow("escapes and entities") << u"\\*not\\* &amp; <b>"_s;
    }
    void drawnTextIsWhatThePartLaysOut()
    {
        QFETCH(QString, source);
        Shown shown(QByteArray(standalone).replace("%1", "600"), QSize(600, 400));
        QVERIFY2(shown.root(), qPrintable(shown.error));
        shown.root()->setProperty("source", source);
        shown.draw();
        QCOMPARE(shown.column()->count(), 1);
        QQuickItem *part = shown.column()->partItem(0);
        QVERIFY(part);
        QString laid;
        QMetaObject::invokeMethod(part, "getText", Q_RETURN_ARG(QString, laid), Q_ARG(int, 0),
                                  Q_ARG(int, part->property("length").toInt()));
        QCOMPARE(PartSelection::drawnText(shown.parts()->drawn(0), shown.parts()->fence(0)).size(), laid.size());
    }
};

} // namespace tst_partcolumn

KOVS_TEST_MAIN(tst_partcolumn::TestPartColumn);

#include "tst_partcolumn.moc"
