#pragma once

// An activity link the user opened, once resolved: its target waits here until the Activity panel shows
// it, and the window is asked to open that panel. The app fills it; the window and the panel take from it.

#include "schedule/activitytarget.h"

#include <QObject>

#include <optional>

namespace kov {

class OpenedActivityLink : public QObject
{
    Q_OBJECT
    // The window should open the Activity panel; it sets this back once it has.
    Q_PROPERTY(bool showRequested READ showRequested WRITE setShowRequested NOTIFY showRequestedChanged FINAL)

public:
    explicit OpenedActivityLink(QObject *parent = nullptr);

    std::optional<ActivityTarget> target() const { return m_target; }
    // Takes the target and asks for the panel.
    void open(const ActivityTarget &target);
    // The target goes (the panel has shown it, or the account ended).
    void clear();
    bool showRequested() const { return m_showRequested; }
    void setShowRequested(bool requested);

Q_SIGNALS:
    void targetChanged();
    void showRequestedChanged();

private:
    void setTarget(const std::optional<ActivityTarget> &target);

    std::optional<ActivityTarget> m_target;
    bool m_showRequested = false;
};

} // namespace kov
