#pragma once

// The live connection of one conversation: opens its event stream, takes a snapshot as it connects, hands each
// event on in order, and reconnects with backoff when the stream ends. It is connected once the stream is open
// and the snapshot applied; a stream the service leaves unopened is given up after the backoff's longest wait,
// and the next attempt comes at once. A snapshot that fails is asked for again after the backoff while the
// events go on. What a snapshot or an event changes belongs to the transcript
// (LiveFeed::Transcript, the conversation's sync); whether to go on and what a failure means belong to the
// conversation (LiveFeed::Conversation).

#include "account/accountcontext.h"
#include "conversation/backoff.h"
#include "conversation/chatmessage.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "networking/eventstream.h"
#include "networking/outcome.h"
#include "records/events.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class SessionWatch;

class LiveFeed : public QObject
{
    Q_OBJECT

public:
    // What the feed asks of the conversation it feeds.
    class Conversation
    {
    public:
        virtual ~Conversation() = default;
        virtual QString feedConversationId() const = 0;
        // The session ended: nothing is listened to any more.
        virtual bool feedEnded() const = 0;
        // The stream is open and the snapshot applied.
        virtual void feedConnected() = 0;
        // The service refused to go on with the stream.
        virtual void feedFailed(const Failure &failure) = 0;
    };

    // What the feed asks of the transcript it keeps in line.
    class Transcript
    {
    public:
        virtual ~Transcript() = default;
        // The sequence the stream resumes after; none before the first snapshot.
        virtual std::optional<qint64> resumeAfter() const = 0;
        virtual bool needsSnapshot() const = 0;
        virtual void setSnapshotNeeded() = 0;
        // A snapshot may be asked for now (a failed one waits for the backoff).
        virtual bool maySnapshot() const = 0;
        // Failed snapshots in a row.
        virtual int snapshotFailures() const = 0;
        // Takes a snapshot; true when it was applied.
        virtual QCoro::Task<bool> refresh(CancelToken cancel) = 0;
        virtual void apply(const EventEnvelope &envelope) = 0;
    };

    struct Services
    {
        std::shared_ptr<EventStreaming> events;
        std::optional<int> maxReconnectAttempts; // none: reconnect without limit
        Backoff backoff;
    };

    LiveFeed(AccountContext context, Services services, Conversation &conversation, Transcript &transcript,
             QObject *parent = nullptr);

    ConnectionState state() const { return m_state; }

    // Listens until stop(); `asReconnect` starts in the reconnecting state, after the backoff.
    void start(bool asReconnect);
    void stop();
    bool isListening() const { return m_listening.isRunning(); }
    // Asks for snapshots, with the backoff between failed ones, until one is applied.
    void requestSnapshot();

Q_SIGNALS:
    void stateChanged();

private:
    void setState(ConnectionState state);
    QCoro::Task<> listen(bool startReconnecting, CancelToken cancel);
    QCoro::Task<bool> catchUp(CancelToken cancel);
    QCoro::Task<> giveUpUnopened(EventChannel::Producer stream, CancelToken cancel);

    AccountContext m_context; // the watch that sees a session end, and sleep
    Services m_services;
    Conversation &m_conversation;
    Transcript &m_transcript;
    ConnectionState m_state = ConnectionState::connecting;
    TaskScope m_tasks;
    TaskScope::Slot m_listening{m_tasks};
    TaskScope::Slot m_snapshots{m_tasks};
    TaskScope::Slot m_opening{m_tasks}; // gives up a stream left unopened
    bool m_gaveUpUnopened = false;
};

} // namespace kov
