#include "conversation/worklog.h"

#include "connections/toolpresentation.h"
#include "delegation/delegationtexts.h"
#include "mcp/mcppresentation.h"
#include "skills/skilltexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("WorkLog", text);
}

bool isLive(WorkLog::Phase phase)
{
    return phase == WorkLog::Phase::running || phase == WorkLog::Phase::waiting;
}

// Step ids stay unique when a reply names the same record twice.
class StepIds
{
public:
    QString make(const QString &kind, const QString &recordId)
    {
        const QString base = kind + u':' + recordId;
        const int seen = m_seen[base]++;
        return seen == 0 ? base : base + u'#' + QString::number(seen);
    }

private:
    QHash<QString, int> m_seen;
};

QStringList present(std::initializer_list<std::optional<QString>> names)
{
    QStringList found;
    for (const auto &name : names)
        if (name && !name->isEmpty())
            found.append(*name);
    return found;
}

WorkLogStep::State toolState(ToolCallStatus status, WorkLog::Phase phase)
{
    switch (status) {
    case ToolCallStatus::running: return WorkLogStep::State::running;
    case ToolCallStatus::succeeded: return WorkLogStep::State::done;
    case ToolCallStatus::failed: return WorkLogStep::State::failed;
    case ToolCallStatus::declined: return WorkLogStep::State::declined;
    case ToolCallStatus::awaitingApproval: return WorkLogStep::State::waiting;
    case ToolCallStatus::unknown: break;
    }
    // A status this client does not know: still going while the reply is, over once it ended.
    return isLive(phase) ? WorkLogStep::State::running : WorkLogStep::State::done;
}

// "search_issues on acme/site as octocat"; an MCP tool reads "linear · search", with the first line of its
// summary as the detail.
WorkLogStep toolStep(const ToolCallSummary &call, WorkLog::Phase phase, StepIds &ids)
{
    QString text = McpToolName::workLogLabel(call.tool);
    // A tool's target and summary may echo a credential back: drawn only once redacted.
    const std::optional<QString> safeTarget = ToolText::safeTarget(call);
    const QString target = safeTarget.value_or(QString());
    const QString account = call.accountLabel.value_or(QString());
    if (!target.isEmpty())
        text += tr(" on %1").arg(target);
    if (!account.isEmpty())
        text += tr(" as %1").arg(account);
    return WorkLogStep{ids.make(u"tool"_s, call.id),
                       WorkLogStep::Kind::tool,
                       toolState(call.status, phase),
                       text,
                       present({safeTarget, call.accountLabel}),
                       McpWorkLog::detail(call)};
}

// One line per file read, in the order of its first quote; the detail lists where the quotes came from.
QList<WorkLogStep> fileSteps(const QList<CitationItem> &citations, StepIds &ids)
{
    const QString unknownName = CitationItem::from(Citation{}, std::nullopt).fileName;
    QList<WorkLogStep> steps;
    QHash<QString, qsizetype> stepOfFile;
    QList<QStringList> locations;
    for (const CitationItem &item : citations) {
        auto found = stepOfFile.constFind(item.fileId);
        if (found == stepOfFile.cend()) {
            const QStringList mentions = item.fileName == unknownName ? QStringList() : QStringList{item.fileName};
            steps.append(WorkLogStep{ids.make(u"file"_s, item.fileId), WorkLogStep::Kind::file,
                                     WorkLogStep::State::done, tr("Read %1").arg(item.fileName), mentions,
                                     std::nullopt});
            locations.append(QStringList());
            found = stepOfFile.insert(item.fileId, steps.size() - 1);
        }
        if (const auto location = item.locationText(); location && !locations[*found].contains(*location))
            locations[*found].append(*location);
    }
    for (qsizetype i = 0; i < steps.size(); ++i)
        if (!locations[i].isEmpty())
            steps[i].detail = locations[i].join(u"; "_s);
    return steps;
}

WorkLogStep artifactStep(const FileRef &ref, StepIds &ids)
{
    const ArtifactCard card = ArtifactCard::from(ref, QString());
    return WorkLogStep{
        ids.make(u"artifact"_s, ref.fileId), WorkLogStep::Kind::artifact, WorkLogStep::State::done,
        tr("Created %1").arg(card.name),     present({card.name}),        card.typeLabel + u", "_s + card.sizeText};
}

WorkLogStep skillStep(const SkillRef &skill, WorkLog::Phase phase, StepIds &ids)
{
    WorkLogStep::State state = WorkLogStep::State::done;
    if (isLive(phase))
        state = WorkLogStep::State::running;
    else if (phase == WorkLog::Phase::failed)
        state = WorkLogStep::State::failed;
    return WorkLogStep{ids.make(u"skill"_s, skill.skillId), WorkLogStep::Kind::skill, state,
                       SkillTexts::usedText(skill),         present({skill.name}),    std::nullopt};
}

WorkLogStep::State delegationState(const DelegationStatus &status, WorkLog::Phase phase)
{
    switch (status.value()) {
    case DelegationStatusCase::pending:
    case DelegationStatusCase::dispatched:
    case DelegationStatusCase::running: return WorkLogStep::State::running;
    case DelegationStatusCase::awaitingApproval: return WorkLogStep::State::waiting;
    case DelegationStatusCase::done: return WorkLogStep::State::done;
    case DelegationStatusCase::failed:
    case DelegationStatusCase::blocked:
    case DelegationStatusCase::timedOut: return WorkLogStep::State::failed;
    case DelegationStatusCase::cancelled: return WorkLogStep::State::declined;
    case DelegationStatusCase::other: break;
    }
    return isLive(phase) ? WorkLogStep::State::running : WorkLogStep::State::done;
}

// "Asked Scout: Summarise the logs", with the task's status in the detail.
WorkLogStep delegationStep(const DelegationRef &ref, WorkLog::Phase phase, StepIds &ids)
{
    const QString recipient = ref.recipientName.trimmed().isEmpty() ? tr("another Kov") : ref.recipientName;
    const QString objective = ref.objective.trimmed();
    const QString text =
        objective.isEmpty() ? tr("Asked %1 for help").arg(recipient) : tr("Asked %1: %2").arg(recipient, objective);
    return WorkLogStep{ids.make(u"delegation"_s, ref.taskId),  WorkLogStep::Kind::delegation,
                       delegationState(ref.status, phase),     text,
                       present({ref.recipientName.trimmed()}), label(ref.status)};
}

// Only proposals a card can show: a known kind with a readable payload and a known status.
std::optional<WorkLogStep> proposalStep(const Proposal &proposal, StepIds &ids)
{
    WorkLogStep::State state = WorkLogStep::State::waiting;
    switch (proposal.status) {
    case ProposalStatus::pending: state = WorkLogStep::State::waiting; break;
    case ProposalStatus::saved: state = WorkLogStep::State::done; break;
    case ProposalStatus::dismissed: state = WorkLogStep::State::declined; break;
    case ProposalStatus::unknown: return std::nullopt;
    }
    if (const auto *skill = std::get_if<SkillDefinition>(&proposal.payload);
        skill && proposal.kind == ProposalKind::skill) {
        return WorkLogStep{ids.make(u"proposal"_s, proposal.id),         WorkLogStep::Kind::proposal, state,
                           tr("Proposed the skill %1").arg(skill->name), present({skill->name}),      std::nullopt};
    }
    if (const auto *memory = std::get_if<MemoryProposal>(&proposal.payload);
        memory && proposal.kind == ProposalKind::memory) {
        return WorkLogStep{ids.make(u"proposal"_s, proposal.id),
                           WorkLogStep::Kind::proposal,
                           state,
                           tr("Proposed a memory (%1)").arg(MemoryTexts::label(memory->scope)),
                           {},
                           memory->content};
    }
    return std::nullopt;
}

std::optional<qint64> tokensOf(const std::optional<Run> &run, const QList<StepUsage> &usage)
{
    if (!usage.isEmpty()) {
        qint64 total = 0;
        for (const StepUsage &step : usage)
            total += step.inputTokens + step.outputTokens;
        return total;
    }
    if (run && run->usage)
        return run->usage->inputTokens + run->usage->outputTokens;
    return std::nullopt;
}

// From the start of the work (or the run's creation) to its end; nothing while it runs.
std::optional<double> durationOf(const std::optional<Run> &run)
{
    if (!run || !run->finishedAt)
        return std::nullopt;
    const QDateTime start = run->startedAt.value_or(run->createdAt);
    const qint64 ms = start.msecsTo(*run->finishedAt);
    if (!start.isValid() || ms < 0)
        return std::nullopt;
    return double(ms) / 1000.0;
}

QString tokensText(qint64 tokens)
{
    return QLocale(QLocale::English).toString(tokens);
}

// "4.2 s" under a minute, "3 min 5 s" from there.
QString durationText(double seconds)
{
    if (seconds < 59.95)
        return tr("%1 s").arg(seconds, 0, 'f', 1);
    const qint64 whole = qint64(std::llround(seconds));
    return tr("%1 min %2 s").arg(whole / 60).arg(whole % 60);
}

} // namespace

QList<WorkLogStep::Segment> WorkLogStep::segments() const
{
    QList<Segment> pieces;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype best = -1;
        qsizetype bestLength = 0;
        for (const QString &mention : mentions) {
            if (mention.isEmpty())
                continue;
            const qsizetype at = text.indexOf(mention, from, Qt::CaseSensitive);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                bestLength = mention.size();
            }
        }
        if (best < 0) {
            pieces.append(Segment{text.mid(from), false});
            break;
        }
        if (best > from)
            pieces.append(Segment{text.mid(from, best - from), false});
        pieces.append(Segment{text.mid(best, bestLength), true});
        from = best + bestLength;
    }
    return pieces;
}

QString WorkLog::headerText() const
{
    const QString count = steps.size() == 1 ? tr("1 step") : tr("%1 steps").arg(steps.size());
    switch (phase) {
    case Phase::running: return tr("Running…");
    case Phase::waiting: return tr("Waiting for your approval…");
    case Phase::finished: return tr("Done · ") + count;
    case Phase::stopped: return tr("Stopped · ") + count;
    case Phase::failed: return tr("Failed · ") + count;
    }
    return QString();
}

std::optional<QString> WorkLog::footerText() const
{
    QStringList parts;
    if (tokens)
        parts.append(tr("Tokens ") + tokensText(*tokens));
    if (duration)
        parts.append(tr("Duration ") + durationText(*duration));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u"   "_s);
}

namespace WorkLogs {

WorkLog::Phase phase(const std::optional<Run> &run, MessageStatus status, const QList<ToolCallSummary> &toolCalls)
{
    std::optional<WorkLog::Phase> fromRun;
    if (run) {
        switch (run->status) {
        case RunStatus::queued:
        case RunStatus::accepted:
        case RunStatus::running:
        case RunStatus::cancelling: fromRun = WorkLog::Phase::running; break;
        case RunStatus::awaitingApproval: fromRun = WorkLog::Phase::waiting; break;
        case RunStatus::completed: fromRun = WorkLog::Phase::finished; break;
        case RunStatus::failed:
        case RunStatus::interrupted: fromRun = WorkLog::Phase::failed; break;
        case RunStatus::cancelled: fromRun = WorkLog::Phase::stopped; break;
        case RunStatus::unknown: break;
        }
    }
    WorkLog::Phase result = WorkLog::Phase::finished;
    if (fromRun)
        result = *fromRun;
    else if (status == MessageStatus::streaming)
        result = WorkLog::Phase::running;
    else if (status == MessageStatus::partial)
        result = WorkLog::Phase::stopped;
    // A call that waits for the user holds the reply up, whatever the run said last.
    if (result == WorkLog::Phase::running)
        for (const ToolCallSummary &call : toolCalls)
            if (call.status == ToolCallStatus::awaitingApproval)
                return WorkLog::Phase::waiting;
    return result;
}

ToolCallSummary settled(ToolCallSummary call, const QHash<QString, Action> &actions)
{
    const auto action = call.actionId ? actions.constFind(*call.actionId) : actions.cend();
    if (action == actions.cend())
        return call;
    ToolCallStatus status = ToolCallStatus::unknown;
    std::optional<QString> summary;
    switch (action->status) {
    case ActionStatus::succeeded:
        status = ToolCallStatus::succeeded;
        if (action->result)
            summary = action->result->summary ? action->result->summary : action->result->url;
        break;
    case ActionStatus::failed:
        status = ToolCallStatus::failed;
        if (action->error)
            summary = action->error->message;
        break;
    case ActionStatus::cancelled: status = ToolCallStatus::declined; break;
    default: return call; // not ended, or in doubt: the call's own word stands
    }
    if (call.status == status)
        return call;
    call.status = status;
    call.summary = summary;
    return call;
}

std::optional<WorkLog> make(const WorkLogSource &source)
{
    WorkLog log;
    log.phase = phase(source.run, source.status, source.toolCalls);
    StepIds ids;
    for (const ToolCallSummary &call : source.toolCalls)
        log.steps.append(toolStep(settled(call, source.actions), log.phase, ids));
    log.steps.append(fileSteps(source.citations, ids));
    for (const FileRef &ref : source.artifacts)
        log.steps.append(artifactStep(ref, ids));
    if (source.skill)
        log.steps.append(skillStep(*source.skill, log.phase, ids));
    for (const DelegationRef &ref : source.delegations)
        log.steps.append(delegationStep(ref, log.phase, ids));
    for (const Proposal &proposal : source.proposals)
        if (auto step = proposalStep(proposal, ids))
            log.steps.append(std::move(*step));
    if (log.steps.isEmpty())
        return std::nullopt;
    log.tokens = tokensOf(source.run, source.usage);
    log.duration = durationOf(source.run);
    return log;
}

std::optional<WorkLog> loose(const QList<ToolCallSummary> &toolCalls)
{
    if (toolCalls.isEmpty())
        return std::nullopt;
    // No run to ask: the calls themselves say whether work goes on.
    WorkLog log;
    for (const ToolCallSummary &call : toolCalls) {
        if (call.status == ToolCallStatus::awaitingApproval)
            log.phase = WorkLog::Phase::waiting;
        else if (call.status == ToolCallStatus::running && log.phase != WorkLog::Phase::waiting)
            log.phase = WorkLog::Phase::running;
    }
    StepIds ids;
    for (const ToolCallSummary &call : toolCalls)
        log.steps.append(toolStep(call, log.phase, ids));
    return log;
}

} // namespace WorkLogs

QStringList modelIds(const std::optional<Run> &run, const QList<StepUsage> &usage)
{
    QStringList ids;
    QSet<QString> seen;
    for (const StepUsage &step : usage)
        if (!step.model.isEmpty() && !seen.contains(step.model)) {
            seen.insert(step.model);
            ids.append(step.model);
        }
    if (!ids.isEmpty() || !run)
        return ids;
    if (run->models && !run->models->isEmpty())
        return *run->models;
    if (!run->model.isEmpty())
        return {run->model};
    return {};
}

} // namespace kov
