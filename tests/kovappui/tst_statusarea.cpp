// The status area's rows: which phase shows with which symbol, the steering outcomes, the queue's texts,
// and the rows following a live conversation as messages wait and are withdrawn.

#include "conversation/queuelistmodel.h"
#include "conversation/statusareapresentation.h"
#include "conversation/steerlistmodel.h"

#include "../kovkit/conversation/conversationfixture.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_statusarea {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

class StatusAreaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phaseRow_data();
    void phaseRow();
    void steerOutcome_data();
    void steerOutcome();
    void queueTexts_data();
    void queueTexts();
    void errorIsNamedAsAnError();
    void followsTheConversation();
    void withdrawAsksForTheRowsSubmission();
};

void StatusAreaTest::phaseRow_data()
{
    QTest::addColumn<RunPhase>("phase");
    QTest::addColumn<QString>("symbol"); // empty: no row

    QTest::newRow("idle") << RunPhase::idle << QString();
    QTest::newRow("queued") << RunPhase::queued << u"ellipsis.bubble"_s;
    QTest::newRow("working") << RunPhase::working << u"ellipsis.bubble"_s;
    QTest::newRow("stopping") << RunPhase::stopping << u"stop.circle"_s;
    QTest::newRow("interrupted") << RunPhase::interrupted << QString();
    QTest::newRow("failed") << RunPhase::failed << QString();
    QTest::newRow("complete") << RunPhase::complete << QString();
    QTest::newRow("awaiting approval") << RunPhase::awaitingApproval << u"hourglass"_s;
    QTest::newRow("stopped") << RunPhase::stopped << QString();
}

void StatusAreaTest::phaseRow()
{
    QFETCH(RunPhase, phase);
    QFETCH(QString, symbol);

    StatusAreaPresentation area;
    StatusAreaState state;
    state.phase = phase;
    state.phaseText = u"Scout is working"_s;
    area.setState(state);
    QCOMPARE(area.showsPhase(), !symbol.isEmpty());
    QCOMPARE(area.phaseSymbol(), symbol);
}

void StatusAreaTest::steerOutcome_data()
{
    QTest::addColumn<SteerStatus>("status");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("applied") << SteerStatus::applied << u"Applied"_s << u"Steering: shorter please. Applied"_s;
    QTest::newRow("discarded") << SteerStatus::discarded << u"Not applied"_s
                               << u"Steering: shorter please. Not applied"_s;
    QTest::newRow("pending") << SteerStatus::pending << u"Pending"_s
                             << u"Steering: shorter please. Pending, waiting for a safe point"_s;
    QTest::newRow("unknown") << SteerStatus::unknown << u"Pending"_s
                             << u"Steering: shorter please. Pending, waiting for a safe point"_s;
}

void StatusAreaTest::steerOutcome()
{
    QFETCH(SteerStatus, status);
    QFETCH(QString, shown);
    QFETCH(QString, spoken);

    Steer steer = steerRecord(u"st_1"_s, u"run_1"_s, status, 1);
    steer.content = u"shorter please"_s;
    const QList<SteerRow> rows = StatusAreaPresentation::steerRows({steer});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).content, u"shorter please"_s);
    QCOMPARE(rows.at(0).outcome, shown);
    QCOMPARE(rows.at(0).accessibleName, spoken);
}

void StatusAreaTest::queueTexts_data()
{
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("full");

    QTest::newRow("one") << 1 << u"Waiting (1 of 5)"_s << false;
    QTest::newRow("four") << 4 << u"Waiting (4 of 5)"_s << false;
    QTest::newRow("five") << 5 << u"Waiting (5 of 5)"_s << true;
}

void StatusAreaTest::queueTexts()
{
    QFETCH(int, waiting);
    QFETCH(QString, header);
    QFETCH(bool, full);

    StatusAreaState state;
    for (int i = 0; i < waiting; ++i)
        state.queue.append(submission(u"sub_%1"_s.arg(i + 1), u"op_%1"_s.arg(i + 1), i, u"message %1"_s.arg(i + 1)));
    state.isQueueFull = full;
    StatusAreaPresentation area;
    QAbstractItemModelTester tester(area.queue(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    area.setState(state);

    QCOMPARE(area.queueHeader(), header);
    QCOMPARE(area.isQueueFull(), full);
    QCOMPARE(area.queue()->count(), waiting);
    const int last = waiting - 1;
    QCOMPARE(area.queue()->value(last, QueueListModel::LabelRole).toString(), u"%1. message %1"_s.arg(waiting));
    // The button names the position, never the message.
    QCOMPARE(area.queue()->value(last, QueueListModel::WithdrawLabelRole).toString(),
             u"Withdraw queued message %1"_s.arg(waiting));
    QCOMPARE(StatusAreaPresentation::queueFullText(),
             u"The queue is full (5 messages are waiting). Wait for one to start, or withdraw one."_s);
}

void StatusAreaTest::errorIsNamedAsAnError()
{
    StatusAreaPresentation area;
    StatusAreaState state;
    state.errorMessage = u"That message already started, so it cannot be withdrawn."_s;
    area.setState(state);
    QCOMPARE(area.errorText(), state.errorMessage);
    QCOMPARE(area.errorAccessibleName(), u"Error: That message already started, so it cannot be withdrawn."_s);
}

void StatusAreaTest::followsTheConversation()
{
    ConversationFixture fixture;
    ConversationModel &model = fixture.make();
    StatusAreaPresentation area;
    QAbstractItemModelTester queueTester(area.queue(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester steerTester(area.steers(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    area.setConversation(&model);

    Snapshot s = snapshot(3, {message(u"m1"_s, 1, MessageRole::user, u"go"_s, MessageStatus::complete, u"run_1"_s)},
                          run(u"run_1"_s, RunStatus::running));
    s.queued = {submission(u"sub_a"_s, u"op_a"_s, 1, u"first"_s), submission(u"sub_b"_s, u"op_b"_s, 2, u"second"_s),
                submission(u"sub_c"_s, u"op_c"_s, 3, u"third"_s)};
    s.pendingSteers = {steerRecord(u"st_1"_s, u"run_1"_s, SteerStatus::pending, 2)};
    fixture.install(s);

    QVERIFY(area.showsPhase());
    QCOMPARE(area.phaseText(), u"Scout is working"_s);
    QCOMPARE(area.steers()->count(), 1);
    QCOMPARE(area.queue()->count(), 3);
    QCOMPARE(area.queueHeader(), u"Waiting (3 of 5)"_s);

    // The middle one is withdrawn: the row after it moves up and counts again from its new place.
    s.queued.removeAt(1);
    QSignalSpy changedRows(area.queue(), &QAbstractItemModel::dataChanged);
    fixture.install(s);
    QCOMPARE(area.queue()->count(), 2);
    QCOMPARE(area.queue()->value(1, QueueListModel::SubmissionIdRole).toString(), u"sub_c"_s);
    QCOMPARE(area.queue()->value(1, QueueListModel::LabelRole).toString(), u"2. third"_s);
    QCOMPARE(area.queue()->value(1, QueueListModel::WithdrawLabelRole).toString(), u"Withdraw queued message 2"_s);
    QCOMPARE(changedRows.size(), 1);

    // Without a run the phase row goes, and so do the steering rows.
    s.activeRun.reset();
    s.queued.clear();
    fixture.install(s);
    QCOMPARE(area.steers()->count(), 0);
    QCOMPARE(area.queue()->count(), 0);
}

void StatusAreaTest::withdrawAsksForTheRowsSubmission()
{
    ConversationFixture fixture;
    ConversationModel &model = fixture.make();
    StatusAreaPresentation area;
    area.setConversation(&model);
    Snapshot s = snapshot(1, {}, run(u"run_1"_s, RunStatus::running));
    s.queued = {submission(u"sub_a"_s, u"op_a"_s, 1, u"first"_s), submission(u"sub_b"_s, u"op_b"_s, 2, u"second"_s)};
    fixture.install(s);

    fixture.api->succeed(u"withdrawSubmission"_s);
    area.withdrawSubmission(u"sub_b"_s);
    drainEventLoop();
    QCOMPARE(area.queue()->count(), 1);
    QCOMPARE(fixture.api->callsOf(u"withdrawSubmission"_s).size(), 1);
    QCOMPARE(fixture.api->callsOf(u"withdrawSubmission"_s).at(0).arguments.value(u"id"_s).toString(), u"sub_b"_s);

    // An id no longer queued asks nothing.
    area.withdrawSubmission(u"sub_b"_s);
    QCOMPARE(fixture.api->callsOf(u"withdrawSubmission"_s).size(), 1);
}

} // namespace tst_statusarea

KOVS_TEST_GUILESS_MAIN(tst_statusarea::StatusAreaTest);
#include "tst_statusarea.moc"
