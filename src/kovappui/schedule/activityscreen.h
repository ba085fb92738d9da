#pragma once

// The words and rules of the activity screens: the Activity panel (the feed with its unread dots, "Mark all
// read", "Load earlier", a reload every 30 seconds while it shows, and the detail of a clicked item or of an
// opened activity link) and the detail panel of one item. The account's activity model does the work.

#include "core/async.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "schedule/activityrowlistmodel.h"
#include "schedule/activitytarget.h"
#include "schedule/activitytexts.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace kov {

class ActivityModel;
class ApprovalsModel;
class OpenedActivityLink;
class PanelRouter;
class PushModel;
class ScheduleFeature;

class ActivityScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("connections/approvalsmodel.h")
    Q_MOC_INCLUDE("push/pushmodel.h")
    Q_MOC_INCLUDE("schedule/openedactivitylink.h")
    Q_MOC_INCLUDE("schedule/schedulefeature.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    // The account's feed.
    Q_PROPERTY(kov::ScheduleFeature *feature READ feature WRITE setFeature NOTIFY appChanged FINAL)
    // The account's approvals, which a clicked item may lead to.
    Q_PROPERTY(kov::ApprovalsModel *approvals READ approvals WRITE setApprovals NOTIFY appChanged FINAL)
    // Whether notifications can arrive.
    Q_PROPERTY(kov::PushModel *push READ push WRITE setPush NOTIFY appChanged FINAL)
    // The opened activity link whose detail the panel shows.
    Q_PROPERTY(kov::OpenedActivityLink *link READ link WRITE setLink NOTIFY appChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels READ panels WRITE setPanels NOTIFY panelsChanged FINAL)
    // The panel is on screen: the feed loads at once and every 30 seconds after, and an activity link
    // that was opened shows its detail. Off again, the reloads stop.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged FINAL)
    // The panel has been drawn once. An opened link's detail goes on top only then: a panel host that opens
    // straight onto a panel with another beneath, before its first frame, lays its header out without Back.
    Q_PROPERTY(bool drawn READ isDrawn WRITE setDrawn NOTIFY drawnChanged FINAL)
    Q_PROPERTY(kov::ActivityRowListModel *rows READ rows CONSTANT FINAL)
    // The account's feed exists; without it the panel shows only a spinner.
    Q_PROPERTY(bool hasModel READ hasModel NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canMarkAllRead READ canMarkAllRead NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY stateChanged FINAL)
    // The feed has loaded (or failed to) and loads nothing now.
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsLoadEarlier READ showsLoadEarlier NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    // Why notifications cannot arrive; empty unless they were refused.
    Q_PROPERTY(QString notificationsNotice READ notificationsNotice NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString markAllReadTitle READ markAllReadTitle CONSTANT FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT FINAL)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT FINAL)
    Q_PROPERTY(QString loadEarlierTitle READ loadEarlierTitle CONSTANT FINAL)

public:
    static constexpr std::chrono::seconds reloadInterval{30};

    explicit ActivityScreen(QObject *parent = nullptr);
    ~ActivityScreen() override;

    // How long ago `then` was, in words: "now", "5 minutes ago", "yesterday", "3 weeks ago".
    static QString relativeTime(const QDateTime &then, const QDateTime &now);
    // The row read aloud: "Unread. " while unread, the kind, the title and the explanation.
    static QString accessibleText(const ActivityRow &row);

    ScheduleFeature *feature() const;
    void setFeature(ScheduleFeature *feature);
    ApprovalsModel *approvals() const;
    void setApprovals(ApprovalsModel *approvals);
    PushModel *push() const;
    void setPush(PushModel *push);
    OpenedActivityLink *link() const;
    void setLink(OpenedActivityLink *link);
    PanelRouter *panels() const;
    void setPanels(PanelRouter *panels);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isDrawn() const { return m_drawn; }
    void setDrawn(bool drawn);
    ActivityRowListModel *rows() const { return m_rows; }

    // The clock of the relative times and the wait between reloads; the system's by default.
    void setClock(Now now, Sleep sleep);

    bool hasModel() const { return feed() != nullptr; }
    bool canMarkAllRead() const;
    bool showsSpinner() const;
    bool hasLoaded() const;
    bool showsEmptyState() const;
    bool showsLoadEarlier() const;
    QString errorMessage() const;
    QString notificationsNotice() const;
    static QString markAllReadTitle() { return tr("Mark all read"); }
    static QString emptyTitle() { return tr("Nothing yet"); }
    static QString emptyDescription()
    {
        return tr("Results of routines, approvals that wait for you, skips and pauses show here.");
    }
    static QString loadEarlierTitle() { return tr("Load earlier"); }

    // A click on a row: looks its target up (the row turns busy meanwhile) and opens the detail panel.
    Q_INVOKABLE void open(const QString &rowId);
    Q_INVOKABLE void markAllRead();
    Q_INVOKABLE void loadEarlier();
    // F5: loads the newest page again.
    Q_INVOKABLE void reload();

    // Pushes the detail panel of `target` on the panels. A lookup that was cancelled (unavailable without a
    // sentence) opens nothing.
    void openTarget(const ActivityTarget &target);

Q_SIGNALS:
    void appChanged();
    void panelsChanged();
    void activeChanged();
    void drawnChanged();
    void stateChanged();

private:
    ActivityModel *feed() const;
    // Follows the account's feed; true when that restarted the panel task.
    bool watchFeed();
    void refreshRows();
    void restartPanelTask();
    void takeDeepLinkTarget();
    QCoro::Task<> runPanel(CancelToken cancel);
    QCoro::Task<> lookUp(QString rowId, CancelToken cancel);

    QPointer<ScheduleFeature> m_feature;
    QPointer<ApprovalsModel> m_approvals;
    QPointer<PushModel> m_push;
    QPointer<OpenedActivityLink> m_link;
    QPointer<PanelRouter> m_panels;
    QPointer<ActivityModel> m_watched;
    bool m_active = false;
    bool m_drawn = true;
    ActivityRowListModel *m_rows;
    QSet<QString> m_busy;
    Now m_now = systemNow;
    Sleep m_sleep = realSleep();

    // Last: cancelled first.
    TaskScope m_tasks;
    TaskScope::Slot m_panelTask{m_tasks};
};

} // namespace kov
