#pragma once

// How far the user has read one conversation. The conversation model tells the reporter which replies are
// on screen, whether the screen is open and whether its window is active; the reporter turns that into a
// read position (the highest sequence actually seen) and reports it to the service at most once per
// interval, never at or below what the service holds or has refused. Flushes (the window going inactive,
// the screen closing, the connection returning) go out at once.

#include "core/async.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/readstate.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <optional>

namespace kov {

class ReadReporter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isViewingChanged FINAL)
    Q_PROPERTY(bool isOpen READ isOpen WRITE setOpen NOTIFY isViewingChanged FINAL)
    Q_PROPERTY(bool isViewing READ isViewing NOTIFY isViewingChanged FINAL)

public:
    static constexpr std::chrono::milliseconds defaultInterval{1000};

    struct Services
    {
        std::chrono::milliseconds interval = defaultInterval;
        // Whether a report may go out now; nothing is sent while it answers false.
        std::function<bool()> canSend;
        Sleep sleep = realSleep();
        Now now = systemNow;
        // Reports one position and answers the service's read state.
        std::function<QCoro::Task<ReadState>(qint64 position, CancelToken cancel)> send;
    };

    // A reporter that never sends (it still tracks the viewing state and the position).
    explicit ReadReporter(QObject *parent = nullptr);
    ReadReporter(Services services, QObject *parent = nullptr);
    ~ReadReporter() override;

    bool isActive() const { return m_isActive; }
    bool isOpen() const { return m_isOpen; }
    // The user is looking at the conversation: its screen is open in the active window.
    bool isViewing() const { return m_isActive && m_isOpen; }
    // Becoming active recomputes the position; becoming inactive flushes.
    void setActive(bool active);
    // Opening recomputes; closing forgets the visible replies and flushes.
    void setOpen(bool open);

    void noteVisible(qint64 sequence);
    // The position never goes back when a reply leaves the view.
    void noteHidden(qint64 sequence);

    // Sends at once what is new, without waiting for the interval.
    void flush();
    // Raises the known server position; it never goes back.
    void noteServer(std::optional<qint64> position);
    // The connection is back: a report held back by a network failure goes out.
    void connectionRestored();

    qint64 position() const { return m_position; }
    qint64 serverPosition() const { return m_serverPosition; }
    bool hasPending() const { return m_serverPosition < m_position; }

    // Called with the new position each time it grows.
    std::function<void(qint64)> onPositionAdvanced;
    // Called with the service's answer to a successful report.
    std::function<void(const ReadState &)> onState;
    // Called when the service refuses a report (not for a network failure or a cancel).
    std::function<void(const Failure &)> onError;

Q_SIGNALS:
    void isViewingChanged();

private:
    void recompute();
    void schedule();
    void sendNow();
    QCoro::Task<> report(qint64 position, CancelToken cancel);
    qint64 heldPosition() const { return std::max(m_serverPosition, m_rejectedPosition); }

    Services m_services;
    bool m_isActive = false;
    bool m_isOpen = false;
    qint64 m_position = 0;
    qint64 m_serverPosition = 0;
    qint64 m_rejectedPosition = 0;
    QSet<qint64> m_visible;
    bool m_inFlight = false;
    bool m_flushRequested = false;
    bool m_needsRetry = false;
    std::optional<QDateTime> m_lastSendAt;
    TaskScope m_tasks;                // reports in flight; their answers are dropped once the reporter is gone
    TaskScope::Slot m_timer{m_tasks}; // waits out the interval before the next report
    bool m_timerPending = false;
};

} // namespace kov
