#pragma once

// What the outbox and the run controls ask of the conversation they work for: its state, its one error sink,
// and the loading and saving that stay with it.

#include "core/async.h"
#include "networking/outcome.h"
#include "records/message.h"
#include "records/run.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kov {

class ConversationHost
{
public:
    virtual ~ConversationHost() = default;
    virtual bool conversationArchived() const = 0;
    virtual bool conversationReadOnly() const = 0;
    virtual bool conversationIsGroup() const = 0;
    virtual bool conversationOffline() const = 0;
    // The live connection is up: no reconnect is on its way to send what waits.
    virtual bool conversationConnected() const = 0;
    virtual bool conversationEnded() const = 0;
    // The conversation's one error sink.
    virtual void report(const Failure &failure) = 0;
    virtual void showError(const std::optional<QString> &text) = 0;
    // A message is about to go.
    virtual void sending() = 0;
    // The service answered.
    virtual void reached() = 0;
    virtual void messageConfirmed(const Message &message) = 0;
    virtual void runConfirmed(const Run &run) = 0;
    virtual QCoro::Task<> syncRun(QString runId, CancelToken cancel) = 0;
    virtual QCoro::Task<bool> reload(CancelToken cancel) = 0;
    // Asks for snapshots, with the backoff, until one is applied.
    virtual void requestSnapshot() = 0;
    virtual void setSnapshotNeeded() = 0;
    virtual void saveTranscript() = 0;
};

} // namespace kov
