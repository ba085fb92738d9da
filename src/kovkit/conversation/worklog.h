#pragma once

// The work log of a reply: one line per thing the reply did (tools it called, files it read, files it made,
// the skill it ran, tasks it handed to other Kovs, what it proposed to save), with a state each, and the
// phase of the reply's run. Built from the reply's records; the conversation model gathers them.

#include "files/filepresentation.h"
#include "records/action.h"
#include "records/delegation.h"
#include "records/files.h"
#include "records/message.h"
#include "records/run.h"
#include "records/runcontext.h"
#include "records/skill.h"
#include "records/toolcall.h"
#include "records/usage.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kov {

struct WorkLogStep
{
    enum class Kind { tool, file, artifact, skill, delegation, proposal };
    enum class State { running, done, failed, waiting, declined };

    // A piece of the step's text, to be highlighted when it is a mention.
    struct Segment
    {
        QString text;
        bool isMention = false;
        friend bool operator==(const Segment &, const Segment &) = default;
    };

    QString id;
    Kind kind = Kind::tool;
    State state = State::done;
    QString text;
    QStringList mentions; // names in the text worth highlighting
    std::optional<QString> detail;

    // The text cut at each mention: the earliest occurrence first (case-sensitive), the mention listed
    // first on a tie, then on after it.
    QList<Segment> segments() const;

    friend bool operator==(const WorkLogStep &, const WorkLogStep &) = default;
};

struct WorkLog
{
    enum class Phase { running, waiting, finished, stopped, failed };

    QList<WorkLogStep> steps;
    Phase phase = Phase::finished;
    std::optional<qint64> tokens;
    std::optional<double> duration; // seconds

    // "Running…", "Waiting for your approval…", or "Done · ", "Stopped · ", "Failed · " with the step count.
    QString headerText() const;
    // "Tokens <n>" and "Duration <t>", joined by three spaces; nothing when neither is known.
    std::optional<QString> footerText() const;

    friend bool operator==(const WorkLog &, const WorkLog &) = default;
};

// Everything of one reply that its work log shows.
struct WorkLogSource
{
    MessageStatus status = MessageStatus::unknown; // decides the phase when the run is not known
    QList<ToolCallSummary> toolCalls;
    QList<CitationItem> citations; // with the file names the transcript knows
    QList<FileRef> artifacts;
    std::optional<SkillRef> skill;
    QList<DelegationRef> delegations; // with the statuses their cards show
    QList<Proposal> proposals;
    std::optional<Run> run;
    QList<StepUsage> usage;         // the run's steps
    QHash<QString, Action> actions; // the account's newest copy of the writes the calls made, by action id
};

namespace WorkLogs {

// Nothing when the reply did none of these things.
std::optional<WorkLog> make(const WorkLogSource &source);
// The work log of tool calls that arrived without a message; nothing when there are none.
std::optional<WorkLog> loose(const QList<ToolCallSummary> &toolCalls);

WorkLog::Phase phase(const std::optional<Run> &run, MessageStatus status, const QList<ToolCallSummary> &toolCalls);

// A call whose write ended otherwise than the call last said (the user settled an uncertain outcome, the
// action's news came first): it shows how the write ended, with the action's own words as its summary, so
// that the line and the approval card never tell two stories. Any other call is returned as it is.
ToolCallSummary settled(ToolCallSummary call, const QHash<QString, Action> &actions);

} // namespace WorkLogs

// The models a run used: the distinct models of its steps in order, else the run's list of models, else its
// one model.
QStringList modelIds(const std::optional<Run> &run, const QList<StepUsage> &usage);

} // namespace kov
