#pragma once

// The card of one delegated task in a reply, the summary above a reply's cards, and the sentence for a
// task's error.

#include "records/delegation.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace kov {

// Which symbol and colour a card's status takes.
enum class DelegationTone { waiting, working, attention, success, failure, stopped, unknown };

struct DelegationCard
{
    QString taskId;
    QString recipientKovId;
    QString recipientName;
    QString objective; // may be empty
    DelegationStatus status = DelegationStatus::fromRawValue({});
    QString statusText;
    DelegationTone tone = DelegationTone::unknown;
    std::optional<QString> detail; // none for a plain success

    const QString &id() const { return taskId; }
    bool isSuccess() const { return tone == DelegationTone::success; }

    // The status the card shows: the reference's, unless the task record knows better. A finished status
    // beats an unfinished one from either side; otherwise the one further along, ties to the task.
    static DelegationStatus effectiveStatus(const DelegationRef &ref, const std::optional<Delegation> &task);

    // `recipientName` is a name the caller knows better than the reference (even an empty one wins);
    // `parentName` names the Kov that handed the task out and waits for it.
    static DelegationCard make(const DelegationRef &ref, const std::optional<Delegation> &task,
                               const std::optional<QString> &recipientName, const std::optional<QString> &parentName);

    friend bool operator==(const DelegationCard &, const DelegationCard &) = default;
};

// The lines above the cards of one reply: who answered and who helped, and a caution when some of the
// supporting work did not finish.
struct DelegationSummary
{
    QString ownerLine;
    std::optional<QString> caution;
    int activeCount = 0; // cards pending, dispatched, running or awaiting approval

    // None for no cards.
    static std::optional<DelegationSummary> make(const QList<DelegationCard> &cards, const QString &ownerName);

    friend bool operator==(const DelegationSummary &, const DelegationSummary &) = default;
};

// A source or an item of evidence of a task, as the task detail shows it.
struct EvidenceItem
{
    SourceRefKind kind = SourceRefKind::fromRawValue({});
    QString ref;   // as the service gave it; a file's id for a file
    QString title; // a file's name when known, else the reference
    QUrl url;      // empty unless the reference is an https address with a host: nothing else is offered

    // `fileName`: the name of the file the reference points at, when known (even an empty one is taken).
    static EvidenceItem make(const TaskReference &reference, const std::optional<QString> &fileName);
    // Only https with a host, the scheme in any case; none for anything else, relative references included.
    static QUrl safeURL(const QString &text);
    // "github_issue:acme/site#4".
    QString id() const;
    // "GitHub issue: acme/site#4".
    QString label() const;

    friend bool operator==(const EvidenceItem &, const EvidenceItem &) = default;
};

namespace DelegationFailureText {
// One sentence for a task's error code or text; none for none or blanks. A known cause gets its own
// sentence; a text with a blank is taken to be a sentence already; a bare code is spelled out.
std::optional<QString> reason(const std::optional<QString> &error);
} // namespace DelegationFailureText

} // namespace kov
