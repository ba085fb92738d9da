// A reply's text: what its Markdown reads to as drawn (the characters and their styles), where it breaks into
// lines (the same as the whole text laid out in one go, whether it came whole, a delta at a time, or to a worker
// that was interrupted by deltas), and the item the user reads and selects in a window: a drag across lines,
// a double click, select-all and copy, a click on a link, the window's shortcuts with the keys in the text, and
// only the lines near what shows laid out; and each paragraph drawn the way it reads, right to left at the right
// edge for Hebrew and Arabic, whatever chunk of lines it is drawn in.

#include "conversation/replydocument.h"
#include "conversation/replylines.h"
#include "conversation/replyparts.h"
#include "conversation/replyreading.h"
#include "conversation/replytextitem.h"
#include "heldworkers.h"
#include "quicktest.h"
#include "theme/theme.h"
#include "transcriptfixture.h"

#include "testmain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <memory>

namespace kov::tst_replytextitem {

using namespace Qt::StringLiterals;
using kov::test::mixedDirectionParagraphs;
using kov::test::StandInShape;
using kov::test::standInText;

namespace {

const QChar lineBreak(QChar::LineSeparator);
const QChar kept(QChar::Nbsp);

// A reply read as a finished one is.
struct Read
{
    explicit Read(const QString &source)
    {
        parts.setSource(source);
        // A long text is cut by a worker.
        if (!parts.cutting().isNull())
            QSignalSpy(&parts, &ReplyParts::sourceChanged).wait(60000);
        document.update(parts, 0);
    }
    ReplyParts parts;
    ReplyDocument document;
};

// The styles of a document's characters, one letter each: plain, Strong, Emphasis, Code, sTrike, Link.
QString styles(const ReplyDocument &document)
{
    QString out;
    for (const ReplyDocument::Span &span : document.spans()) {
        const QChar style = !span.link.isEmpty() ? u'L'
                            : span.strong        ? u'S'
                            : span.emphasis      ? u'E'
                            : span.code          ? u'C'
                            : span.strikethrough ? u'T'
                                                 : u'.';
        out += QString(span.length, style);
    }
    return out;
}

// The lines of `text` laid out in one go, as nothing but a text layout would: where each starts, and its top.
QList<ReplyLines::Line> wholeLayout(const ReplyDocument &document, const QFont &font, qreal width)
{
    QTextLayout layout(document.text(), font);
    layout.setTextOption(ReplyLines::textOption(font));
    layout.setFormats(document.formats(0, document.length(), QColor()));
    layout.beginLayout();
    QList<ReplyLines::Line> lines;
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const qreal height = std::ceil(line.ascent() + line.descent() + line.leading()) * 1.25;
        lines.append({line.textStart(), line.textLength(), y, height});
        y += height;
    }
    layout.endLayout();
    return lines;
}

// The first line where two tables part, or -1.
int firstDifference(const QList<ReplyLines::Line> &a, const QList<ReplyLines::Line> &b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i].start != b[i].start || a[i].length != b[i].length || qAbs(a[i].y - b[i].y) > 0.01)
            return int(i);
    return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

// The ways a document's paragraphs read, a letter each: Left to right, Right to left.
QString directions(const ReplyDocument &document)
{
    QString out;
    for (int i = 0; i < document.paragraphs().count(); ++i)
        out += document.paragraphs().direction(i) == Qt::RightToLeft ? u'R' : u'L';
    return out;
}

// The mixed paragraphs as one reply, after `preface` one-line English paragraphs that move them down as many
// lines; and the way each paragraph of it reads.
std::pair<QString, QList<Qt::LayoutDirection>> mixedReply(int preface)
{
    QStringList paragraphs;
    QList<Qt::LayoutDirection> ways;
    for (int i = 0; i < preface; ++i) {
        paragraphs.append(u"Line %1."_s.arg(i + 1));
        ways.append(Qt::LeftToRight);
    }
    for (const kov::test::DirectedParagraph &paragraph : mixedDirectionParagraphs()) {
        paragraphs.append(paragraph.text);
        ways.append(paragraph.direction);
    }
    return {paragraphs.join(u'\n'), ways};
}

// Where line `index` of `reply` stands: Left, Right or, for a line of blanks, a dot. A left-to-right line's first
// character is drawn at the left edge, left of its last; a right-to-left one's at the right edge, right of its
// last.
QChar standing(const ReplyTextItem *reply, int index)
{
    const QString &text = reply->document().text();
    const ReplyLines::Line line = reply->lines().line(index);
    int first = line.start;
    int last = line.start + line.length - 1;
    const auto blank = [&](int at) { return text[at] == lineBreak || text[at].isSpace(); };
    while (first <= last && blank(first))
        ++first;
    while (last >= first && blank(last))
        --last;
    if (first > last)
        return u'.';
    const QRectF from = reply->positionToRectangle(first);
    const QRectF to = reply->positionToRectangle(last);
    if (from.width() <= 0 || to.width() <= 0)
        return u'?';
    if (from.left() < 1 && from.center().x() <= to.center().x())
        return u'L';
    if (qAbs(from.right() - reply->width()) < 1 && from.center().x() >= to.center().x())
        return u'R';
    return u'?';
}

QFont replyFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(13);
    return font;
}

// A reply's view alone in a window of its own, with the theme its file reads.
struct Shown
{
    explicit Shown(const QString &source, QSize size = QSize(420, 300))
    {
        Theme::provideInstance(&theme);
        engine.addImportPath(u"qrc:/"_s);
        // In a clipping frame, as in a transcript; the frame holds the keys' way on.
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Kovs\nimport Kovs.Conversation\n"
                          "Flickable { id: frame; clip: true; interactive: false; contentHeight: reply.height\n"
                          "  property alias reply: reply\n"
                          "  ReplyTextView { id: reply; width: frame.width } }\n",
                          QUrl(u"qrc:/tests/ReplyAlone.qml"_s));
        created.reset(component.create());
        error = component.errorString();
        frame = qobject_cast<QQuickItem *>(created.get());
        if (!frame)
            return;
        reply = frame->property("reply").value<ReplyTextItem *>();
        reply->setSource(source);
        frame->setParentItem(window.contentItem());
        frame->setSize(size);
        window.resize(size);
        window.show();
    }

    // Where character `position` is drawn in the window.
    QPoint at(int position, qreal right = 0) const
    {
        const QRectF box = reply->mapRectToScene(reply->positionToRectangle(position));
        return QPointF(box.left() + right + 1, box.center().y()).toPoint();
    }

    Theme theme{nullptr};
    QQmlEngine engine;
    std::unique_ptr<QObject> created;
    QString error;
    QQuickWindow window;
    QQuickItem *frame = nullptr;
    ReplyTextItem *reply = nullptr;
};

} // namespace

class TestReplyTextItem : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }

    void readsAsDrawn_data();
    void readsAsDrawn();
    void saysWhereADeltaChangedIt_data();
    void saysWhereADeltaChangedIt();
    void readsStreamedAsWhole_data();
    void readsStreamedAsWhole();
    void linesAreThoseOfTheWholeText_data();
    void linesAreThoseOfTheWholeText();
    void eachParagraphReadsItsOwnWay_data();
    void eachParagraphReadsItsOwnWay();
    void linesBreakTheSameWhicheverWayTheyRead_data();
    void linesBreakTheSameWhicheverWayTheyRead();
    void linesStandTheWayTheirParagraphReads_data();
    void linesStandTheWayTheirParagraphReads();
    void aStreamedParagraphTurnsAsItsFirstLetterComes();
    void selectsAndCopiesWithTheMouseAndKeys();
    void aClickOnALinkOpensIt();
    void leavesOtherKeysToTheWindow();
    void drawsOnlyWhatShows();
    void aLongTextIsReadAside_data();
    void aLongTextIsReadAside();
};

void TestReplyTextItem::readsAsDrawn_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("styles");

    QTest::newRow("plain") << u"Hello there"_s << u"Hello there"_s << u"..........."_s;
    QTest::newRow("inline marks") << u"a **b** *c* `d` ~~e~~"_s << u"a b c d e"_s << u"..S.E.C.T"_s;
    QTest::newRow("a link opens, a script does not")
        << u"[x](https://a.test) [y](javascript:alert(1))"_s << u"x y"_s << u"L.."_s;
    QTest::newRow("breaks, a CR LF one") << u"a\nb\r\nc"_s << (u"a"_s + lineBreak + u"b"_s + lineBreak + u"c"_s)
                                         << u"....."_s;
    QTest::newRow("blanks as typed: a tab, a line's start, a run, a no-break space")
        << u"\tx\n  y  z\u00a0w"_s << (u"\tx"_s + lineBreak + u"  y  z"_s + kept + u"w"_s) << QString(11, u'.');
    QTest::newRow("a code fence reads as typed")
        << u"```\n**x**\n```"_s << (u"```"_s + lineBreak + u"**x**"_s + lineBreak + u"```"_s) << QString(13, u'.');
}

// A reply reads to the characters a rich text item would show it as, with the styles its Markdown gives them.
void TestReplyTextItem::readsAsDrawn()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(QString, styles);

    Read read(source);
    QCOMPARE(read.document.text(), text);
    QCOMPARE(tst_replytextitem::styles(read.document), styles);
    // As one part or in the parts a stream cuts it in, the same.
    ReplyParts parts;
    parts.setMinimumLength(0);
    parts.setSource(source);
    ReplyDocument cut;
    cut.update(parts, 0);
    QCOMPARE(cut.text(), text);
    QCOMPARE(tst_replytextitem::styles(cut), styles);
}

void TestReplyTextItem::saysWhereADeltaChangedIt_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("changedAt");

    QTest::newRow("words added") << u"One two"_s << u"One two three"_s << 7;
    QTest::newRow("a word grows") << u"One tw"_s << u"One two"_s << 6;
    QTest::newRow("a mark closes: its text is strong, its marks gone") << u"See **this"_s << u"See **this**"_s << 4;
    QTest::newRow("nothing new") << u"Same"_s << u"Same"_s << -1;
}

// A streamed delta says from which character on the text, or a style, changed: the lines before it stay.
void TestReplyTextItem::saysWhereADeltaChangedIt()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, changedAt);

    ReplyParts parts;
    parts.setStreaming(true);
    parts.setSource(before);
    ReplyDocument document;
    document.update(parts, 0);
    parts.setSource(after);
    const std::optional<int> changed = document.update(parts, 0);
    QCOMPARE(changed.value_or(-1), changedAt);
    QCOMPARE(document.text(), Read(after).document.text());
    QCOMPARE(styles(document), styles(Read(after).document));
}

void TestReplyTextItem::readsStreamedAsWhole_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<qsizetype>>("cuts");
    QTest::addColumn<qsizetype>("partLength");

    // The stand-in's long replies, in the pieces it streams them in.
    const auto piecesOf = [](const QString &text, int words) {
        QList<qsizetype> cuts;
        qsizetype at = 0;
        for (const QString &delta : kov::test::standInDeltas(text, words))
            cuts.append(at += delta.size());
        return cuts;
    };
    for (const auto &[name, shape, kilobytes, words] : {std::tuple("#gen:table:30", StandInShape::table, 30, 0),
                                                        std::tuple("#gen:code:10 #chunk:2", StandInShape::code, 10, 2),
                                                        std::tuple("#gen:paras:20", StandInShape::paras, 20, 0),
                                                        std::tuple("#gen:para:8", StandInShape::para, 8, 3)}) {
        const QString source = standInText(shape, kilobytes * 1024);
        QTest::newRow(name) << source << piecesOf(source, words) << qsizetype(600);
    }
    // A short reply of every kind of break, its parts a line each, cut once around each break, at every place
    // from two before it to two after.
    const QString breaks =
        u"| a | b |\n|---|---|\n| c | d |\n\nOne *line*\ntwo\r\nthree\n\n```\ncode\n```\nEnd **here**."_s;
    for (qsizetype i = 0; i < breaks.size(); ++i) {
        if (breaks.at(i) != u'\n')
            continue;
        for (qsizetype cut = std::max<qsizetype>(1, i - 2); cut <= std::min(breaks.size() - 1, i + 2); ++cut)
            QTest::addRow("a delta ends %+d from the break at %d", int(cut - i), int(i))
                << breaks << QList<qsizetype>{cut, breaks.size()} << qsizetype(1);
    }
}

// A reply streamed in pieces, each taken in as a row's item takes it (its reading told which parts changed), reads
// to the same text and styles as the reply given whole, every line break in its place.
void TestReplyTextItem::readsStreamedAsWhole()
{
    QFETCH(QString, source);
    QFETCH(QList<qsizetype>, cuts);
    QFETCH(qsizetype, partLength);

    const std::shared_ptr<ReplyReading> reading = ReplyReading::own();
    ReplyParts *parts = reading->parts();
    parts->setMinimumLength(partLength);
    parts->setStreaming(true);
    for (const qsizetype cut : std::as_const(cuts))
        parts->setSource(source.first(cut));
    QVERIFY(parts->rowCount() > 1);
    ReplyParts whole;
    whole.setMinimumLength(partLength);
    whole.setSource(source);
    ReplyDocument read;
    read.update(whole, 0);
    QCOMPARE(reading->document().text().count(lineBreak), read.text().count(lineBreak));
    QCOMPARE(reading->document().text(), read.text());
    QCOMPARE(reading->document().spans(), read.spans());
}

void TestReplyTextItem::linesAreThoseOfTheWholeText_data()
{
    QTest::addColumn<StandInShape>("shape");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("how");

    for (const auto &[name, shape] :
         {std::pair("one paragraph", StandInShape::para), std::pair("paragraphs", StandInShape::paras),
          std::pair("code", StandInShape::code), std::pair("table", StandInShape::table)}) {
        for (const int width : {240, 700}) {
            for (const char *how : {"at once", "by a worker", "streamed", "streamed over a worker"})
                QTest::addRow("%s, %d px, %s", name, width, how) << shape << width << QString::fromLatin1(how);
        }
    }
}

// However a reply's lines are laid out (here at once, by a worker a slice at a time, a delta at a time, or by a
// worker that deltas interrupt), each starts where, and stands where, the whole text laid out in one go puts it;
// and while a worker lays a long text out, the last lines, when they start after a break, are there already.
void TestReplyTextItem::linesAreThoseOfTheWholeText()
{
    QFETCH(StandInShape, shape);
    QFETCH(int, width);
    QFETCH(QString, how);

    const QString source = standInText(shape, 60 * 1024);
    const QFont font = replyFont();
    ReplyParts parts;
    parts.setStreaming(true);
    ReplyDocument document;
    ReplyLines lines;
    lines.setWorkerLength(how.contains(u"worker"_s) ? 2048 : 1 << 30);
    lines.setFont(font);
    lines.setWidth(width);
    lines.setDocument(&document);
    const auto take = [&](qsizetype length) {
        parts.setSource(source.first(length));
        if (const std::optional<int> changed = document.update(parts, 0))
            lines.changed(*changed);
    };
    if (how == u"at once" || how == u"by a worker") {
        take(source.size());
        if (how == u"by a worker") {
            // While the worker lays out the rest, the last lines are there already; where they start after a
            // break, each as far from the end as in the whole (in one paragraph, from a word's start, they
            // break as the whole does only once the worker's lines reach them).
            QVERIFY(!lines.isComplete());
            QVERIFY(lines.isLaidOut(document.length()));
            QVERIFY(lines.lineOf(document.length() - 1) > lines.lineOf(document.length() / 2));
            const QList<ReplyLines::Line> whole = wholeLayout(document, font, width);
            const qreal end = whole.last().y + whole.last().height;
            for (int back = 1; back <= 20 && shape != StandInShape::para; ++back) {
                const ReplyLines::Line line = lines.line(lines.count() - back);
                const ReplyLines::Line &expected = whole.at(whole.size() - back);
                QCOMPARE(line.start, expected.start);
                QCOMPARE(lines.height() - line.y, end - expected.y);
            }
        }
    } else if (how == u"streamed") {
        for (qsizetype length = 0; length < source.size(); length += 997)
            take(length);
        take(source.size());
    } else {
        // Half at once, to a worker; the rest streams in while it works.
        take(source.size() / 2);
        QVERIFY(!lines.isComplete());
        for (qsizetype length = source.size() / 2; length < source.size(); length += 4099)
            take(length);
        take(source.size());
    }
    QTRY_VERIFY_WITH_TIMEOUT(lines.isComplete(), 30000);
    const QList<ReplyLines::Line> whole = wholeLayout(document, font, width);
    QVERIFY(whole.size() > 20);
    const int differs = firstDifference(lines.lines(), whole);
    // The message is made whether or not the check fails, so it reads a line only where there is one.
    const auto startOf = [](const QList<ReplyLines::Line> &table, int index) {
        return index >= 0 && index < table.size() ? table.at(index).start : -1;
    };
    QVERIFY2(differs < 0, qPrintable(u"line %1 of %2 starts at %3, in the whole at %4"_s.arg(differs)
                                         .arg(whole.size())
                                         .arg(startOf(lines.lines(), differs))
                                         .arg(startOf(whole, differs))));
    QCOMPARE(lines.height(), whole.last().y + whole.last().height);
}

void TestReplyTextItem::eachParagraphReadsItsOwnWay_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("directions");

    QTest::newRow("English, then Hebrew") << u"Hello there\nשלום עולם"_s << u"LR"_s;
    QTest::newRow("Hebrew first, then English") << u"שלום עולם\nHello"_s << u"RL"_s;
    QTest::newRow("Arabic, a CR LF break") << u"مرحبا بالعالم\r\nok"_s << u"RL"_s;
    QTest::newRow("a line with no letter reads as the one before")
        << u"| שם | ערך |\n|---|---|\n123\n\nHello\n---"_s << u"RRRRLL"_s;
    QTest::newRow("the first line with no letter reads left to right") << u"123\nשלום"_s << u"LR"_s;
    QTest::newRow("digits and marks do not decide") << u"1. (שלום) hello\n- hello שלום"_s << u"RL"_s;
    QTest::newRow("an isolated letter does not decide") << u"\u2067שלום\u2069 hello"_s << u"L"_s;
    QTest::newRow("a letter outside the first plane") << u"\U0001E900\U0001E901 hi\nhi"_s << u"RL"_s;
    QTest::newRow("a code fence's lines too") << u"```\nx = 1\n```\nשלום\n1"_s << u"LLLRR"_s;
    QTest::newRow("a strong word's paragraph") << u"**שלום** hello\n*hello* שלום"_s << u"RL"_s;
}

// Each paragraph of a reply (what lies between two breaks) reads the way its first strong letter does, a
// paragraph without one the way the one before it does; the same read whole or streamed in, cut at every
// character.
void TestReplyTextItem::eachParagraphReadsItsOwnWay()
{
    QFETCH(QString, source);
    QFETCH(QString, directions);

    QCOMPARE(tst_replytextitem::directions(Read(source).document), directions);
    ReplyParts parts;
    parts.setStreaming(true);
    parts.setMinimumLength(0);
    ReplyDocument streamed;
    for (qsizetype length = 1; length <= source.size(); ++length) {
        parts.setSource(source.first(length));
        streamed.update(parts, 0);
        QVERIFY2(tst_replytextitem::directions(streamed) ==
                     tst_replytextitem::directions(Read(source.first(length)).document),
                 qPrintable(u"after %1 characters"_s.arg(length)));
    }
    QCOMPARE(tst_replytextitem::directions(streamed), directions);
}

void TestReplyTextItem::linesBreakTheSameWhicheverWayTheyRead_data()
{
    QTest::addColumn<int>("width");
    for (const int width : {180, 300, 520})
        QTest::addRow("%d px", width) << width;
}

// A reply's lines are broken over its text as one run, whichever way its paragraphs read: a Hebrew or Arabic
// paragraph laid out alone, right to left, breaks into the same lines.
void TestReplyTextItem::linesBreakTheSameWhicheverWayTheyRead()
{
    QFETCH(int, width);

    const Read read(mixedReply(1).first);
    const ReplyDocument &document = read.document;
    const QFont font = replyFont();
    ReplyLines lines;
    lines.setFont(font);
    lines.setWidth(width);
    lines.setDocument(&document);
    QVERIFY(lines.isComplete());

    const QStringList paragraphs = document.text().split(lineBreak);
    int start = 0;
    int checked = 0;
    for (int p = 0; p < paragraphs.size(); start += int(paragraphs[p].size()) + 1, ++p) {
        if (document.paragraphs().direction(p) != Qt::RightToLeft || paragraphs[p].isEmpty())
            continue;
        QTextLayout alone(paragraphs[p], font);
        QTextOption option = ReplyLines::textOption(font);
        option.setTextDirection(Qt::RightToLeft);
        alone.setTextOption(option);
        alone.setFormats(document.formats(start, start + int(paragraphs[p].size()), QColor()));
        alone.beginLayout();
        int index = lines.lineOf(start);
        for (QTextLine line = alone.createLine(); line.isValid(); line = alone.createLine(), ++index) {
            line.setLineWidth(width);
            const ReplyLines::Line held = lines.line(index);
            QCOMPARE(held.start, start + line.textStart());
            // The table's line holds the paragraph's break besides.
            QCOMPARE(held.length - (held.start + held.length > start + paragraphs[p].size() ? 1 : 0),
                     line.textLength());
            ++checked;
        }
        alone.endLayout();
    }
    QVERIFY(checked >= 8);
}

void TestReplyTextItem::linesStandTheWayTheirParagraphReads_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("preface");
    for (const int width : {260, 440}) {
        for (const int preface : {0, 3, 5})
            QTest::addRow("%d px, after %d lines", width, preface) << width << preface;
    }
}

// Shown in a window and scrolled down a line at a time, every line of a reply of Hebrew, Arabic and English
// paragraphs stands where its paragraph puts it: one that reads left to right from the left edge, its first
// character left of its last; one that reads right to left from the right edge, its first character right of
// its last. Lines moved down by a few more (into other chunks of lines drawn together) stand the same.
void TestReplyTextItem::linesStandTheWayTheirParagraphReads()
{
    QFETCH(int, width);
    QFETCH(int, preface);

    const auto [source, ways] = mixedReply(preface);
    Shown shown(source, QSize(width, 120));
    QVERIFY2(shown.reply, qPrintable(shown.error));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    ReplyTextItem *reply = shown.reply;
    QTRY_VERIFY(reply->lines().isComplete());
    const QString text = reply->document().text();
    QVERIFY(reply->lines().count() > ways.size() + 4);

    int read[2] = {0, 0};
    for (int i = 0; i < reply->lines().count(); ++i) {
        const ReplyLines::Line line = reply->lines().line(i);
        shown.frame->setProperty("contentY", std::max<qreal>(0, line.y - 20));
        shown.window.grabWindow();
        const QChar stands = standing(reply, i);
        if (stands == u'.')
            continue;
        const Qt::LayoutDirection way = ways.at(int(text.first(line.start).count(lineBreak)));
        const int from = reply->positionToRectangle(line.start).left();
        QVERIFY2(stands == (way == Qt::RightToLeft ? u'R' : u'L'),
                 qPrintable(u"line %1 \"%2\" stands %3, its first character at %4"_s.arg(i)
                                .arg(reply->document().copied(line.start, line.start + line.length))
                                .arg(stands)
                                .arg(from)));
        ++read[way == Qt::RightToLeft];
    }
    QVERIFY(read[0] >= 4 && read[1] >= 8);
}

// A paragraph streamed in whose first strong letter comes after lines of digits reads as the one before it until
// then, and right to left from its first line on once a Hebrew letter comes, though its first lines were drawn
// and laid out before.
void TestReplyTextItem::aStreamedParagraphTurnsAsItsFirstLetterComes()
{
    QString digits;
    for (int i = 0; i < 240; ++i)
        digits += u"%1, "_s.arg(i % 10);
    const QString before = u"Figures:\n"_s + digits;
    const QString source = before + u"שלום וסוף."_s;
    Shown shown(QString(), QSize(260, 600));
    QVERIFY2(shown.reply, qPrintable(shown.error));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    ReplyTextItem *reply = shown.reply;
    reply->setStreaming(true);
    const auto standings = [&] {
        QString out;
        for (int i = 0; i < reply->lines().count(); ++i)
            out += standing(reply, i);
        return out;
    };
    for (qsizetype length = 0; length < before.size(); length += 60) {
        reply->setSource(before.first(length));
        shown.window.grabWindow();
    }
    reply->setSource(before);
    shown.window.grabWindow();
    QVERIFY(reply->lines().count() > 2 * ReplyLines::chunkLines);
    QCOMPARE(standings(), QString(reply->lines().count(), u'L'));
    reply->setSource(source);
    shown.window.grabWindow();
    QCOMPARE(standings(), u'L' + QString(reply->lines().count() - 1, u'R'));
}

// A drag from one line into another selects what lies between, and Ctrl+C copies it as drawn; a double click
// takes a word; Ctrl+A the whole reply; the selection goes when the keys go elsewhere.
void TestReplyTextItem::selectsAndCopiesWithTheMouseAndKeys()
{
    const QString source = u"First line of the reply with **strong** words.\nSecond line, and *more* of it.\nThird."_s;
    Shown shown(source);
    QVERIFY2(shown.reply, qPrintable(shown.error));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    ReplyTextItem *reply = shown.reply;
    QGuiApplication::clipboard()->clear();

    // From "line" in the first line to "and" in the second.
    const QString text = reply->document().text();
    const int from = int(text.indexOf(u"line"_s));
    const int to = int(text.indexOf(u"and"_s));
    QTest::mousePress(&shown.window, Qt::LeftButton, {}, shown.at(from));
    QTest::mouseMove(&shown.window, shown.at(to));
    QTest::mouseRelease(&shown.window, Qt::LeftButton, {}, shown.at(to));
    QCOMPARE(shown.window.activeFocusItem(), reply);
    QCOMPARE(reply->selectedText(), u"line of the reply with strong words.\nSecond line, "_s);
    QTest::keySequence(&shown.window, QKeySequence::Copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), u"line of the reply with strong words.\nSecond line, "_s);

    // A double click on "more".
    const int more = int(text.indexOf(u"more"_s));
    QTest::mouseDClick(&shown.window, Qt::LeftButton, {}, shown.at(more, 4));
    QCOMPARE(reply->selectedText(), u"more"_s);

    QTest::keySequence(&shown.window, QKeySequence::SelectAll);
    QCOMPARE(reply->selectedText(),
             u"First line of the reply with strong words.\nSecond line, and more of it.\nThird."_s);
    QTest::keySequence(&shown.window, QKeySequence::Copy);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), reply->selectedText());

    shown.frame->forceActiveFocus();
    QVERIFY(!reply->hasSelection());
}

// A click on a link asks for it to be opened; a drag that starts on one selects instead.
void TestReplyTextItem::aClickOnALinkOpensIt()
{
    Shown shown(u"Read [the notes](https://notes.test/a) first."_s);
    QVERIFY2(shown.reply, qPrintable(shown.error));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QSignalSpy opened(shown.reply, &ReplyTextItem::linkActivated);
    const int link = int(shown.reply->document().text().indexOf(u"notes"_s));
    QTest::mouseClick(&shown.window, Qt::LeftButton, {}, shown.at(link, 2));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toString(), u"https://notes.test/a"_s);

    QTest::mousePress(&shown.window, Qt::LeftButton, {}, shown.at(link, 2));
    QTest::mouseMove(&shown.window, shown.at(link + 8));
    QTest::mouseRelease(&shown.window, Qt::LeftButton, {}, shown.at(link + 8));
    QCOMPARE(opened.size(), 1);
    QVERIFY(shown.reply->hasSelection());
}

// With the keys in the text, the window's shortcuts and the keys that move what holds it go on to them; the text
// keeps only copy and select-all.
void TestReplyTextItem::leavesOtherKeysToTheWindow()
{
    Shown shown(u"Some words to click in."_s);
    QVERIFY2(shown.reply, qPrintable(shown.error));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QTest::mouseClick(&shown.window, Qt::LeftButton, {}, shown.at(3));
    QCOMPARE(shown.window.activeFocusItem(), shown.reply);
    for (const auto &[key, modifiers] :
         {std::pair(Qt::Key_Home, Qt::NoModifier), std::pair(Qt::Key_PageDown, Qt::NoModifier),
          std::pair(Qt::Key_Up, Qt::NoModifier), std::pair(Qt::Key_Q, Qt::ControlModifier),
          std::pair(Qt::Key_N, Qt::ControlModifier)}) {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
        QGuiApplication::sendEvent(shown.reply, &override);
        QVERIFY2(!override.isAccepted(), qPrintable(QKeySequence(key | modifiers).toString()));
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QGuiApplication::sendEvent(shown.reply, &press);
        QVERIFY2(!press.isAccepted(), qPrintable(QKeySequence(key | modifiers).toString()));
    }
    QKeyEvent selectAll(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::sendEvent(shown.reply, &selectAll);
    QVERIFY(selectAll.isAccepted());
}

// A reply of a megabyte in a short window lays out to be drawn only the lines near what shows, and puts fewer
// still in the scene.
void TestReplyTextItem::drawsOnlyWhatShows()
{
    Shown shown(standInText(StandInShape::para, 1024 * 1024));
    QVERIFY2(shown.reply, qPrintable(shown.error));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QTRY_VERIFY_WITH_TIMEOUT(shown.reply->lines().isComplete(), 30000);
    shown.window.grabWindow();
    QVERIFY(shown.reply->lines().count() > 10000);
    QVERIFY2(shown.reply->drawnLines() <= 64, qPrintable(QString::number(shown.reply->drawnLines())));
    QVERIFY2(shown.reply->preparedLines() <= 160, qPrintable(QString::number(shown.reply->preparedLines())));
    // Far down, the lines there; those at the top let go.
    shown.frame->setProperty("contentY", shown.reply->height() / 2);
    shown.window.grabWindow();
    QVERIFY2(shown.reply->preparedLines() <= 160, qPrintable(QString::number(shown.reply->preparedLines())));
    const QString middle = shown.reply->lineTextAt(shown.reply->height() / 2 + 10);
    QVERIFY(middle.startsWith(u"Sentence"_s) || middle.contains(u" s0"_s));
    QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
}

void TestReplyTextItem::aLongTextIsReadAside_data()
{
    QTest::addColumn<QString>("then");
    const qsizetype length = ReplyReading::readAsideCharacters * 2;
    QTest::newRow("nothing else meanwhile") << QString();
    QTest::newRow("another long text meanwhile")
        << u"Another reply. "_s + standInText(StandInShape::paras, int(length)) + u" Its own last words."_s;
    QTest::newRow("a short text meanwhile") << u"A **short** reply in the end."_s;
}

// A long text met whole is cut into parts and its Markdown read by workers: meanwhile the window's thread holds
// the text drawn before (here none), and the reply stands about as tall as it will, what comes counted at an
// average line's length; the parts and the reading are taken whole once done. A text set meanwhile is cut and
// read instead, a short one at once, and what was made of the earlier one is never taken.
void TestReplyTextItem::aLongTextIsReadAside()
{
    QFETCH(QString, then);
    const QString first =
        standInText(StandInShape::paras, int(ReplyReading::readAsideCharacters * 2)) + u" The **last** words."_s;
    const QString last = then.isEmpty() ? first : then;
    auto workers = std::make_unique<kov::test::HeldWorkers>();
    Shown shown(first);
    QVERIFY2(shown.reply, qPrintable(shown.error));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    // Cut by a worker, then read by one: nothing of it is in the parts yet either.
    QCOMPARE(shown.reply->parts()->cutting(), first);
    QCOMPARE(shown.reply->parts()->source(), QString());
    QCOMPARE(shown.reply->document().length(), 0);
    QVERIFY(!shown.reply->lines().isComplete());
    const qreal counted = shown.reply->implicitHeight();
    if (!then.isEmpty())
        shown.reply->setSource(then);
    const bool readAtOnce = !then.isEmpty() && then.size() < ReplyReading::readAsideCharacters;
    QCOMPARE(shown.reply->document().length() > 0, readAtOnce);
    workers->release();
    const Read whole(last);
    QTRY_VERIFY_WITH_TIMEOUT(shown.reply->lines().isComplete(), 60000);
    workers.reset();
    QCoreApplication::processEvents();
    QCOMPARE(shown.reply->document().text(), whole.document.text());
    QCOMPARE(shown.reply->document().spans(), whole.document.spans());
    if (then.isEmpty()) {
        // Counted within a fifth of where the lines stand.
        const qreal laid = shown.reply->implicitHeight();
        QVERIFY2(counted > laid * 0.8 && counted < laid * 1.2,
                 qPrintable(u"counted %1 high, laid out %2"_s.arg(counted).arg(laid)));
    }
    shown.window.grabWindow();
    QVERIFY(shown.reply->drawnLines() > 0);
}

} // namespace kov::tst_replytextitem

KOVS_TEST_MAIN(kov::tst_replytextitem::TestReplyTextItem);

#include "tst_replytextitem.moc"
