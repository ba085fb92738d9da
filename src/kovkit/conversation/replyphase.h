#pragma once

// The phase of a conversation's reply and the sentences that say it, worked out from the runs, the queue and
// the live connection each time they are read.

#include "conversation/chatmessage.h"
#include "conversation/transcriptstore.h"

#include <QString>

#include <optional>

namespace kov::ReplyPhase {

// `queued`: messages wait in the queue.
RunPhase phase(const TranscriptStore &store, bool queued);
QString phaseText(RunPhase phase, const QString &kovName);
// Why the last reply ended, once it ended otherwise than complete.
std::optional<QString> runNotice(const TranscriptStore &store);
// While the live connection is being re-made or given up, or a request found the service out of reach while it
// is not up; never while it is up (a message lost on its way meanwhile says so under the composer).
std::optional<QString> disconnectedNotice(ConnectionState connection, bool offline, const QString &kovName);

} // namespace kov::ReplyPhase
