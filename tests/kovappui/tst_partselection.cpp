// A selection across a reply's parts, without items or a scene: what each part has of it, the text it copies
// (drawn, a break between parts on lines of their own, none where a part goes on the line above), how it
// follows parts that come and go, and how a drag turns into a selection across parts.

#include "conversation/partselection.h"
#include "conversation/replyparts.h"

#include "testmain.h"

#include <QTest>

namespace tst_partselection {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

using Place = PartSelection::Place;
using Range = std::optional<std::pair<int, int>>;

const QString fourParagraphs =
    u"First **part** of it.\n\nSecond part, `code` here.\n\nThird\tpart [link](https://a.test).\n\n"
    "Fourth and last part."_s;

} // namespace

class TestPartSelection : public QObject
{
    Q_OBJECT

private slots:
    // A part's text counts what its item lays out: marks gone, a break (a CR LF is one) a line separator, a
    // tab four kept blanks; copied, those are a line break and spaces again.
    void drawnText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("fence");
        QTest::addColumn<QString>("drawn");
        const QString separator(QChar::LineSeparator);
        const QString tab(4, QChar::Nbsp);
        QTest::newRow("marks") << u"A **b** *c* `d` [e](https://a.test)"_s << QString() << u"A b c d e"_s;
        QTest::newRow("breaks") << u"one\ntwo\r\nthree\rfour"_s << QString()
                                << u"one"_s + separator + u"two"_s + separator + u"three"_s + separator + u"four"_s;
        QTest::newRow("a tab") << u"a\tb"_s << QString() << u"a"_s + tab + u"b"_s;
        QTest::newRow("in a fence") << u"**x**\n"_s << u"```"_s << u"**x**"_s + separator;
    }
    void drawnText()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, fence);
        QFETCH(QString, drawn);
        QCOMPARE(PartSelection::drawnText(markdown, fence), drawn);
        QVERIFY(!PartSelection::copied(drawn).contains(QChar::LineSeparator));
        QVERIFY(!PartSelection::copied(drawn).contains(QChar::Nbsp));
    }

    // Each part has its share: the first from the start to its end, those between whole, the last up to the
    // end, whichever way the selection was made; the others none.
    void eachPartHasItsShare()
    {
        PartSelection selection;
        QVERIFY(!selection.isActive());
        QCOMPARE(selection.rangeIn(0, 10), Range());
        for (const auto &[from, to] : {std::pair(Place{1, 4}, Place{3, 2}), std::pair(Place{3, 2}, Place{1, 4})}) {
            selection.select(from, to, 5);
            QVERIFY(selection.isActive());
            QCOMPARE(selection.rangeIn(0, 10), Range());
            QCOMPARE(selection.rangeIn(1, 10), Range(std::pair(4, 10)));
            QCOMPARE(selection.rangeIn(2, 10), Range(std::pair(0, 10)));
            QCOMPARE(selection.rangeIn(3, 10), Range(std::pair(0, 2)));
            QCOMPARE(selection.rangeIn(4, 10), Range());
            // A share past a part's end is cut to it.
            QCOMPARE(selection.rangeIn(1, 3), Range(std::pair(3, 3)));
        }
        // Places beyond the parts are the nearest ones.
        selection.select({-2, -5}, {9, 3}, 5);
        QCOMPARE(selection.ordered(), std::pair(Place{0, 0}, Place{4, 3}));
        selection.clear();
        QVERIFY(!selection.isActive());
    }

    // The selected text as drawn, a line break before each part on lines of its own, none before a part that
    // goes on the line above.
    void copiesWhatIsDrawn()
    {
        ReplyParts parts;
        parts.setMinimumLength(20);
        parts.setSource(fourParagraphs);
        QCOMPARE(parts.rowCount(), 4);
        PartSelection selection;
        selection.select({2, 10}, {0, 6}, 4);
        QCOMPARE(selection.text(parts), u"part of it.\n\nSecond part, code here.\n\nThird    p"_s);
        const int last = int(PartSelection::drawnText(parts.drawn(3), parts.fence(3)).size());
        selection.select({0, 0}, {3, last}, 4);
        QCOMPARE(selection.text(parts),
                 u"First part of it.\n\nSecond part, code here.\n\nThird    part link.\n\nFourth and last part."_s);

        ReplyParts runOn;
        runOn.setMinimumLength(4);
        runOn.setRunOnLength(4);
        runOn.setSource(u"one two three four five six"_s);
        QVERIFY(runOn.rowCount() > 1);
        QVERIFY(runOn.joined(1));
        selection.select({0, 0}, {runOn.rowCount() - 1, 3}, runOn.rowCount());
        QCOMPARE(selection.text(runOn), u"one two three four five six"_s);
    }

    // Parts that come before the selection move it with the parts it holds; a part it holds that goes takes it,
    // one after it does not.
    void followsThePartsItHolds()
    {
        PartSelection selection;
        selection.select({2, 1}, {3, 4}, 6);
        selection.inserted(4, 2);
        QCOMPARE(selection.ordered(), std::pair(Place{2, 1}, Place{3, 4}));
        selection.inserted(0, 2);
        QCOMPARE(selection.ordered(), std::pair(Place{4, 1}, Place{5, 4}));
        QVERIFY(!selection.removed(6));
        QVERIFY(selection.isActive());
        QVERIFY(selection.removed(5));
        QVERIFY(!selection.isActive());
    }

    // A drag within the part pressed is the part's own; once it reaches another part it selects across, from
    // the press, and goes on doing so back in the pressed part, until the release. A new press starts afresh.
    void aDragSelectsAcrossParts()
    {
        PartSelection selection;
        selection.select({0, 0}, {1, 1}, 4);
        selection.press({1, 3});
        QVERIFY(!selection.isActive());
        QCOMPARE(selection.pressedPart(), 1);
        QVERIFY(!selection.drag({1, 8}));
        QVERIFY(!selection.isActive());
        QVERIFY(selection.drag({2, 5}));
        QVERIFY(selection.isCrossing());
        QCOMPARE(selection.ordered(), std::pair(Place{1, 3}, Place{2, 5}));
        QVERIFY(selection.drag({1, 1}));
        QCOMPARE(selection.ordered(), std::pair(Place{1, 1}, Place{1, 3}));
        QVERIFY(selection.release());
        QCOMPARE(selection.pressedPart(), -1);
        QVERIFY(selection.isActive());
        QVERIFY(!selection.drag({3, 0}));

        selection.press({2, 0});
        QVERIFY(!selection.isActive());
        QVERIFY(!selection.release());
        selection.press({2, 0});
        selection.forgetPress();
        QVERIFY(!selection.drag({3, 0}));
    }
};

} // namespace tst_partselection

KOVS_TEST_MAIN(tst_partselection::TestPartSelection);

#include "tst_partselection.moc"
