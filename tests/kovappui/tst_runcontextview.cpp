#include "conversation/runcontextpresentation.h"
#include "conversation/runmemorylistmodel.h"
#include "conversation/runsteplistmodel.h"
#include "skills/runcontextmodel.h"

#include "asynctest.h"
#include "fakeskillsmemoryapi.h"
#include "rowsignals.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_runcontextview {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

ContextStep step(qint64 number, const QString &model, std::optional<QString> escalatedFrom = std::nullopt)
{
    ContextStep value;
    value.step = number;
    value.model = model;
    value.tier = ModelTierCase::small;
    value.routingReason = u"simple_task"_s;
    value.escalatedFrom = std::move(escalatedFrom);
    return value;
}

RunContextSnapshot snapshot()
{
    RunContextSnapshot value;
    value.runId = u"r1"_s;
    value.kovConfigVersion = 7;
    value.model = u"acme/large-2"_s;
    return value;
}

// Display names as the catalogue would give them.
QString displayName(const QString &id)
{
    return id.isEmpty() ? QString() : u"Name of "_s + id;
}

RunContextMemoryItem item(const QString &id)
{
    return {id, u"Record "_s + id, u"This Kov only \u00b7 version 1"_s, false};
}

// A panel with every list it shows under a model tester.
struct Panel
{
    RunContextPresentation presentation;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

    Panel()
    {
        for (QAbstractItemModel *list : std::initializer_list<QAbstractItemModel *>{
                 presentation.steps(), presentation.used(), presentation.leftOut(), presentation.tools(),
                 presentation.attachments()})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
};

} // namespace

class TestRunContextView : public QObject
{
    Q_OBJECT

private slots:
    void models_data()
    {
        QTest::addColumn<QList<ContextStep>>("steps");
        QTest::addColumn<QString>("snapshotModel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("models");

        QTest::newRow("no steps: the run's own model")
            << QList<ContextStep>{} << u"m/a"_s << u"Model"_s << u"Name of m/a"_s;
        QTest::newRow("no steps and no model: empty") << QList<ContextStep>{} << QString() << u"Model"_s << QString();
        QTest::newRow("one step") << QList<ContextStep>{step(1, u"m/b"_s)} << u"m/a"_s << u"Model"_s
                                  << u"Name of m/b"_s;
        QTest::newRow("two steps on one model: Models, one name")
            << QList<ContextStep>{step(1, u"m/b"_s), step(2, u"m/b"_s)} << u"m/a"_s << u"Models"_s << u"Name of m/b"_s;
        QTest::newRow("in step order, without repeats")
            << QList<ContextStep>{step(3, u"m/c"_s), step(1, u"m/b"_s), step(2, u"m/c"_s)} << u"m/a"_s << u"Models"_s
            << u"Name of m/b, Name of m/c"_s;
        QTest::newRow("steps naming no model fall back to the run's")
            << QList<ContextStep>{step(1, QString())} << u"m/a"_s << u"Model"_s << u"Name of m/a"_s;
    }
    void models()
    {
        QFETCH(QList<ContextStep>, steps);
        QFETCH(QString, snapshotModel);
        QFETCH(QString, title);
        QFETCH(QString, models);
        RunContextSnapshot value = snapshot();
        value.steps = steps;
        value.model = snapshotModel;
        const RunContextSections sections =
            RunContextPresentation::sections({value, false, {}, {}, {}, {}}, displayName);
        QCOMPARE(sections.modelTitle, title);
        QCOMPARE(sections.models, models);
    }

    void memorySummary_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<QString>("summary");

        QTest::newRow("memory off")
            << false << 2 << 1 << u"Memory was turned off for this Kov during this run. No saved records were used."_s;
        QTest::newRow("nothing given or left out") << true << 0 << 0 << u"No memory records were used."_s;
        QTest::newRow("one record") << true << 1 << 0 << u"1 record used."_s;
        QTest::newRow("three records") << true << 3 << 0 << u"3 records used."_s;
        QTest::newRow("some left out") << true << 3 << 1
                                       << u"3 records used. 1 left out because the memory budget was full."_s;
        QTest::newRow("only left out") << true << 0 << 2
                                       << u"0 records used. 2 left out because the memory budget was full."_s;
    }
    void memorySummary()
    {
        QFETCH(bool, enabled);
        QFETCH(int, used);
        QFETCH(int, leftOut);
        QFETCH(QString, summary);
        RunContextSnapshot value = snapshot();
        value.memoryEnabled = enabled;
        for (int i = 0; i < used; ++i)
            value.injectedMemoryIds.append(u"u%1"_s.arg(i));
        for (int i = 0; i < leftOut; ++i)
            value.omittedMemoryIds.append(u"o%1"_s.arg(i));
        QCOMPARE(RunContextPresentation::memorySummary(value), summary);
    }

    // Which sections show, from the model's state.
    void sections_data()
    {
        QTest::addColumn<RunContextState>("state");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<bool>("context");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("leftOut");

        QTest::newRow("loading, nothing yet: only progress") << RunContextState{std::nullopt, true, {}, {}, {}, {}}
                                                             << QString() << true << false << QString() << QString();
        QTest::newRow("failed before a snapshot: only the error")
            << RunContextState{std::nullopt, false, u"Could not load."_s, {}, {}, {}} << u"Could not load."_s << false
            << false << QString() << QString();
        QTest::newRow("failed with a snapshot: the error above it")
            << RunContextState{snapshot(), false, u"Could not load."_s, {}, {}, {}} << u"Could not load."_s << false
            << true << QString() << QString();
        QTest::newRow("loaded while reloading: no progress") << RunContextState{snapshot(), true, {}, {}, {}, {}}
                                                             << QString() << false << true << QString() << QString();
        QTest::newRow("three used, one left out")
            << RunContextState{snapshot(), false, {}, {item(u"a"_s), item(u"b"_s), item(u"c"_s)}, {item(u"d"_s)}, {}}
            << QString() << false << true << u"Used (3)"_s << u"Left out (1)"_s;
        QTest::newRow("not loaded and not loading: nothing")
            << RunContextState{} << QString() << false << false << QString() << QString();
    }
    void sections()
    {
        QFETCH(RunContextState, state);
        QFETCH(QString, error);
        QFETCH(bool, progress);
        QFETCH(bool, context);
        QFETCH(QString, used);
        QFETCH(QString, leftOut);
        const RunContextSections sections = RunContextPresentation::sections(state, displayName);
        QCOMPARE(sections.error, error);
        QCOMPARE(sections.showsProgress, progress);
        QCOMPARE(sections.hasContext, context);
        QCOMPARE(sections.usedHeader, used);
        QCOMPARE(sections.leftOutHeader, leftOut);
    }

    // A run that used nothing at all.
    void anEmptyRun()
    {
        const RunContextSections sections =
            RunContextPresentation::sections({snapshot(), false, {}, {}, {}, {}}, displayName);
        QCOMPARE(sections.configVersion, u"7"_s);
        QCOMPARE(sections.skill, u"None"_s);
        QVERIFY(sections.steps.isEmpty());
        QCOMPARE(sections.memorySummary, u"No memory records were used."_s);
        QCOMPARE(sections.toolsEmpty, u"No tools."_s);
        QVERIFY(sections.tools.isEmpty());
        QCOMPARE(sections.attachmentsEmpty, u"No attachments."_s);
        QVERIFY(sections.attachments.isEmpty());
        QVERIFY(sections.omittedReason.isEmpty());
    }

    void skillToolsAndAttachments()
    {
        RunContextSnapshot value = snapshot();
        value.skill = SkillRef{u"s"_s, 3, u"Weekly %2 report"_s};
        value.tools = {u"github.list_issues"_s, u"files.read"_s};
        value.attachments = {FileRef{u"f1"_s, u"notes.md"_s, u"text/markdown"_s, 10, 2},
                             FileRef{u"f2"_s, u"a %1.csv"_s, u"text/csv"_s, 10, 1}};
        const RunContextSections sections =
            RunContextPresentation::sections({value, false, {}, {}, {}, u"The budget was full."_s}, displayName);
        QCOMPARE(sections.skill, u"Weekly %2 report (revision 3)"_s);
        QCOMPARE(sections.tools, (QStringList{u"github.list_issues"_s, u"files.read"_s}));
        QVERIFY(sections.toolsEmpty.isEmpty());
        QCOMPARE(sections.attachments, (QStringList{u"notes.md (version 2)"_s, u"a %1.csv (version 1)"_s}));
        QVERIFY(sections.attachmentsEmpty.isEmpty());
        QCOMPARE(sections.omittedReason, u"The budget was full."_s);
    }

    // Steps in ascending number, ties in their given order; the footer tells whether any was retried.
    void steps_data()
    {
        QTest::addColumn<QList<ContextStep>>("steps");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("footer");

        const QString pinning = u"The Kov picks a model for each step. You can pin a model in the Kov's settings."_s;
        const QString escalation =
            u"When a step on the fast model did not work, the Kov tried it again on a stronger model."_s;
        QTest::newRow("sorted by number") << QList<ContextStep>{step(2, u"m/b"_s), step(1, u"m/a"_s)}
                                          << QStringList{u"Step 1"_s, u"Step 2"_s} << pinning;
        QTest::newRow("an escalated step")
            << QList<ContextStep>{step(1, u"m/b"_s, u"m/a"_s)} << QStringList{u"Step 1"_s} << escalation;
    }
    void steps()
    {
        QFETCH(QList<ContextStep>, steps);
        QFETCH(QStringList, titles);
        QFETCH(QString, footer);
        RunContextSnapshot value = snapshot();
        value.steps = steps;
        const RunContextSections sections =
            RunContextPresentation::sections({value, false, {}, {}, {}, {}}, displayName);
        QStringList shown;
        for (const StepRow &row : sections.steps)
            shown.append(row.title);
        QCOMPARE(shown, titles);
        QCOMPARE(sections.stepsFooter, footer);
    }

    void thePresentationFollowsItsState()
    {
        Panel panel;
        RunContextPresentation &presentation = panel.presentation;
        QSignalSpy changed(&presentation, &RunContextPresentation::changed);
        QVERIFY(!presentation.hasContext());
        RunContextSnapshot value = snapshot();
        value.steps = {step(1, u"m/b"_s, u"m/a"_s)};
        presentation.setState({value, false, {}, {item(u"a"_s)}, {}, {}});
        QCOMPARE(changed.size(), 1);
        QVERIFY(presentation.hasContext());
        QCOMPARE(presentation.steps()->count(), 1);
        QCOMPARE(presentation.steps()->value(0, RunStepListModel::EscalationRole).toString(),
                 u"Retried on a stronger model \u00b7 First attempt: a"_s);
        QCOMPARE(presentation.used()->count(), 1);
        QCOMPARE(presentation.models(), u"b"_s); // the short name until a catalogue is given
        presentation.setModelName(displayName);
        QCOMPARE(presentation.models(), u"Name of m/b"_s);
    }

    // Every list is read anew on each change of the state: what stayed signals nothing, what changed is
    // one row's change of the roles that differ, and a repeat is a row of its own.
    void theListsChangeRowByRow()
    {
        Panel panel;
        RunContextPresentation &presentation = panel.presentation;
        RunContextSnapshot value = snapshot();
        value.steps = {step(1, u"m/b"_s), step(2, u"m/c"_s, u"m/b"_s)};
        value.tools = {u"files.read"_s, u"files.read"_s};
        value.attachments = {FileRef{u"f1"_s, u"notes.md"_s, u"text/markdown"_s, 10, 2}};
        RunContextState state{value, false, {}, {item(u"a"_s), item(u"b"_s)}, {item(u"c"_s)}, {}};
        presentation.setState(state);
        QCOMPARE(presentation.tools()->texts(), (QStringList{u"files.read"_s, u"files.read"_s}));
        QCOMPARE(presentation.attachments()->texts(), QStringList{u"notes.md (version 2)"_s});
        QCOMPARE(presentation.used()->value(1, RunMemoryListModel::TitleRole).toString(), u"Record b"_s);
        QCOMPARE(presentation.leftOut()->value(0, RunMemoryListModel::IsDeletedRole).toBool(), false);
        QCOMPARE(presentation.steps()->value(1, RunStepListModel::ModelNameRole).toString(), u"c"_s);

        kov::test::RowSignals steps(presentation.steps());
        kov::test::RowSignals used(presentation.used());
        kov::test::RowSignals leftOut(presentation.leftOut());
        kov::test::RowSignals tools(presentation.tools());
        kov::test::RowSignals attachments(presentation.attachments());
        presentation.setState(state);
        for (const auto *list : {&steps, &used, &leftOut, &tools, &attachments})
            QCOMPARE(list->lines, QStringList{});

        state.injected[1].isDeleted = true;
        state.context->tools.removeLast();
        presentation.setState(state);
        QCOMPARE(used.lines, QStringList{u"change 1 isDeleted"_s});
        QCOMPARE(tools.lines, QStringList{u"remove 1 1"_s});
        QCOMPARE(steps.lines, QStringList{});

        presentation.setModelName(displayName);
        QCOMPARE(steps.lines, (QStringList{u"change 0 modelName,accessibilityLabel"_s,
                                           u"change 1 modelName,escalation,accessibilityLabel"_s}));
        QCOMPARE(presentation.steps()->value(1, RunStepListModel::EscalationRole).toString(),
                 u"Retried on a stronger model \u00b7 First attempt: Name of m/b"_s);
        QCOMPARE(leftOut.lines, QStringList{});
        QCOMPARE(attachments.lines, QStringList{});
    }

    // Over a run's model: load() asks the service, and the panel shows what the model then holds, model
    // ids named the model's way.
    void thePanelLoadsItsModel()
    {
        const auto api = std::make_shared<kov::test::FakeSkillsMemoryAPI>();
        RunContextModel model({}, {api, displayName}, u"r1"_s, u"kov_1"_s);
        Panel panel;
        RunContextPresentation &presentation = panel.presentation;
        presentation.setModel(&model);
        QVERIFY(!presentation.hasContext());

        RunContextSnapshot value = snapshot();
        value.injectedMemoryIds = {u"mem_gone"_s};
        api->answer(u"runContext"_s, value);
        api->answer(u"kovMemory"_s, KovMemory{});
        presentation.load();
        kov::test::drainEventLoop();
        QCOMPARE(api->callCount(u"runContext"_s), 1);
        QVERIFY(presentation.hasContext());
        QCOMPARE(presentation.models(), u"Name of acme/large-2"_s);
        QCOMPARE(presentation.used()->count(), 1);
        QCOMPARE(presentation.used()->value(0, RunMemoryListModel::TitleRole).toString(), u"Deleted record"_s);
        QVERIFY(!presentation.showsProgress());
    }
};

} // namespace tst_runcontextview

KOVS_TEST_MAIN(tst_runcontextview::TestRunContextView);

#include "tst_runcontextview.moc"
