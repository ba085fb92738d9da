#include "delegation/approvalheader.h"
#include "delegation/delegationcard.h"
#include "testmain.h"

#include <QTest>

#include <optional>

namespace tst_delegationpresentation {

using namespace Qt::StringLiterals;
using namespace kov;

using Text = std::optional<QString>;

class TestDelegationPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void effectiveStatus_data();
    void effectiveStatus();
    void approvalHeader_data();
    void approvalHeader();
    void card_data();
    void card();
    void summary_data();
    void summary();
    void failureReason_data();
    void failureReason();
    void evidence_data();
    void evidence();
};

namespace {

DelegationRef reference(const QString &status, const QString &name = u"Researcher"_s)
{
    return DelegationRef{u"task_1"_s, u"kov_2"_s, name, u"Find it"_s, DelegationStatus::fromRawValue(status)};
}

std::optional<Delegation> taskRecord(const QString &status, bool partial = false, const Text &error = {})
{
    if (status.isEmpty())
        return std::nullopt;
    Delegation task;
    task.id = u"task_1"_s;
    task.status = DelegationStatus::fromRawValue(status);
    task.brief.objective = u"From the task"_s;
    if (partial)
        task.result = TaskResult{u"Half"_s, {}, true};
    task.error = error;
    return task;
}

} // namespace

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

void TestDelegationPresentation::card_data()
{
    // Statuses by wire text; an empty task status means no task record. Recipient and parent names come
    // from the caller when set; the reference names "Researcher" unless `refName` says otherwise.
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<Text>("error");
    QTest::addColumn<QString>("refName");
    QTest::addColumn<Text>("parentName");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<int>("tone");
    QTest::addColumn<Text>("detail");

    const auto tone = [](DelegationTone value) { return int(value); };
    const QString r = u"Researcher"_s;
    QTest::newRow("pending") << u"pending"_s << QString() << false << Text() << r << Text(u"Planner"_s)
                             << u"Waiting to start"_s << tone(DelegationTone::waiting)
                             << Text(u"Researcher has not started yet."_s);
    QTest::newRow("running, no parent name")
        << u"running"_s << QString() << false << Text() << r << Text() << u"Working"_s << tone(DelegationTone::working)
        << Text(u"Researcher is working on this in a separate task. The primary Kov waits for the result."_s);
    QTest::newRow("awaiting approval")
        << u"awaiting_approval"_s << QString() << false << Text() << r << Text(u"Planner"_s) << u"Needs your approval"_s
        << tone(DelegationTone::attention)
        << Text(u"Researcher needs your approval before it can continue. Planner is waiting for this task."_s);
    QTest::newRow("running reference, failed task with a budget code")
        << u"running"_s << u"failed"_s << false << Text(u"budget_exhausted"_s) << r << Text() << u"Failed"_s
        << tone(DelegationTone::failure)
        << Text(u"Researcher could not finish this task. Nothing from it counts as done. The shared budget for this "
                "work was used up."_s);
    QTest::newRow("failed without an error: nothing appended")
        << u"failed"_s << u"failed"_s << false << Text() << r << Text() << u"Failed"_s << tone(DelegationTone::failure)
        << Text(u"Researcher could not finish this task. Nothing from it counts as done."_s);
    QTest::newRow("failed with a blank error: nothing appended")
        << u"failed"_s << u"failed"_s << false << Text(u"  \n"_s) << r << Text() << u"Failed"_s
        << tone(DelegationTone::failure)
        << Text(u"Researcher could not finish this task. Nothing from it counts as done."_s);
    QTest::newRow("done reference, running task: done") << u"done"_s << u"running"_s << false << Text() << r << Text()
                                                        << u"Done"_s << tone(DelegationTone::success) << Text();
    QTest::newRow("done with a partial result")
        << u"done"_s << u"done"_s << true << Text() << r << Text() << u"Done, partial result"_s
        << tone(DelegationTone::attention)
        << Text(u"Researcher finished only part of the task. Open it to see what is missing."_s);
    QTest::newRow("blocked")
        << u"blocked"_s << QString() << false << Text() << r << Text() << u"Blocked"_s << tone(DelegationTone::failure)
        << Text(u"Researcher was blocked and could not continue. Nothing from it counts as done."_s);
    QTest::newRow("cancelled") << u"cancelled"_s << QString() << false << Text() << r << Text() << u"Stopped"_s
                               << tone(DelegationTone::stopped)
                               << Text(u"This task was stopped before it finished. Work that was already done stays "
                                       "visible."_s);
    QTest::newRow("timed out with a partial result")
        << u"timed_out"_s << u"timed_out"_s << true << Text() << r << Text() << u"Timed out"_s
        << tone(DelegationTone::failure) << Text(u"Researcher ran out of time. Only a partial result exists."_s);
    QTest::newRow("timed out, no result, code spelled out")
        << u"timed_out"_s << QString() << false << Text() << r << Text() << u"Timed out"_s
        << tone(DelegationTone::failure) << Text(u"Researcher ran out of time. There is no result."_s);
    QTest::newRow("unknown reference, pending task: waiting")
        << u"paused"_s << u"pending"_s << false << Text() << r << Text() << u"Waiting to start"_s
        << tone(DelegationTone::waiting) << Text(u"Researcher has not started yet."_s);
    QTest::newRow("unknown reference, no task")
        << u"paused"_s << QString() << false << Text() << r << Text() << u"Unknown status"_s
        << tone(DelegationTone::unknown)
        << Text(u"This client does not know this status. Open the task to see more."_s);
    QTest::newRow("no name anywhere: The Kov")
        << u"pending"_s << QString() << false << Text() << QString() << Text() << u"Waiting to start"_s
        << tone(DelegationTone::waiting) << Text(u"The Kov has not started yet."_s);
}

void TestDelegationPresentation::card()
{
    QFETCH(QString, ref);
    QFETCH(QString, task);
    QFETCH(bool, partial);
    QFETCH(Text, error);
    QFETCH(QString, refName);
    QFETCH(Text, parentName);
    QFETCH(QString, statusText);
    QFETCH(int, tone);
    QFETCH(Text, detail);

    const DelegationCard card =
        DelegationCard::make(reference(ref, refName), taskRecord(task, partial, error), std::nullopt, parentName);
    QCOMPARE(card.taskId, u"task_1"_s);
    QCOMPARE(card.recipientKovId, u"kov_2"_s);
    QCOMPARE(card.statusText, statusText);
    QCOMPARE(int(card.tone), tone);
    QCOMPARE(card.detail, detail);
    QCOMPARE(card.isSuccess(), card.tone == DelegationTone::success);
}

void TestDelegationPresentation::summary_data()
{
    // Each card: "name:refStatus[:partial]".
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<Text>("ownerLine");
    QTest::addColumn<Text>("caution");
    QTest::addColumn<int>("active");

    QTest::newRow("no cards") << QStringList() << Text() << Text() << 0;
    QTest::newRow("names once, in order; failed and timed out")
        << QStringList{u"Researcher:done"_s, u"Writer:failed"_s, u"Researcher:timed_out"_s}
        << Text(u"Answer by Planner. Supporting work: Researcher, Writer."_s)
        << Text(u"Some supporting work did not finish (1 failed, 1 timed out). The answer may be incomplete."_s) << 0;
    QTest::newRow("only success and running: no caution")
        << QStringList{u"A:done"_s, u"B:running"_s, u"A:awaiting_approval"_s, u"C:paused"_s}
        << Text(u"Answer by Planner. Supporting work: A, B, C."_s) << Text() << 2;
    QTest::newRow("every kind, words unchanged by count")
        << QStringList{u"A:failed"_s,  u"A:failed"_s,    u"A:failed"_s,
                       u"A:blocked"_s, u"A:cancelled"_s, u"A:done:partial"_s}
        << Text(u"Answer by Planner. Supporting work: A."_s)
        << Text(u"Some supporting work did not finish (3 failed, 1 blocked, 1 stopped, 1 partial). The answer may be "
                "incomplete."_s)
        << 0;
}

void TestDelegationPresentation::summary()
{
    QFETCH(QStringList, cards);
    QFETCH(Text, ownerLine);
    QFETCH(Text, caution);
    QFETCH(int, active);

    QList<DelegationCard> made;
    for (const QString &spec : cards) {
        const QStringList parts = spec.split(u':');
        const bool partial = parts.size() > 2;
        made.append(DelegationCard::make(reference(parts[1], parts[0]),
                                         taskRecord(partial ? parts[1] : QString(), partial), std::nullopt,
                                         u"Planner"_s));
    }
    const std::optional<DelegationSummary> summary = DelegationSummary::make(made, u"Planner"_s);
    QCOMPARE(summary.has_value(), ownerLine.has_value());
    if (!summary)
        return;
    QCOMPARE(summary->ownerLine, *ownerLine);
    QCOMPARE(summary->caution, caution);
    QCOMPARE(summary->activeCount, active);
}

void TestDelegationPresentation::failureReason_data()
{
    QTest::addColumn<Text>("error");
    QTest::addColumn<Text>("sentence");

    QTest::newRow("none") << Text() << Text();
    QTest::newRow("blanks") << Text(u" \t\n"_s) << Text();
    QTest::newRow("approval expired, any case")
        << Text(u"APPROVAL_Expired"_s) << Text(u"The approval expired before you decided. Nothing was done."_s);
    QTest::newRow("approval rejected") << Text(u"approval_rejected"_s)
                                       << Text(u"You declined the approval. Nothing was done."_s);
    QTest::newRow("rejected without approval falls through")
        << Text(u"rejected_by_policy"_s) << Text(u"Rejected by policy"_s);
    QTest::newRow("deadline") << Text(u"time_limit"_s) << Text(u"The task did not finish before its deadline."_s);
    QTest::newRow("depth") << Text(u"max_depth"_s) << Text(u"The task would have been nested too deeply."_s);
    QTest::newRow("circular") << Text(u"ancestor_cycle"_s)
                              << Text(u"A Kov cannot hand work back to a Kov that is already waiting on it."_s);
    QTest::newRow("archived") << Text(u"recipient_archived"_s) << Text(u"The recipient Kov is not available."_s);
    QTest::newRow("revoked") << Text(u"grant_revoked"_s)
                             << Text(u"A connected account was disconnected or lost access."_s);
    QTest::newRow("a sentence stays") << Text(u"  The worker hit a wall.  "_s) << Text(u"The worker hit a wall."_s);
    QTest::newRow("a code is spelled out") << Text(u"worker_crashed"_s) << Text(u"Worker crashed"_s);
    QTest::newRow("a capital code stays") << Text(u"OOM"_s) << Text(u"OOM"_s);
}

void TestDelegationPresentation::failureReason()
{
    QFETCH(Text, error);
    QFETCH(Text, sentence);
    QCOMPARE(DelegationFailureText::reason(error), sentence);
}

void TestDelegationPresentation::evidence_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<Text>("fileName");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("url"); // empty: no link is offered

    QTest::newRow("a named file") << u"file"_s << u"file_1"_s << Text(u"notes.md"_s) << u"file:file_1"_s
                                  << u"File: notes.md"_s << QString();
    QTest::newRow("a file without a name shows its id")
        << u"file"_s << u"file_1"_s << Text() << u"file:file_1"_s << u"File: file_1"_s << QString();
    QTest::newRow("an empty name is still the name")
        << u"file"_s << u"file_1"_s << Text(u""_s) << u"file:file_1"_s << u"File: "_s << QString();
    QTest::newRow("an issue never takes a file name")
        << u"github_issue"_s << u"https://github.com/acme/site/issues/4"_s << Text(u"notes.md"_s)
        << u"github_issue:https://github.com/acme/site/issues/4"_s
        << u"GitHub issue: https://github.com/acme/site/issues/4"_s << u"https://github.com/acme/site/issues/4"_s;
    QTest::newRow("the scheme in capitals is still https")
        << u"message"_s << u"HTTPS://example.com/a"_s << Text() << u"message:HTTPS://example.com/a"_s
        << u"Message: HTTPS://example.com/a"_s << u"https://example.com/a"_s;
    QTest::newRow("plain http is no link")
        << u"message"_s << u"http://example.com/a"_s << Text() << u"message:http://example.com/a"_s
        << u"Message: http://example.com/a"_s << QString();
    QTest::newRow("https without a host is no link")
        << u"message"_s << u"https:///a"_s << Text() << u"message:https:///a"_s << u"Message: https:///a"_s
        << QString();
    QTest::newRow("a script address is no link")
        << u"message"_s << u"javascript:alert(1)"_s << Text() << u"message:javascript:alert(1)"_s
        << u"Message: javascript:alert(1)"_s << QString();
    QTest::newRow("a relative reference is no link")
        << u"message"_s << u"/issues/4"_s << Text() << u"message:/issues/4"_s << u"Message: /issues/4"_s << QString();
    QTest::newRow("an unknown kind reads in title case")
        << u"design_doc"_s << u"plan v2"_s << Text() << u"design_doc:plan v2"_s << u"Design Doc: plan v2"_s
        << QString();
}

void TestDelegationPresentation::evidence()
{
    QFETCH(QString, kind);
    QFETCH(QString, ref);
    QFETCH(Text, fileName);
    QFETCH(QString, id);
    QFETCH(QString, label);
    QFETCH(QString, url);

    const EvidenceItem item = EvidenceItem::make(TaskReference{SourceRefKind::fromRawValue(kind), ref}, fileName);
    QCOMPARE(item.id(), id);
    QCOMPARE(item.label(), label);
    QCOMPARE(item.url.toString(), url);
    QCOMPARE(item.ref, ref);
}

} // namespace tst_delegationpresentation

KOVS_TEST_GUILESS_MAIN(tst_delegationpresentation::TestDelegationPresentation);
#include "tst_delegationpresentation.moc"
