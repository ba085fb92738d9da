#include "delegation/delegationcard.h"

#include "delegation/delegationtexts.h"

#include <QCoreApplication>
#include <QStringList>

namespace kov {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DelegationCard", text);
}

bool containsAny(const QString &text, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *word : words) {
        if (text.contains(QStringView(word)))
            return true;
    }
    return false;
}

} // namespace

DelegationStatus DelegationCard::effectiveStatus(const DelegationRef &ref, const std::optional<Delegation> &task)
{
    if (!task)
        return ref.status;
    const DelegationStatus &fromTask = task->status;
    const DelegationStatus &fromRef = ref.status;
    if (isTerminal(fromTask) != isTerminal(fromRef))
        return isTerminal(fromTask) ? fromTask : fromRef;
    return rank(fromTask) < rank(fromRef) ? fromRef : fromTask;
}

DelegationCard DelegationCard::make(const DelegationRef &ref, const std::optional<Delegation> &task,
                                    const std::optional<QString> &recipientName,
                                    const std::optional<QString> &parentName)
{
    DelegationCard card;
    card.taskId = ref.taskId;
    card.recipientKovId = ref.recipientKovId;
    card.status = effectiveStatus(ref, task);

    const QString name = recipientName                  ? *recipientName
                         : !ref.recipientName.isEmpty() ? ref.recipientName
                                                        : tr("The Kov");
    card.recipientName = name;
    card.objective = !ref.objective.isEmpty() ? ref.objective : task ? task->brief.objective : QString();
    const bool partial = task && task->result && task->result->partial;
    const std::optional<QString> cause = task ? DelegationFailureText::reason(task->error) : std::nullopt;
    const QString reason = cause ? u' ' + *cause : QString();
    const QString parent = parentName ? *parentName : tr("The primary Kov");

    switch (card.status.value()) {
    case DelegationStatusCase::pending:
    case DelegationStatusCase::dispatched:
        card.statusText = tr("Waiting to start");
        card.tone = DelegationTone::waiting;
        card.detail = tr("%1 has not started yet.").arg(name);
        break;
    case DelegationStatusCase::running:
        card.statusText = tr("Working");
        card.tone = DelegationTone::working;
        card.detail = tr("%1 is working on this in a separate task. %2 waits for the result.").arg(name, parent);
        break;
    case DelegationStatusCase::awaitingApproval:
        card.statusText = tr("Needs your approval");
        card.tone = DelegationTone::attention;
        card.detail =
            tr("%1 needs your approval before it can continue. %2 is waiting for this task.").arg(name, parent);
        break;
    case DelegationStatusCase::done:
        if (partial) {
            card.statusText = tr("Done, partial result");
            card.tone = DelegationTone::attention;
            card.detail = tr("%1 finished only part of the task. Open it to see what is missing.").arg(name);
        } else {
            card.statusText = tr("Done");
            card.tone = DelegationTone::success;
        }
        break;
    case DelegationStatusCase::failed:
        card.statusText = tr("Failed");
        card.tone = DelegationTone::failure;
        card.detail = tr("%1 could not finish this task. Nothing from it counts as done.").arg(name) + reason;
        break;
    case DelegationStatusCase::blocked:
        card.statusText = tr("Blocked");
        card.tone = DelegationTone::failure;
        card.detail = tr("%1 was blocked and could not continue. Nothing from it counts as done.").arg(name) + reason;
        break;
    case DelegationStatusCase::cancelled:
        card.statusText = tr("Stopped");
        card.tone = DelegationTone::stopped;
        card.detail = tr("This task was stopped before it finished. Work that was already done stays visible.");
        break;
    case DelegationStatusCase::timedOut:
        card.statusText = tr("Timed out");
        card.tone = DelegationTone::failure;
        card.detail = (partial ? tr("%1 ran out of time. Only a partial result exists.")
                               : tr("%1 ran out of time. There is no result."))
                          .arg(name) +
                      reason;
        break;
    case DelegationStatusCase::other:
        card.statusText = tr("Unknown status");
        card.tone = DelegationTone::unknown;
        card.detail = tr("This client does not know this status. Open the task to see more.");
        break;
    }
    return card;
}

std::optional<DelegationSummary> DelegationSummary::make(const QList<DelegationCard> &cards, const QString &ownerName)
{
    if (cards.isEmpty())
        return std::nullopt;

    QStringList names;
    int failed = 0, blocked = 0, timedOut = 0, stopped = 0, partial = 0, active = 0;
    for (const DelegationCard &card : cards) {
        if (!names.contains(card.recipientName))
            names.append(card.recipientName);
        switch (card.status.value()) {
        case DelegationStatusCase::failed: ++failed; break;
        case DelegationStatusCase::blocked: ++blocked; break;
        case DelegationStatusCase::timedOut: ++timedOut; break;
        case DelegationStatusCase::cancelled: ++stopped; break;
        case DelegationStatusCase::done:
            if (card.tone == DelegationTone::attention)
                ++partial;
            break;
        case DelegationStatusCase::pending:
        case DelegationStatusCase::dispatched:
        case DelegationStatusCase::running:
        case DelegationStatusCase::awaitingApproval: ++active; break;
        case DelegationStatusCase::other: break;
        }
    }

    DelegationSummary summary;
    summary.ownerLine = tr("Answer by %1. Supporting work: %2.").arg(ownerName, names.join(u", "));
    summary.activeCount = active;

    // The words stay the same whatever the count: "1 failed", "3 failed".
    QStringList parts;
    const std::pair<int, QString> counts[] = {{failed, tr("failed")},
                                              {blocked, tr("blocked")},
                                              {timedOut, tr("timed out")},
                                              {stopped, tr("stopped")},
                                              {partial, tr("partial")}};
    for (const auto &[count, word] : counts) {
        if (count > 0)
            parts.append(QString::number(count) + u' ' + word);
    }
    if (!parts.isEmpty())
        summary.caution =
            tr("Some supporting work did not finish (%1). The answer may be incomplete.").arg(parts.join(u", "));
    return summary;
}

EvidenceItem EvidenceItem::make(const TaskReference &reference, const std::optional<QString> &fileName)
{
    const bool named = reference.kind == SourceRefKind(SourceRefKindCase::file) && fileName;
    return EvidenceItem{reference.kind, reference.ref, named ? *fileName : reference.ref, safeURL(reference.ref)};
}

QUrl EvidenceItem::safeURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().toLower() != u"https" || url.host().isEmpty())
        return {};
    return url;
}

QString EvidenceItem::id() const
{
    return kind.rawValue() + u':' + ref;
}

QString EvidenceItem::label() const
{
    return kov::label(kind) + QStringLiteral(": ") + title;
}

std::optional<QString> DelegationFailureText::reason(const std::optional<QString> &error)
{
    if (!error)
        return std::nullopt;
    const QString trimmed = error->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    const QString text = trimmed.toLower();
    if (text.contains(u"approval") && text.contains(u"expired"))
        return tr("The approval expired before you decided. Nothing was done.");
    if (text.contains(u"approval") && containsAny(text, {u"reject", u"declin"}))
        return tr("You declined the approval. Nothing was done.");
    if (text.contains(u"budget"))
        return tr("The shared budget for this work was used up.");
    if (containsAny(text, {u"deadline", u"timeout", u"timed_out", u"time_limit"}))
        return tr("The task did not finish before its deadline.");
    if (text.contains(u"depth"))
        return tr("The task would have been nested too deeply.");
    if (containsAny(text, {u"circular", u"ancestor"}))
        return tr("A Kov cannot hand work back to a Kov that is already waiting on it.");
    if (containsAny(text, {u"archived", u"unavailable"}))
        return tr("The recipient Kov is not available.");
    if (containsAny(text, {u"revoked", u"connection"}))
        return tr("A connected account was disconnected or lost access.");

    if (trimmed.contains(u' '))
        return trimmed;
    QString sentence = trimmed;
    sentence.replace(u'_', u' ');
    sentence[0] = sentence[0].toUpper();
    return sentence;
}

} // namespace kov
