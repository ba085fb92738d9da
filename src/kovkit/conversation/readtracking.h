#pragma once

// Read tracking of one conversation: what the screen shows drives the read reporter, the read position
// drives the "New messages" divider, and the position the service holds (from the Kov's record or the
// stream) only ever grows.

#include "account/accountcontext.h"
#include "conversation/chatmessage.h"
#include "conversation/readreporter.h"
#include "conversation/transcriptstore.h"
#include "conversation/unreaddivider.h"
#include "networking/outcome.h"
#include "records/readstate.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class ReadAPI;
class SessionWatch;
class WorkspaceEvents;

class ReadTracking : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ReadAPI> api;
        QString conversationId;
        // Reports wait while this says no (offline, the session ended, the live connection being re-made).
        std::function<bool()> canReport;
    };

    // The context's workspace events are never null here.
    ReadTracking(AccountContext context, Services services, const TranscriptStore &store, QObject *parent = nullptr);

    ReadReporter *reads() const { return m_reads; }
    std::optional<QString> dividerId() const { return m_divider->id(); }
    qint64 openUnreadCount() const { return m_openUnreadCount; }

    // What the Kov's record says: the service's read position, and how many replies were unread (kept at
    // the largest seen).
    void noteUnread(std::optional<qint64> lastReadSequence, qint64 count);
    // A read state from the stream; another conversation's says nothing about this one.
    void noteReadState(const ReadState &state);
    void connectionRestored();

    void viewDidAppear();
    void viewDidDisappear();
    void setWindowActive(bool active);
    // A read-only conversation reports nothing read.
    void messageDidAppear(const ChatMessage &message, bool readOnly);
    void messageDidDisappear(const ChatMessage &message);

    // Above the oldest unread reply once the transcript is loaded; gone once the user sends.
    void resolveDivider();
    void removeDivider();

Q_SIGNALS:
    void dividerIdChanged();
    // The service ended the session while a read was reported.
    void sessionRefused(const Failure &failure);

private:
    AccountContext m_context; // the watch, sleep, the clock and the workspace events
    Services m_services;
    const TranscriptStore &m_store;
    UnreadDivider *m_divider = nullptr;
    ReadReporter *m_reads = nullptr;
    qint64 m_openUnreadCount = 0;
};

} // namespace kov
