// Where a reply's parts stand, without items or a scene: parts not laid out are estimated from their lines and
// scaled by what was measured, a part measured keeps its height as parts come and go before it, a part that
// shares the line above shares its baseline, and a part cut inside a line starts where the text before it in
// its paragraph ends, whatever order the parts are asked in.

#include "conversation/partlayout.h"
#include "conversation/replyparts.h"

#include "testmain.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <numeric>

namespace tst_partlayout {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

constexpr qreal width = 300;

// A layout over `source` cut as a transcript cuts it, in short parts: from `length` characters on at a line, a
// line that runs on after `runOn` (by default as many).
struct Laid
{
    explicit Laid(const QString &source, qsizetype length = 60, qsizetype runOn = 0)
    {
        runOn = runOn > 0 ? runOn : length;
        parts.setMinimumLength(length);
        parts.setRunOnLength(runOn);
        parts.setForcedLength(4 * runOn);
        parts.setSource(source);
        QFont font;
        font.setPointSize(12);
        layout.setFont(font);
        layout.setWidth(width);
        layout.setTexts(&parts);
        layout.reset(parts.rowCount());
        layout.place();
    }

    // Each part directly under the one above.
    void checkStacked() const
    {
        for (int i = 1; i < layout.count(); ++i)
            QCOMPARE(layout.y(i), layout.y(i - 1) + layout.height(i - 1));
        QCOMPARE(layout.extent(), layout.y(layout.count() - 1) + layout.height(layout.count() - 1));
    }

    ReplyParts parts;
    PartLayout layout;
};

// A document that lays text out as the layout's own does.
std::unique_ptr<QTextDocument> documentFor(const PartLayout &layout)
{
    auto document = std::make_unique<QTextDocument>();
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setUseDesignMetrics(true);
    document->setDocumentMargin(0);
    document->setDefaultFont(layout.font());
    document->setTextWidth(layout.width());
    return document;
}

QString paragraphs(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += u"Paragraph %1 has a few words.\n\n"_s.arg(i);
    return text;
}

// One paragraph that runs on, cut inside its lines.
QString runOn(int words)
{
    static const QStringList vocabulary{u"the"_s,   u"river"_s, u"carries"_s, u"stones"_s, u"past"_s,  u"old"_s,
                                        u"mills"_s, u"while"_s, u"herons"_s,  u"wait"_s,   u"reeds"_s, u"in"_s};
    QString text;
    for (int i = 0; i < words; ++i)
        text += vocabulary[i % vocabulary.size()] + (i % 9 == 8 ? u". "_s : u" "_s);
    return text;
}

} // namespace

class TestPartLayout : public QObject
{
    Q_OBJECT

private slots:
    // Never measured, a part is as tall as its lines, each as tall as a line of prose, and stands under the one
    // above; a line wider than the column counts as the lines it wraps to.
    void estimatesFromTheLines()
    {
        Laid laid(u"one\n\ntwo\nlines\n\n"_s + QString(200, u'x'), 5);
        // "one" and its blank line, "two", "lines" and theirs, the long line.
        QCOMPARE(laid.layout.count(), 3);
        laid.checkStacked();
        const qreal line = laid.layout.height(0) / 2;
        QVERIFY(line > 0);
        QCOMPARE(laid.layout.height(1), 3 * line);
        QVERIFY2(laid.layout.height(2) >= 2 * line, qPrintable(QString::number(laid.layout.height(2))));
        QVERIFY(!laid.layout.isMeasured(0));
    }

    // A measured part keeps its height, and the parts not measured are scaled as the measured ones were
    // misjudged; as parts come before it and go, it keeps its height; once it goes, the scale it set goes.
    void measuresScaleTheEstimates()
    {
        QStringList texts;
        for (int i = 0; i < 6; ++i)
            texts.append(u"Paragraph %1 has a few words."_s.arg(i));
        // A part a paragraph.
        Laid laid(texts.join(u"\n\n"_s), 1, 1000);
        QCOMPARE(laid.layout.count(), 6);
        QList<qreal> estimates;
        for (int i = 0; i < laid.layout.count(); ++i)
            estimates.append(laid.layout.height(i));
        laid.layout.measure(2, nullptr, 2 * estimates[2]);
        QVERIFY(laid.layout.place());
        laid.checkStacked();
        QVERIFY(laid.layout.isMeasured(2));
        for (int i = 0; i < laid.layout.count(); ++i)
            QCOMPARE(laid.layout.height(i), 2 * estimates[i]);

        // Two parts come before it, then go.
        laid.parts.setSource((QStringList{u"New."_s, u"First."_s} + texts).join(u"\n\n"_s));
        laid.layout.inserted(0, 2);
        laid.layout.place();
        QCOMPARE(laid.layout.count(), 8);
        QVERIFY(laid.layout.isMeasured(4));
        QCOMPARE(laid.layout.height(4), 2 * estimates[2]);
        laid.checkStacked();
        laid.parts.setSource(texts.join(u"\n\n"_s));
        laid.layout.removed(0, 1);
        laid.layout.place();
        QVERIFY(laid.layout.isMeasured(2));
        QCOMPARE(laid.layout.height(2), 2 * estimates[2]);

        // Its text changed: estimated again. Gone: the others are no longer scaled by it.
        laid.layout.changed(2, 2);
        laid.layout.place();
        QVERIFY(!laid.layout.isMeasured(2));
        laid.layout.measure(2, nullptr, 2 * estimates[2]);
        texts.removeAt(2);
        estimates.removeAt(2);
        laid.parts.setSource(texts.join(u"\n\n"_s));
        laid.layout.removed(2, 2);
        laid.layout.place();
        for (int i = 0; i < laid.layout.count(); ++i)
            QCOMPARE(laid.layout.height(i), estimates[i]);

        // A new width measures everything again.
        laid.layout.measure(0, nullptr, 3 * estimates[0]);
        laid.layout.setWidth(width + 100);
        laid.layout.place();
        QVERIFY(!laid.layout.isMeasured(0));
        QCOMPARE(laid.layout.height(0), estimates[0]);
    }

    // A part that goes on from the one above puts its first line on that one's last baseline; one that starts
    // its own line goes under it.
    void aSharedLineSharesItsBaseline()
    {
        Laid laid(runOn(120));
        QVERIFY(laid.layout.count() > 3);
        QVERIFY(laid.parts.joined(1));
        for (int i : {0, 1}) {
            const qreal indent = laid.layout.startOf(i);
            auto document = documentFor(laid.layout);
            document->setHtml(laid.layout.html(i, indent));
            laid.layout.filled(i, indent, indent >= 0 && !PartLayout::refusesIndent(*document));
            laid.layout.measure(i, document.get(), document->size().height());
        }
        const qreal indent = laid.layout.startOf(1);
        QVERIFY2(indent > 0, qPrintable(QString::number(indent)));
        {
            auto document = documentFor(laid.layout);
            document->setHtml(laid.layout.html(1, indent));
            QVERIFY(!PartLayout::refusesIndent(*document));
        }
        laid.layout.place();
        auto above = documentFor(laid.layout);
        above->setHtml(laid.layout.html(0, -1));
        auto below = documentFor(laid.layout);
        below->setHtml(laid.layout.html(1, indent));
        // A document lays its text out when asked for its size.
        above->size();
        below->size();
        const QTextBlock last = above->lastBlock();
        const QTextLine lastLine = last.layout()->lineAt(last.layout()->lineCount() - 1);
        const QTextLine firstLine = below->firstBlock().layout()->lineAt(0);
        const qreal lastBaseline =
            above->documentLayout()->blockBoundingRect(last).top() + lastLine.y() + lastLine.ascent();
        const qreal firstBaseline =
            below->documentLayout()->blockBoundingRect(below->firstBlock()).top() + firstLine.y() + firstLine.ascent();
        QVERIFY(laid.layout.y(1) > laid.layout.y(0));
        QVERIFY2(qAbs(laid.layout.y(1) + firstBaseline - (laid.layout.y(0) + lastBaseline)) < 0.01,
                 qPrintable(u"the first baseline at %1, the last above at %2"_s.arg(laid.layout.y(1) + firstBaseline)
                                .arg(laid.layout.y(0) + lastBaseline)));

        laid.layout.filled(1, indent, false);
        laid.layout.place();
        QCOMPARE(laid.layout.y(1), laid.layout.y(0) + laid.layout.height(0));
    }

    // Where each part cut inside a line starts is where the paragraph's text before it ends on its last line,
    // as laid out whole; asked in any order, each part starts at the same place, and at another width (what
    // is kept for the app's life belongs to the width it was laid out at) where the text then ends.
    void aJoinedPartStartsWhereTheTextBeforeItEnds_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("top down") << 0;
        QTest::newRow("bottom up") << 1;
        QTest::newRow("shuffled") << 2;
    }
    void aJoinedPartStartsWhereTheTextBeforeItEnds()
    {
        QFETCH(int, order);
        // Two paragraphs, each cut many times inside its line.
        Laid laid(runOn(300) + u"\n\n"_s + runOn(200));
        const int count = laid.layout.count();
        QVERIFY2(count > 12, qPrintable(QString::number(count)));
        QList<int> asked(count);
        std::iota(asked.begin(), asked.end(), 0);
        if (order == 1) {
            std::reverse(asked.begin(), asked.end());
        } else if (order == 2) {
            QRandomGenerator random(7);
            std::shuffle(asked.begin(), asked.end(), random);
        }

        for (const qreal at : {width, width - 37}) {
            laid.layout.setWidth(at);
            QList<qreal> starts(count);
            for (int part : std::as_const(asked))
                starts[part] = laid.layout.startOf(part);

            auto whole = documentFor(laid.layout);
            int goingOn = 0;
            int paragraphStart = 0;
            for (int part = 0; part < count; ++part) {
                if (!laid.parts.joined(part)) {
                    QCOMPARE(starts[part], -1);
                    paragraphStart = part;
                    continue;
                }
                // The paragraph's text up to this part, laid out in one piece.
                QString text;
                for (int i = paragraphStart; i < part; ++i)
                    text += laid.parts.drawn(i);
                whole->setHtml(PartLayout::html(text, QString(), QColor(), -1));
                whole->size();
                const QTextBlock block = whole->lastBlock();
                const QTextLine line = block.layout()->lineAt(block.layout()->lineCount() - 1);
                const qreal end = line.cursorToX(block.length() - 1);
                // A part whose first word would not fit there starts its own line, as the word would whole.
                if (starts[part] < 0)
                    continue;
                ++goingOn;
                QVERIFY2(qAbs(starts[part] - end) < 1,
                         qPrintable(u"at %1 wide, part %2 starts at %3, the text before ends at %4"_s.arg(at)
                                        .arg(part)
                                        .arg(starts[part])
                                        .arg(end)));
            }
            QVERIFY2(goingOn > 10, qPrintable(QString::number(goingOn)));

            // Forgotten and asked again in the other order: the same.
            laid.layout.changed(0, count - 1);
            for (auto part = asked.crbegin(); part != asked.crend(); ++part)
                QCOMPARE(laid.layout.startOf(*part), starts[*part]);
        }
    }

    // A part asked for first, as the end of a long paragraph is when a reply opens at its end, starts where the
    // paragraph's parts laid out from its start in turn put it, though only the parts just above it are laid
    // out: in text whose lines settle quickly, in words of one length, whose breaks line up late, in words too
    // long for a line, in parts that hold a paragraph's end and the next one's start, and at narrow and wide
    // columns.
    void aPartAskedFirstStartsWhereTheParagraphPutsIt_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("length");
        QTest::addColumn<qreal>("columnWidth");
        QString even;
        for (int i = 0; i < 900; ++i)
            even += u"word "_s;
        QString unbroken;
        for (int i = 0; i < 40; ++i)
            unbroken += runOn(12) + u"https://example.com/"_s + QString(90, u'x') + u" "_s;
        QString marked;
        for (int i = 0; i < 60; ++i)
            marked += u"The river carries stones past **old mills** while herons wait by `gate %1`. "_s.arg(i);
        QString paragraphs;
        for (int i = 0; i < 12; ++i)
            paragraphs += u"A short one %1.\n\n"_s.arg(i) + runOn(40 + 7 * i) + u"\n\n"_s;
        QTest::newRow("sentences, narrow") << runOn(1500) << 200 << qreal(140);
        QTest::newRow("sentences, wide") << runOn(1500) << 600 << qreal(613);
        QTest::newRow("words of one length") << even << 120 << qreal(300);
        QTest::newRow("words too long for a line") << unbroken << 200 << qreal(180);
        QTest::newRow("inline marks") << marked << 300 << qreal(300);
        QTest::newRow("paragraph ends inside parts") << paragraphs << 60 << qreal(300);
    }
    void aPartAskedFirstStartsWhereTheParagraphPutsIt()
    {
        QFETCH(QString, source);
        QFETCH(int, length);
        QFETCH(qreal, columnWidth);
        ReplyParts parts;
        parts.setMinimumLength(length);
        parts.setRunOnLength(length);
        parts.setForcedLength(4 * length);
        parts.setSource(source);
        QFont font;
        font.setPointSize(12);
        const auto layoutOf = [&](PartLayout &layout) {
            layout.setFont(font);
            layout.setWidth(columnWidth);
            layout.setTexts(&parts);
            layout.reset(parts.rowCount());
        };
        // Top down, each part goes on from the one above: what the paragraph puts where.
        PartLayout inTurn;
        layoutOf(inTurn);
        const int count = inTurn.count();
        QVERIFY2(count > 8, qPrintable(QString::number(count)));
        QList<qreal> starts;
        int joined = 0;
        for (int part = 0; part < count; ++part) {
            starts.append(inTurn.startOf(part));
            joined += starts.last() >= 0 ? 1 : 0;
        }
        QVERIFY2(joined > 4, qPrintable(QString::number(joined)));
        // Bottom up, in a layout of its own, each part asked first.
        PartLayout asked;
        layoutOf(asked);
        for (int part = count - 1; part >= 0; --part) {
            const qreal start = asked.startOf(part);
            QVERIFY2(qAbs(start - starts[part]) < 0.01,
                     qPrintable(u"part %1 starts at %2 where the paragraph puts it at %3"_s.arg(part).arg(start).arg(
                         starts[part])));
        }
    }

    // The end of a long paragraph shown first lays out a few of the parts above it, not the paragraph.
    void theEndOfALongParagraphLaysOutAFewParts()
    {
        ReplyParts parts;
        parts.setMinimumLength(600);
        parts.setRunOnLength(600);
        parts.setForcedLength(2400);
        // Words in no order, as prose has them: in sentences of one pattern, the places a part's first line may
        // end each lead to their own last line, part after part, and only the paragraph's start tells which.
        static const QStringList vocabulary{u"a"_s,      u"river"_s, u"carries"_s, u"stones"_s,    u"past"_s,
                                            u"old"_s,    u"mills"_s, u"while"_s,   u"herons"_s,    u"wait"_s,
                                            u"in"_s,     u"reeds"_s, u"by"_s,      u"the"_s,       u"gate"_s,
                                            u"slowly"_s, u"under"_s, u"bright"_s,  u"afternoon"_s, u"light"_s};
        QRandomGenerator random(11);
        // Words no other test lays out, as what is laid out is kept for the app's life.
        QString source = u"Only here "_s;
        for (int i = 0; i < 30000; ++i)
            source += vocabulary[random.bounded(int(vocabulary.size()))] + (i % 11 == 10 ? u". "_s : u" "_s);
        parts.setSource(source);
        PartLayout layout;
        QFont font;
        font.setPointSize(12);
        layout.setFont(font);
        layout.setWidth(width);
        layout.setTexts(&parts);
        layout.reset(parts.rowCount());
        QVERIFY2(layout.count() > 100, qPrintable(QString::number(layout.count())));
        for (int part = layout.count() - 1; part >= layout.count() - 5; --part)
            layout.startOf(part);
        QVERIFY2(layout.scratchLayouts() <= 60, qPrintable(QString::number(layout.scratchLayouts())));
    }

    // The last part that starts at or above a place.
    void findsThePartAtAPlace()
    {
        Laid laid(paragraphs(4), 1, 1000);
        QCOMPARE(laid.layout.partAt(-10), 0);
        QCOMPARE(laid.layout.partAt(0), 0);
        QCOMPARE(laid.layout.partAt(laid.layout.y(2)), 2);
        QCOMPARE(laid.layout.partAt(laid.layout.y(2) - 0.5), 1);
        QCOMPARE(laid.layout.partAt(laid.layout.extent() + 100), 3);
    }
};

} // namespace tst_partlayout

KOVS_TEST_MAIN(tst_partlayout::TestPartLayout);

#include "tst_partlayout.moc"
