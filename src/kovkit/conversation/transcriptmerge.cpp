#include "conversation/transcriptmerge.h"

#include <QSet>

#include <algorithm>

namespace kov::TranscriptMerge {

// The call replaces the one with its id unless that one is further along; a new call is appended.
bool call(QList<ToolCallSummary> &calls, const ToolCallSummary &call)
{
    for (ToolCallSummary &held : calls) {
        if (held.id != call.id)
            continue;
        if (rank(call.status) < rank(held.status) || held == call)
            return false;
        held = call;
        return true;
    }
    calls.append(call);
    return true;
}

QList<ToolCallSummary> toolCalls(const QList<ToolCallSummary> &incoming, const QList<ToolCallSummary> &existing,
                                 QList<ToolCallSummary> &loose)
{
    if (incoming.isEmpty())
        return existing;
    QList<ToolCallSummary> merged;
    QSet<QString> incomingIds;
    for (const ToolCallSummary &call : incoming) {
        ToolCallSummary candidate = call;
        incomingIds.insert(call.id);
        const auto held = std::find_if(existing.cbegin(), existing.cend(),
                                       [&](const ToolCallSummary &other) { return other.id == call.id; });
        if (held != existing.cend() && rank(held->status) > rank(candidate.status))
            candidate = *held;
        const auto held_loose = std::find_if(loose.cbegin(), loose.cend(),
                                             [&](const ToolCallSummary &other) { return other.id == call.id; });
        if (held_loose != loose.cend() && rank(held_loose->status) > rank(candidate.status))
            candidate = *held_loose;
        merged.append(candidate);
    }
    for (const ToolCallSummary &call : existing)
        if (!incomingIds.contains(call.id))
            merged.append(call);
    loose.removeIf([&](const ToolCallSummary &call) { return incomingIds.contains(call.id); });
    return merged;
}

QList<Proposal> proposals(const QList<Proposal> &incoming, const QList<Proposal> &existing, const QString &messageId,
                          QHash<QString, Proposal> &orphans)
{
    QList<Proposal> merged;
    QSet<QString> ids;
    for (const Proposal &proposal : incoming) {
        Proposal candidate = proposal;
        if (const auto orphan = orphans.constFind(proposal.id);
            orphan != orphans.cend() && !isDecided(candidate.status) && isDecided(orphan->status))
            candidate = *orphan;
        const auto held = std::find_if(existing.cbegin(), existing.cend(),
                                       [&](const Proposal &other) { return other.id == candidate.id; });
        if (held != existing.cend() && isDecided(held->status) && !isDecided(candidate.status))
            candidate = *held;
        orphans.remove(proposal.id);
        ids.insert(candidate.id);
        merged.append(candidate);
    }
    for (const Proposal &proposal : existing)
        if (!ids.contains(proposal.id)) {
            ids.insert(proposal.id);
            merged.append(proposal);
        }
    for (auto it = orphans.begin(); it != orphans.end();) {
        if (it->messageId == messageId && !ids.contains(it.key())) {
            ids.insert(it.key());
            merged.append(*it);
            it = orphans.erase(it);
        } else {
            ++it;
        }
    }
    return merged;
}

QList<DelegationRef> delegations(const QList<DelegationRef> &incoming, const QList<DelegationRef> &existing)
{
    QList<DelegationRef> merged;
    QSet<QString> ids;
    for (const DelegationRef &reference : incoming) {
        DelegationRef candidate = reference;
        ids.insert(reference.taskId);
        const auto held = std::find_if(existing.cbegin(), existing.cend(),
                                       [&](const DelegationRef &other) { return other.taskId == reference.taskId; });
        if (held != existing.cend()) {
            const DelegationStatus &s = held->status;
            const DelegationStatus &r = reference.status;
            if (isTerminal(s) && !isTerminal(r))
                candidate.status = s;
            else if (isTerminal(r) && !isTerminal(s))
                candidate.status = r;
            else
                candidate.status = rank(s) < rank(r) ? r : s;
        }
        merged.append(candidate);
    }
    for (const DelegationRef &reference : existing)
        if (!ids.contains(reference.taskId))
            merged.append(reference);
    return merged;
}

QList<ConnectionSuggestion> suggestions(const QList<ConnectionSuggestion> &incoming,
                                        const QList<ConnectionSuggestion> &existing)
{
    QList<ConnectionSuggestion> merged = incoming;
    for (ConnectionSuggestion &suggestion : merged) {
        if (suggestion.connected)
            continue;
        const QString id = suggestion.id();
        const auto held = std::find_if(existing.cbegin(), existing.cend(),
                                       [&id](const ConnectionSuggestion &other) { return other.id() == id; });
        // Connected here before the service saw it: the newer copy keeps it connected.
        if (held != existing.cend() && held->connected)
            suggestion.connected = true;
    }
    return merged;
}

} // namespace kov::TranscriptMerge
