#pragma once

// How what arrives about a row joins what the row holds: nothing already further along goes back (a tool
// call's status, a decided proposal, a delegated task's status, a suggestion connected here first).

#include "records/awareness.h"
#include "records/delegation.h"
#include "records/runcontext.h"
#include "records/toolcall.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kov::TranscriptMerge {

// The call replaces the one with its id unless that one is further along; a new call is appended. False when
// nothing changed.
bool call(QList<ToolCallSummary> &calls, const ToolCallSummary &call);
// A loose call further along wins over the incoming one; the loose calls the incoming ones name leave `loose`.
QList<ToolCallSummary> toolCalls(const QList<ToolCallSummary> &incoming, const QList<ToolCallSummary> &existing,
                                 QList<ToolCallSummary> &loose);
// Proposals that came before their row (`orphans`, by proposal id) join it and leave `orphans`.
QList<Proposal> proposals(const QList<Proposal> &incoming, const QList<Proposal> &existing, const QString &messageId,
                          QHash<QString, Proposal> &orphans);
QList<DelegationRef> delegations(const QList<DelegationRef> &incoming, const QList<DelegationRef> &existing);
QList<ConnectionSuggestion> suggestions(const QList<ConnectionSuggestion> &incoming,
                                        const QList<ConnectionSuggestion> &existing);

} // namespace kov::TranscriptMerge
