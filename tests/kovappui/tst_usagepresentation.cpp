#include "modelchoice/modelsectionpresentation.h"
#include "modelchoice/steplistmodel.h"
#include "shell/inspectorpanel.h"
#include "testmain.h"
#include "usage/usagescreen.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace tst_usagepresentation {

using namespace Qt::StringLiterals;
using namespace kov;

class TestUsagePresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void report_data()
    {
        QTest::addColumn<bool>("hasSummary");
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<bool>("isEmpty");
        QTest::addColumn<UsageScreen::Report>("report");

        QTest::newRow("first load") << false << true << false << UsageScreen::Report::Spinner;
        QTest::newRow("reloading a remembered month") << true << true << false << UsageScreen::Report::Breakdowns;
        // Nothing to list after a failed first load: the breakdowns are all empty.
        QTest::newRow("failed first load") << false << false << false << UsageScreen::Report::Breakdowns;
        QTest::newRow("an empty month") << true << false << true << UsageScreen::Report::EmptyMonth;
    }

    void report()
    {
        QFETCH(bool, hasSummary);
        QFETCH(bool, isLoading);
        QFETCH(bool, isEmpty);
        QFETCH(UsageScreen::Report, report);
        QCOMPARE(UsageScreen::report(hasSummary, isLoading, isEmpty), report);
    }

    // A failed load with no month remembered shows its error alone, without totals that say "nothing".
    void showsTotals_data()
    {
        QTest::addColumn<bool>("hasSummary");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<bool>("shows");

        QTest::newRow("a month loaded") << true << false << true;
        QTest::newRow("first load running") << false << false << true;
        QTest::newRow("failed first load") << false << true << false;
        QTest::newRow("failed reload of a remembered month") << true << true << true;
    }

    void showsTotals()
    {
        QFETCH(bool, hasSummary);
        QFETCH(bool, hasError);
        QFETCH(bool, shows);
        QCOMPARE(UsageScreen::showsTotals(hasSummary, hasError), shows);
    }

    void texts()
    {
        QCOMPARE(UsageScreen::costAccessible(u"$1.20"_s), u"Cost $1.20"_s);
        QCOMPARE(ModelSectionPresentation::loadingLine(QString()), u"Loading models"_s);
        QCOMPARE(ModelSectionPresentation::loadingLine(u"Offline."_s), u"Offline."_s);
        QCOMPARE(ModelSectionPresentation::errorAccessible(u"No."_s), u"Error: No."_s);
    }

    void modelSelection_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("pinned");
        QTest::addColumn<bool>("selected");

        QTest::newRow("the pick while choosing") << false << u"m1"_s << true;
        QTest::newRow("the pick while automatic") << true << u"m1"_s << false;
        QTest::newRow("another model") << false << u"m2"_s << false;
    }

    void modelSelection()
    {
        QFETCH(bool, automatic);
        QFETCH(QString, pinned);
        QFETCH(bool, selected);
        QCOMPARE(ModelSectionPresentation::isModelSelected(automatic, pinned, u"m1"_s), selected);
    }

    // Five parts and four separators, also when features and description are empty.
    void modelAccessibilityLabel()
    {
        QCOMPARE(ModelSectionPresentation::modelAccessibilityLabel(u"Atlas"_s, u"Fast"_s, u"Relative cost 3 of 5"_s,
                                                                   {u"Tools"_s, u"Files"_s}, u"Careful."_s),
                 u"Atlas. Fast. Relative cost 3 of 5. Tools, Files. Careful."_s);
        QCOMPARE(ModelSectionPresentation::modelAccessibilityLabel(u"Atlas"_s, u"Fast"_s, u"Relative cost 1 of 5"_s, {},
                                                                   QString()),
                 u"Atlas. Fast. Relative cost 1 of 5. . "_s);
    }

    void stepRows()
    {
        StepListModel rows;
        QAbstractItemModelTester tester(&rows);
        const auto name = [](const QString &id) { return id.toUpper(); };
        const ContextStep plain{1, u"m"_s, ModelTierCase::small, u"simple"_s, std::nullopt};
        const ContextStep escalated{2, u"big"_s, ModelTierCase::large, u"retry"_s, u"m"_s};
        rows.setRows({StepRow(plain, name), StepRow(escalated, name)});
        QCOMPARE(rows.rowCount(), 2);
        QVERIFY(rows.value(0, StepListModel::EscalationLabelRole).toString().isEmpty());
        QVERIFY(rows.value(0, StepListModel::EscalationDetailRole).toString().isEmpty());
        QVERIFY(!rows.value(1, StepListModel::EscalationLabelRole).toString().isEmpty());
        QCOMPARE(rows.value(1, StepListModel::ModelNameRole).toString(), u"BIG"_s);

        // A detail without a label is never shown.
        StepRow orphan(plain, name);
        orphan.escalationDetail = u"First attempt: X"_s;
        QVERIFY(StepListModel::shownDetail(orphan).isEmpty());
    }

    void panelKinds_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");

        QTest::newRow("files") << 0 << u"files"_s << u"Files"_s;
        QTest::newRow("usage") << 1 << u"usage"_s << u"Usage"_s;
        QTest::newRow("file detail") << 2 << u"file-f1"_s << u"a.csv"_s;
        QTest::newRow("Kov files") << 3 << u"kov-files-k1"_s << u"Files for Ada"_s;
    }

    void panelKinds()
    {
        QFETCH(int, which);
        QFETCH(QString, id);
        QFETCH(QString, title);
        File f;
        f.id = u"f1"_s;
        f.originalName = u"a\u202E.csv"_s;
        Kov kov;
        kov.id = u"k1"_s;
        kov.name = u"Ada"_s;
        const QList<InspectorPanel> panels{InspectorPanel::make(InspectorPanel::Kind::Files),
                                           InspectorPanel::make(InspectorPanel::Kind::Usage),
                                           InspectorPanel::make(InspectorPanel::Kind::FileDetail, {.file = f}),
                                           InspectorPanel::make(InspectorPanel::Kind::KovFiles, {.kov = kov})};
        QCOMPARE(panels.at(which).id(), id);
        QCOMPARE(panels.at(which).title(), title);
    }
};

} // namespace tst_usagepresentation

KOVS_TEST_MAIN(tst_usagepresentation::TestUsagePresentation);
#include "tst_usagepresentation.moc"
