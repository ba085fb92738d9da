#include "conversation/worklog.h"
#include "testmain.h"

#include <QTest>

namespace tst_worklog {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

using Phase = WorkLog::Phase;
using State = WorkLogStep::State;
using Kind = WorkLogStep::Kind;

QDateTime at(int seconds)
{
    return QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC).addSecs(seconds);
}

Run run(RunStatus status)
{
    Run r;
    r.id = u"r1"_s;
    r.status = status;
    r.createdAt = at(0);
    return r;
}

ToolCallSummary call(const QString &id, ToolCallStatus status, const QString &tool = u"search_issues"_s)
{
    ToolCallSummary c;
    c.id = id;
    c.tool = tool;
    c.status = status;
    return c;
}

// "plain|*mention*|plain": the pieces of a step's text, mentions between stars.
QString piecesText(const QList<WorkLogStep::Segment> &segments)
{
    QStringList parts;
    for (const auto &segment : segments)
        parts.append(segment.isMention ? u'*' + segment.text + u'*' : segment.text);
    return parts.join(u'|');
}

// "kind:state:text" for each step.
QStringList outline(const WorkLog &log)
{
    static const QStringList kinds{u"tool"_s, u"file"_s, u"artifact"_s, u"skill"_s, u"delegation"_s, u"proposal"_s};
    static const QStringList states{u"running"_s, u"done"_s, u"failed"_s, u"waiting"_s, u"declined"_s};
    QStringList lines;
    for (const WorkLogStep &step : log.steps)
        lines.append(kinds[int(step.kind)] + u':' + states[int(step.state)] + u':' + step.text);
    return lines;
}

Proposal proposal(const QString &id, ProposalStatus status, ProposalPayload payload, ProposalKind kind)
{
    Proposal p;
    p.id = id;
    p.kind = kind;
    p.status = status;
    p.payload = std::move(payload);
    return p;
}

SkillDefinition skillNamed(const QString &name)
{
    SkillDefinition definition;
    definition.name = name;
    return definition;
}

StepUsage usage(const QString &model, qint64 in, qint64 out)
{
    StepUsage step;
    step.runId = u"r1"_s;
    step.model = model;
    step.inputTokens = in;
    step.outputTokens = out;
    return step;
}

} // namespace

class TestWorkLog : public QObject
{
    Q_OBJECT

private slots:
    void segments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("mentions");
        QTest::addColumn<QString>("pieces");
        QTest::newRow("no mentions") << u"Read notes.md"_s << QStringList() << u"Read notes.md"_s;
        QTest::newRow("one mention at the end")
            << u"Read notes.md"_s << QStringList{u"notes.md"_s} << u"Read |*notes.md*"_s;
        QTest::newRow("mention twice") << u"a x b x"_s << QStringList{u"x"_s} << u"a |*x*| b |*x*"_s;
        QTest::newRow("earliest occurrence wins")
            << u"on repo as bot"_s << QStringList{u"bot"_s, u"repo"_s} << u"on |*repo*| as |*bot*"_s;
        QTest::newRow("tie goes to the first listed") << u"abc"_s << QStringList{u"a"_s, u"abc"_s} << u"*a*|bc"_s;
        QTest::newRow("case-sensitive") << u"Read Notes"_s << QStringList{u"notes"_s} << u"Read Notes"_s;
        QTest::newRow("empty mention skipped") << u"xy"_s << QStringList{QString(), u"y"_s} << u"x|*y*"_s;
        QTest::newRow("whole text") << u"repo"_s << QStringList{u"repo"_s} << u"*repo*"_s;
        QTest::newRow("empty text") << QString() << QStringList{u"x"_s} << QString();
    }
    void segments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, mentions);
        QFETCH(QString, pieces);
        WorkLogStep step;
        step.text = text;
        step.mentions = mentions;
        QCOMPARE(piecesText(step.segments()), pieces);
        QCOMPARE(step.segments().isEmpty(), text.isEmpty());
    }

    void headerAndFooter_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("steps");
        QTest::addColumn<std::optional<qint64>>("tokens");
        QTest::addColumn<std::optional<double>>("duration");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("footer");
        const std::optional<qint64> noTokens;
        const std::optional<double> noDuration;
        QTest::newRow("running") << int(Phase::running) << 3 << noTokens << noDuration << u"Running…"_s << QString();
        QTest::newRow("waiting") << int(Phase::waiting) << 1 << noTokens << noDuration
                                 << u"Waiting for your approval…"_s << QString();
        QTest::newRow("one step") << int(Phase::finished) << 1 << std::optional<qint64>(1234) << noDuration
                                  << u"Done · 1 step"_s << u"Tokens 1,234"_s;
        QTest::newRow("stopped") << int(Phase::stopped) << 2 << noTokens << std::optional<double>(4.24)
                                 << u"Stopped · 2 steps"_s << u"Duration 4.2 s"_s;
        QTest::newRow("failed, both figures")
            << int(Phase::failed) << 5 << std::optional<qint64>(90) << std::optional<double>(125.0)
            << u"Failed · 5 steps"_s << u"Tokens 90   Duration 2 min 5 s"_s;
    }
    void headerAndFooter()
    {
        QFETCH(int, phase);
        QFETCH(int, steps);
        QFETCH(std::optional<qint64>, tokens);
        QFETCH(std::optional<double>, duration);
        QFETCH(QString, header);
        QFETCH(QString, footer);
        WorkLog log;
        log.phase = Phase(phase);
        log.steps.resize(steps);
        log.tokens = tokens;
        log.duration = duration;
        QCOMPARE(log.headerText(), header);
        QCOMPARE(log.footerText().value_or(QString()), footer);
        QCOMPARE(log.footerText().has_value(), !footer.isEmpty());
    }

    // The phase follows the run; without a run the message's status; a call that waits holds a live reply.
    void phase_data()
    {
        QTest::addColumn<int>("runStatus"); // -1: no run known
        QTest::addColumn<int>("messageStatus");
        QTest::addColumn<bool>("callWaits");
        QTest::addColumn<int>("phase");
        const int none = -1;
        const int streaming = int(MessageStatus::streaming);
        const int complete = int(MessageStatus::complete);
        QTest::newRow("running") << int(RunStatus::running) << complete << false << int(Phase::running);
        QTest::newRow("queued") << int(RunStatus::queued) << complete << false << int(Phase::running);
        QTest::newRow("cancelling") << int(RunStatus::cancelling) << complete << false << int(Phase::running);
        QTest::newRow("awaiting approval")
            << int(RunStatus::awaitingApproval) << streaming << false << int(Phase::waiting);
        QTest::newRow("completed, though streaming")
            << int(RunStatus::completed) << streaming << false << int(Phase::finished);
        QTest::newRow("failed") << int(RunStatus::failed) << complete << false << int(Phase::failed);
        QTest::newRow("interrupted") << int(RunStatus::interrupted) << complete << false << int(Phase::failed);
        QTest::newRow("cancelled") << int(RunStatus::cancelled) << complete << false << int(Phase::stopped);
        QTest::newRow("unknown run, streaming") << int(RunStatus::unknown) << streaming << false << int(Phase::running);
        QTest::newRow("no run, partial") << none << int(MessageStatus::partial) << false << int(Phase::stopped);
        QTest::newRow("no run, complete") << none << complete << false << int(Phase::finished);
        QTest::newRow("running with a waiting call")
            << int(RunStatus::running) << streaming << true << int(Phase::waiting);
        QTest::newRow("a finished run ignores an old waiting call")
            << int(RunStatus::completed) << complete << true << int(Phase::finished);
    }
    void phase()
    {
        QFETCH(int, runStatus);
        QFETCH(int, messageStatus);
        QFETCH(bool, callWaits);
        QFETCH(int, phase);
        const std::optional<Run> known = runStatus < 0 ? std::nullopt : std::optional(run(RunStatus(runStatus)));
        QList<ToolCallSummary> calls{call(u"t1"_s, ToolCallStatus::succeeded)};
        if (callWaits)
            calls.append(call(u"t2"_s, ToolCallStatus::awaitingApproval));
        QCOMPARE(int(WorkLogs::phase(known, MessageStatus(messageStatus), calls)), phase);
    }

    void toolSteps_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("runStatus");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("mentions");
        QTest::addColumn<int>("state");
        const int running = int(RunStatus::running);
        const int completed = int(RunStatus::completed);
        QTest::newRow("bare tool") << u"list_repos"_s << QString() << QString() << int(ToolCallStatus::succeeded)
                                   << completed << u"list_repos"_s << QStringList() << int(State::done);
        QTest::newRow("target and account")
            << u"create_issue"_s << u"acme/site"_s << u"octocat"_s << int(ToolCallStatus::awaitingApproval) << running
            << u"create_issue on acme/site as octocat"_s << QStringList{u"acme/site"_s, u"octocat"_s}
            << int(State::waiting);
        QTest::newRow("MCP tool") << u"Linear__search"_s << QString() << QString() << int(ToolCallStatus::running)
                                  << running << u"Linear · search"_s << QStringList() << int(State::running);
        QTest::newRow("failed") << u"push"_s << QString() << QString() << int(ToolCallStatus::failed) << completed
                                << u"push"_s << QStringList() << int(State::failed);
        QTest::newRow("declined") << u"push"_s << QString() << QString() << int(ToolCallStatus::declined) << completed
                                  << u"push"_s << QStringList() << int(State::declined);
        QTest::newRow("unknown status while running")
            << u"push"_s << QString() << QString() << int(ToolCallStatus::unknown) << running << u"push"_s
            << QStringList() << int(State::running);
        QTest::newRow("unknown status once over") << u"push"_s << QString() << QString() << int(ToolCallStatus::unknown)
                                                  << completed << u"push"_s << QStringList() << int(State::done);
    }
    void toolSteps()
    {
        QFETCH(QString, tool);
        QFETCH(QString, target);
        QFETCH(QString, account);
        QFETCH(int, status);
        QFETCH(int, runStatus);
        QFETCH(QString, text);
        QFETCH(QStringList, mentions);
        QFETCH(int, state);
        ToolCallSummary c = call(u"t1"_s, ToolCallStatus(status), tool);
        if (!target.isEmpty())
            c.target = target;
        if (!account.isEmpty())
            c.accountLabel = account;
        c.summary = u"Opened #12"_s;
        WorkLogSource source;
        source.toolCalls = {c};
        source.run = run(RunStatus(runStatus));
        const auto log = WorkLogs::make(source);
        QVERIFY(log);
        QCOMPARE(log->steps.size(), 1);
        const WorkLogStep &step = log->steps.first();
        QCOMPARE(step.kind, Kind::tool);
        QCOMPARE(step.text, text);
        QCOMPARE(step.mentions, mentions);
        QCOMPARE(int(step.state), state);
        QCOMPARE(step.detail, std::optional<QString>(u"Opened #12"_s));
        QCOMPARE(step.id, u"tool:t1"_s);
    }

    // An MCP call's detail is the first line of its summary; any other call keeps the whole summary; a secret
    // in either is hidden.
    void toolDetails_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<std::optional<QString>>("detail");

        QTest::newRow("MCP call, first line")
            << u"notes__search"_s << u"\n\n  Found 3 pages \nPage one"_s << std::optional(u"Found 3 pages"_s);
        QTest::newRow("MCP call, blank first line")
            << u"notes__search"_s << u"   \nlater"_s << std::optional<QString>();
        QTest::newRow("MCP call, secret hidden")
            << u"notes__search"_s << u"Used Bearer abcdefghijklmnop\nmore"_s << std::optional(u"Used [hidden]"_s);
        QTest::newRow("another call keeps its lines")
            << u"create_issue"_s << u"Opened #12\nLabelled bug"_s << std::optional(u"Opened #12\nLabelled bug"_s);
    }
    void toolDetails()
    {
        QFETCH(QString, tool);
        QFETCH(QString, summary);
        QFETCH(std::optional<QString>, detail);
        ToolCallSummary c = call(u"t1"_s, ToolCallStatus::succeeded, tool);
        c.summary = summary;
        WorkLogSource source;
        source.toolCalls = {c};
        source.run = run(RunStatus::completed);
        const auto log = WorkLogs::make(source);
        QVERIFY(log);
        QCOMPARE(log->steps.first().detail, detail);
    }

    // A write that ended otherwise than its call last said (settled by the user after the service could not
    // tell) shows how it ended, in the action's words; a write still in doubt, or one the call already tells
    // right, leaves the call as it is.
    void callsFollowHowTheirWriteEnded_data()
    {
        QTest::addColumn<ToolCallStatus>("callStatus");
        QTest::addColumn<std::optional<Action>>("action");
        QTest::addColumn<State>("state");
        QTest::addColumn<std::optional<QString>>("detail");

        const auto action = [](ActionStatus status) {
            Action a;
            a.id = u"act_1"_s;
            a.status = status;
            return a;
        };
        Action confirmed = action(ActionStatus::succeeded);
        confirmed.result = ActionResult{u"https://github.com/acme/site/issues/7"_s, std::nullopt, std::nullopt};
        Action created = action(ActionStatus::succeeded);
        created.result = ActionResult{u"https://github.com/acme/site/issues/8"_s, 8, u"Issue #8: Crash"_s};
        Action notCreated = action(ActionStatus::failed);
        notCreated.error = ActionError{u"reconciled"_s, u"You marked this action as not done."_s};
        const std::optional<QString> unconfirmed = u"GitHub did not confirm the issue."_s;

        QTest::newRow("settled as created, with its link")
            << ToolCallStatus::failed << std::optional(confirmed) << State::done
            << std::optional(u"https://github.com/acme/site/issues/7"_s);
        QTest::newRow("created, with its summary")
            << ToolCallStatus::running << std::optional(created) << State::done << std::optional(u"Issue #8: Crash"_s);
        QTest::newRow("cancelled while running")
            << ToolCallStatus::running << std::optional(action(ActionStatus::cancelled)) << State::declined
            << std::optional<QString>();
        QTest::newRow("still in doubt") << ToolCallStatus::failed << std::optional(action(ActionStatus::uncertain))
                                        << State::failed << unconfirmed;
        QTest::newRow("the call already tells it")
            << ToolCallStatus::failed << std::optional(notCreated) << State::failed << unconfirmed;
        QTest::newRow("no write known") << ToolCallStatus::failed << std::optional<Action>() << State::failed
                                        << unconfirmed;
    }
    void callsFollowHowTheirWriteEnded()
    {
        QFETCH(ToolCallStatus, callStatus);
        QFETCH(std::optional<Action>, action);
        QFETCH(State, state);
        QFETCH(std::optional<QString>, detail);
        ToolCallSummary c = call(u"t1"_s, callStatus, u"create_issue"_s);
        c.summary = u"GitHub did not confirm the issue."_s;
        c.actionId = u"act_1"_s;
        WorkLogSource source;
        source.toolCalls = {c};
        source.run = run(RunStatus::completed);
        if (action)
            source.actions.insert(action->id, *action);
        const auto log = WorkLogs::make(source);
        QVERIFY(log);
        QCOMPARE(log->steps.first().state, state);
        QCOMPARE(log->steps.first().detail, detail);
    }

    // Every kind of step, in the order tool calls, files read, files made, skill, tasks, proposals.
    void aWholeReply()
    {
        WorkLogSource source;
        source.run = run(RunStatus::completed);
        source.toolCalls = {call(u"t1"_s, ToolCallStatus::succeeded)};
        Citation quote;
        quote.fileId = u"f1"_s;
        quote.page = 3;
        Citation again = quote;
        again.page = 7;
        Citation unknownFile;
        unknownFile.fileId = u"gone"_s;
        source.citations = {CitationItem::from(quote, u"plan.pdf"_s), CitationItem::from(again, u"plan.pdf"_s),
                            CitationItem::from(quote, u"plan.pdf"_s), CitationItem::from(unknownFile, std::nullopt)};
        source.artifacts = {FileRef{u"a1"_s, u"summary.md"_s, u"text/markdown"_s, 2048, 1}};
        source.skill = SkillRef{u"s1"_s, 3, u"Weekly digest"_s};
        DelegationRef task{u"d1"_s, u"k2"_s, u"Ada"_s, u"Check the numbers"_s,
                           DelegationStatus(DelegationStatusCase::timedOut)};
        DelegationRef nameless{u"d2"_s, u"k3"_s, QString(), QString(), DelegationStatus(DelegationStatusCase::done)};
        source.delegations = {task, nameless};
        source.proposals = {
            proposal(u"p1"_s, ProposalStatus::pending, skillNamed(u"Triage"_s), ProposalKind::skill),
            proposal(u"p2"_s, ProposalStatus::dismissed, MemoryProposal{MemoryScope::workspace, u"Likes tea"_s},
                     ProposalKind::memory),
            proposal(u"p3"_s, ProposalStatus::unknown, skillNamed(u"Odd"_s), ProposalKind::skill),
            proposal(u"p4"_s, ProposalStatus::pending, UnknownProposal{}, ProposalKind::unknown),
        };
        const auto log = WorkLogs::make(source);
        QVERIFY(log);
        QCOMPARE(outline(*log), (QStringList{
                                    u"tool:done:search_issues"_s,
                                    u"file:done:Read plan.pdf"_s,
                                    u"file:done:Read Deleted or unknown file"_s,
                                    u"artifact:done:Created summary.md"_s,
                                    u"skill:done:Used Weekly digest (revision 3)"_s,
                                    u"delegation:failed:Asked Ada: Check the numbers"_s,
                                    u"delegation:done:Asked another Kov for help"_s,
                                    u"proposal:waiting:Proposed the skill Triage"_s,
                                    u"proposal:declined:Proposed a memory (All Kovs)"_s,
                                }));
        QCOMPARE(log->steps[1].detail, std::optional<QString>(u"page 3; page 7"_s));
        QCOMPARE(log->steps[1].mentions, QStringList{u"plan.pdf"_s});
        QCOMPARE(log->steps[2].mentions, QStringList());
        QCOMPARE(log->steps[3].mentions, QStringList{u"summary.md"_s});
        QVERIFY(log->steps[3].detail && log->steps[3].detail->startsWith(u"Markdown"_s));
        QCOMPARE(log->steps[4].mentions, QStringList{u"Weekly digest"_s});
        QCOMPARE(log->steps[5].detail, std::optional<QString>(u"Timed out"_s));
        QCOMPARE(log->steps[5].mentions, QStringList{u"Ada"_s});
        QCOMPARE(log->steps[8].detail, std::optional<QString>(u"Likes tea"_s));
        QSet<QString> ids;
        for (const auto &step : log->steps)
            ids.insert(step.id);
        QCOMPARE(ids.size(), log->steps.size());
    }

    void nothingToShowGivesNoLog()
    {
        WorkLogSource source;
        source.run = run(RunStatus::running);
        source.usage = {usage(u"m"_s, 1, 1)};
        source.proposals = {proposal(u"p"_s, ProposalStatus::unknown, skillNamed(u"x"_s), ProposalKind::skill)};
        QVERIFY(!WorkLogs::make(source));
        QVERIFY(!WorkLogs::loose({}));
    }

    // A skill runs with its reply and fails with it.
    void skillFollowsThePhase_data()
    {
        QTest::addColumn<int>("runStatus");
        QTest::addColumn<int>("state");
        QTest::newRow("running") << int(RunStatus::running) << int(State::running);
        QTest::newRow("waiting") << int(RunStatus::awaitingApproval) << int(State::running);
        QTest::newRow("completed") << int(RunStatus::completed) << int(State::done);
        QTest::newRow("failed") << int(RunStatus::failed) << int(State::failed);
        QTest::newRow("stopped") << int(RunStatus::cancelled) << int(State::done);
    }
    void skillFollowsThePhase()
    {
        QFETCH(int, runStatus);
        QFETCH(int, state);
        WorkLogSource source;
        source.run = run(RunStatus(runStatus));
        source.skill = SkillRef{u"s1"_s, 1, u"Digest"_s};
        QCOMPARE(int(WorkLogs::make(source)->steps.first().state), state);
    }

    void delegationStates_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("state");
        QTest::newRow("pending") << u"pending"_s << int(State::running);
        QTest::newRow("dispatched") << u"dispatched"_s << int(State::running);
        QTest::newRow("running") << u"running"_s << int(State::running);
        QTest::newRow("awaiting approval") << u"awaiting_approval"_s << int(State::waiting);
        QTest::newRow("done") << u"done"_s << int(State::done);
        QTest::newRow("failed") << u"failed"_s << int(State::failed);
        QTest::newRow("blocked") << u"blocked"_s << int(State::failed);
        QTest::newRow("cancelled") << u"cancelled"_s << int(State::declined);
        QTest::newRow("unknown, reply over") << u"paused"_s << int(State::done);
    }
    void delegationStates()
    {
        QFETCH(QString, status);
        QFETCH(int, state);
        WorkLogSource source;
        source.run = run(RunStatus::completed);
        source.delegations = {DelegationRef{u"d"_s, u"k"_s, u"Ada"_s, u"x"_s, DelegationStatus::fromRawValue(status)}};
        QCOMPARE(int(WorkLogs::make(source)->steps.first().state), state);
    }

    // Tokens come from the run's steps when known, else from the run; the duration needs a finished run.
    void figures_data()
    {
        QTest::addColumn<bool>("withSteps");
        QTest::addColumn<bool>("withRunUsage");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("started");
        QTest::addColumn<std::optional<qint64>>("tokens");
        QTest::addColumn<std::optional<double>>("duration");
        QTest::newRow("steps win") << true << true << true << true << std::optional<qint64>(130)
                                   << std::optional<double>(12.5);
        QTest::newRow("run usage") << false << true << true << false << std::optional<qint64>(7)
                                   << std::optional<double>(20.5);
        QTest::newRow("still running") << false << false << false << true << std::optional<qint64>()
                                       << std::optional<double>();
    }
    void figures()
    {
        QFETCH(bool, withSteps);
        QFETCH(bool, withRunUsage);
        QFETCH(bool, finished);
        QFETCH(bool, started);
        QFETCH(std::optional<qint64>, tokens);
        QFETCH(std::optional<double>, duration);
        Run r = run(finished ? RunStatus::completed : RunStatus::running);
        if (withRunUsage)
            r.usage = Usage{3, 4};
        if (started)
            r.startedAt = at(8);
        if (finished)
            r.finishedAt = at(20).addMSecs(500);
        WorkLogSource source;
        source.run = r;
        source.toolCalls = {call(u"t"_s, ToolCallStatus::succeeded)};
        if (withSteps)
            source.usage = {usage(u"a"_s, 10, 20), usage(u"b"_s, 40, 60)};
        const auto log = WorkLogs::make(source);
        QCOMPARE(log->tokens, tokens);
        QCOMPARE(log->duration, duration);
    }

    void looseLog_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("phase");
        QTest::newRow("all ended") << QList<int>{int(ToolCallStatus::succeeded), int(ToolCallStatus::failed)}
                                   << int(Phase::finished);
        QTest::newRow("one running") << QList<int>{int(ToolCallStatus::succeeded), int(ToolCallStatus::running)}
                                     << int(Phase::running);
        QTest::newRow("waiting beats running")
            << QList<int>{int(ToolCallStatus::awaitingApproval), int(ToolCallStatus::running)} << int(Phase::waiting);
    }
    void looseLog()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(int, phase);
        QList<ToolCallSummary> calls;
        for (int status : statuses)
            calls.append(call(u"t"_s + QString::number(calls.size()), ToolCallStatus(status)));
        const auto log = WorkLogs::loose(calls);
        QVERIFY(log);
        QCOMPARE(int(log->phase), phase);
        QCOMPARE(log->steps.size(), calls.size());
        QVERIFY(!log->tokens && !log->duration);
    }

    void modelIdsOfARun_data()
    {
        QTest::addColumn<QStringList>("stepModels");
        QTest::addColumn<std::optional<QStringList>>("runModels");
        QTest::addColumn<QString>("runModel");
        QTest::addColumn<QStringList>("expected");
        const std::optional<QStringList> none;
        QTest::newRow("distinct step models in order")
            << QStringList{u"b"_s, u"a"_s, u"b"_s} << std::optional<QStringList>(QStringList{u"z"_s}) << u"m"_s
            << QStringList{u"b"_s, u"a"_s};
        QTest::newRow("the run's list") << QStringList() << std::optional<QStringList>(QStringList{u"x"_s, u"y"_s})
                                        << u"m"_s << QStringList{u"x"_s, u"y"_s};
        QTest::newRow("an empty list falls to the one model")
            << QStringList() << std::optional<QStringList>(QStringList()) << u"m"_s << QStringList{u"m"_s};
        QTest::newRow("the one model") << QStringList() << none << u"m"_s << QStringList{u"m"_s};
        QTest::newRow("nothing known") << QStringList() << none << QString() << QStringList();
    }
    void modelIdsOfARun()
    {
        QFETCH(QStringList, stepModels);
        QFETCH(std::optional<QStringList>, runModels);
        QFETCH(QString, runModel);
        QFETCH(QStringList, expected);
        Run r = run(RunStatus::completed);
        r.models = runModels;
        r.model = runModel;
        QList<StepUsage> steps;
        for (const QString &model : stepModels)
            steps.append(usage(model, 1, 1));
        QCOMPARE(modelIds(r, steps), expected);
        QCOMPARE(modelIds(std::nullopt, {}), QStringList());
    }
};

} // namespace tst_worklog

KOVS_TEST_GUILESS_MAIN(tst_worklog::TestWorkLog);
#include "tst_worklog.moc"
