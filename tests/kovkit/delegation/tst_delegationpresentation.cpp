#include "delegation/approvalheader.h"
#include "delegation/delegationcard.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kov;

using Text = std::optional<QString>;

Q_DECLARE_METATYPE(std::optional<QString>)

class TestDelegationPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void effectiveStatus_data();
    void effectiveStatus();
    void approvalHeader_data();
    void approvalHeader();
};

void TestDelegationPresentation::effectiveStatus_data()
{
    // Statuses by their wire text; an empty task status means no task record.
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no task: the reference's") << u"running"_s << QString() << u"running"_s;
    QTest::newRow("no task: an unknown status kept") << u"paused"_s << QString() << u"paused"_s;
    QTest::newRow("finished task beats unfinished reference") << u"running"_s << u"failed"_s << u"failed"_s;
    QTest::newRow("finished reference beats unfinished task") << u"done"_s << u"running"_s << u"done"_s;
    QTest::newRow("finished reference beats an unknown task status") << u"blocked"_s << u"paused"_s << u"blocked"_s;
    QTest::newRow("two finished: the task's") << u"done"_s << u"failed"_s << u"failed"_s;
    QTest::newRow("two finished, the other way round") << u"timed_out"_s << u"cancelled"_s << u"cancelled"_s;
    QTest::newRow("task further along") << u"dispatched"_s << u"running"_s << u"running"_s;
    QTest::newRow("reference further along") << u"running"_s << u"dispatched"_s << u"running"_s;
    QTest::newRow("equal ranks: the task's") << u"running"_s << u"awaiting_approval"_s << u"awaiting_approval"_s;
    QTest::newRow("unknown reference loses to a known task status") << u"paused"_s << u"pending"_s << u"pending"_s;
    QTest::newRow("unknown task status loses to a known reference") << u"pending"_s << u"paused"_s << u"pending"_s;
    QTest::newRow("two unknown: the task's") << u"paused"_s << u"queued"_s << u"queued"_s;
}

void TestDelegationPresentation::effectiveStatus()
{
    QFETCH(QString, ref);
    QFETCH(QString, task);
    QFETCH(QString, expected);

    DelegationRef reference{u"task_1"_s, u"kov_2"_s, u"Researcher"_s, u"Find it"_s,
                            DelegationStatus::fromRawValue(ref)};
    std::optional<Delegation> record;
    if (!task.isEmpty()) {
        record.emplace();
        record->id = u"task_1"_s;
        record->status = DelegationStatus::fromRawValue(task);
    }
    QCOMPARE(DelegationCard::effectiveStatus(reference, record), DelegationStatus::fromRawValue(expected));
}

void TestDelegationPresentation::approvalHeader_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<Text>("target");
    QTest::addColumn<Text>("repositoryInput");
    QTest::addColumn<bool>("approvalTask"); // the approval names its task: Helper working for Lead
    QTest::addColumn<Text>("askerName");
    QTest::addColumn<Text>("taskObjective"); // a task record is given when set
    QTest::addColumn<Text>("parentName");
    QTest::addColumn<bool>("looksDelegated");
    QTest::addColumn<Text>("toolTitle");
    QTest::addColumn<QString>("asker");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("isDelegated");

    const Text none;
    const Text researcher = u"Researcher"_s;
    const auto row = [&](const char *name, const QString &tool, Text target, Text repository, bool approvalTask,
                         Text askerName, Text objective, Text parent, bool looks, Text toolTitle, const QString &asker,
                         const QString &title, const QString &note, bool delegated) {
        QTest::newRow(name) << tool << target << repository << approvalTask << askerName << objective << parent << looks
                            << toolTitle << asker << title << note << delegated;
    };

    row("an issue in the draft's repository", u"create_issue"_s, u"acme/api"_s, u"acme/site"_s, false, researcher, none,
        none, false, none, u"Researcher"_s, u"Researcher wants to create an issue in acme/site"_s, {}, false);
    row("an issue in the target", u"create_issue"_s, u"acme/api"_s, none, false, researcher, none, none, false, none,
        u"Researcher"_s, u"Researcher wants to create an issue in acme/api"_s, {}, false);
    row("an empty repository falls back on the target", u"create_issue"_s, u"acme/api"_s, u""_s, false, researcher,
        none, none, false, none, u"Researcher"_s, u"Researcher wants to create an issue in acme/api"_s, {}, false);
    row("an issue nowhere in particular", u"create_issue"_s, none, none, false, researcher, none, none, false, none,
        u"Researcher"_s, u"Researcher wants to create an issue"_s, {}, false);
    row("a GitHub tool on its target", u"list_issues"_s, u"acme/site"_s, none, false, researcher, none, none, false,
        none, u"Researcher"_s, u"Researcher wants to use list issues on acme/site"_s, {}, false);
    row("a GitHub tool without a target", u"get_issue"_s, none, none, false, researcher, none, none, false, none,
        u"Researcher"_s, u"Researcher wants to use get issue"_s, {}, false);
    row("another tool in lower-case words", u"Search_Code_NOW"_s, none, none, false, researcher, none, none, false,
        none, u"Researcher"_s, u"Researcher wants to use search code now"_s, {}, false);
    row("an MCP tool by its title on its server", u"linear__create_ticket"_s, none, none, false, researcher, none, none,
        false, u"Create ticket"_s, u"Researcher"_s, u"Researcher wants to use Create ticket on linear"_s, {}, false);
    row("an MCP tool without a title, on its target", u"linear__create_ticket"_s, u"Team A"_s, none, false, researcher,
        none, none, false, none, u"Researcher"_s, u"Researcher wants to use create_ticket on Team A"_s, {}, false);
    row("an empty MCP title is no title", u"linear__create_ticket"_s, none, none, false, researcher, none, none, false,
        u""_s, u"Researcher"_s, u"Researcher wants to use create_ticket on linear"_s, {}, false);
    row("MCP: split at the first separator", u"a__b__c"_s, none, none, false, researcher, none, none, false, none,
        u"Researcher"_s, u"Researcher wants to use b__c on a"_s, {}, false);
    row("no asker known", u"list_issues"_s, u"acme/site"_s, none, false, none, none, none, false, none, u"A Kov"_s,
        u"A Kov wants to use list issues on acme/site"_s, {}, false);
    row("the approval's task names asker and sender", u"list_issues"_s, none, none, true, researcher, none,
        u"Planner"_s, false, none, u"Helper"_s, u"Helper wants to use list issues"_s,
        u"Part of a task delegated by Lead"_s, true);
    row("a task with its objective and sender", u"list_issues"_s, none, none, false, researcher, u"Triage bugs"_s,
        u"Planner"_s, false, none, u"Researcher"_s, u"Researcher wants to use list issues"_s,
        u"Part of a task delegated by Planner: Triage bugs"_s, true);
    row("a task without a sender's name", u"list_issues"_s, none, none, false, researcher, u""_s, none, false, none,
        u"Researcher"_s, u"Researcher wants to use list issues"_s, u"Part of a task delegated by another Kov"_s, true);
    row("a task: the approval's sender first", u"list_issues"_s, none, none, true, researcher, u"Triage bugs"_s,
        u"Planner"_s, false, none, u"Helper"_s, u"Helper wants to use list issues"_s,
        u"Part of a task delegated by Lead: Triage bugs"_s, true);
    row("only looks delegated", u"list_issues"_s, none, none, false, researcher, none, none, true, none,
        u"Researcher"_s, u"Researcher wants to use list issues"_s, u"Part of a task that another Kov delegated."_s,
        true);
}

void TestDelegationPresentation::approvalHeader()
{
    QFETCH(QString, tool);
    QFETCH(Text, target);
    QFETCH(Text, repositoryInput);
    QFETCH(bool, approvalTask);
    QFETCH(Text, askerName);
    QFETCH(Text, taskObjective);
    QFETCH(Text, parentName);
    QFETCH(bool, looksDelegated);
    QFETCH(Text, toolTitle);
    QFETCH(QString, asker);
    QFETCH(QString, title);
    QFETCH(QString, note);
    QFETCH(bool, isDelegated);

    Approval approval;
    approval.id = u"ap_1"_s;
    approval.tool = tool;
    approval.target = target;
    if (repositoryInput)
        approval.inputs.insert(u"repository"_s, JSONValue::string(*repositoryInput));
    if (approvalTask)
        approval.task = ApprovalTask{u"task_1"_s, u"kov_2"_s, u"Helper"_s, u"kov_1"_s, u"Lead"_s, u"run_1"_s};
    std::optional<Delegation> task;
    if (taskObjective) {
        task.emplace();
        task->id = u"task_1"_s;
        task->brief.objective = *taskObjective;
    }

    const ApprovalHeader header =
        ApprovalHeader::make(approval, askerName, task, parentName, looksDelegated, toolTitle);
    QCOMPARE(header, (ApprovalHeader{asker, title, note, isDelegated}));
}

QTEST_GUILESS_MAIN(TestDelegationPresentation)
#include "tst_delegationpresentation.moc"
