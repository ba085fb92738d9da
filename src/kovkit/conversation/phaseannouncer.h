#pragma once

// What assistive technologies are told of a conversation's reply: its phase, each time it changes after the
// first settled one, never a return to idle. A phase is checked once the state it came from has settled (a
// snapshot changes runs, the active run and the queue one after the other).

#include "conversation/chatmessage.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace kov {

class PhaseAnnouncer : public QObject
{
    Q_OBJECT

public:
    // The phase now and its sentence; none while there is no baseline (what the cache or the first snapshot
    // shows is no news).
    using Current = std::function<std::optional<std::pair<RunPhase, QString>>()>;

    explicit PhaseAnnouncer(Current current, QObject *parent = nullptr);

    std::optional<Announcement> announcement() const { return m_announcement; }
    // Something the phase comes from changed: the phase is checked once, on a later turn of the event loop.
    void stateChanged();

Q_SIGNALS:
    void announcementChanged();

private:
    void check();

    Current m_current;
    std::optional<RunPhase> m_announced;
    bool m_checkQueued = false;
    std::optional<Announcement> m_announcement;
    int m_counter = 0;
};

} // namespace kov
