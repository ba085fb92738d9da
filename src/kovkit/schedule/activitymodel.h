#pragma once

// The account's activity feed: what routines did, approvals that scheduled runs wait for, model changes.
// Holds the items fetched so far, newest first, knows which are unread (not read on the service and not
// marked read on this device), and turns an activity id into what it leads to.

#include "account/accountcontext.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "records/activity.h"
#include "schedule/activitytarget.h"
#include "schedule/activitytexts.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace kov {

class ApprovalsModel;
class ScheduleAPI;

class ActivityModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api; // required
    };

    // The context's cache keeps the read marks of this device; without one they live only as long as the
    // model.
    ActivityModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~ActivityModel() override;

    // Newest first; equal times by the greater id first.
    QList<ActivityItem> items() const { return m_items; }
    // Held items read neither on the service nor on this device.
    int unreadCount() const { return m_unreadCount; }
    // The sentence of the last failed load; empty after a successful newest-page load.
    QString errorMessage() const { return m_errorMessage; }
    // The service holds items older than the oldest held one.
    bool hasMore() const { return m_hasMore; }
    // A fetch of the feed is running.
    bool isLoading() const { return m_loadsRunning > 0; }
    // The first load has ended, well or not; never false again.
    bool hasLoaded() const { return m_hasLoaded; }

    // Read neither on the service nor on this device.
    bool isUnread(const ActivityItem &item) const;
    // The texts of the held items, in feed order, each with its Kov's name from the account's list.
    QList<ActivityRow> rows() const;
    // Unread held items that ask for an approval, in feed order.
    QList<ActivityItem> approvalItems() const;

    // Fetches the newest page of the feed and merges it by id. No guard: a second call fetches again. The
    // page's "more" only counts when the page holds at least as many items as are held, so that a newest page
    // never hides older pages already fetched.
    void load();
    QCoro::Task<> awaitLoad();
    // Fetches the page before the oldest held item; nothing unless there is more, no fetch runs and an
    // item is held. A failure shows its sentence; a success leaves the sentence alone.
    void loadMore();
    QCoro::Task<> awaitLoadMore();
    // Marks the item read on this device.
    void markRead(const QString &id);
    // Marks every held item read on this device at once, then tells the service of those that were unread,
    // newest first, one at a time; what the service answers is merged and its failures dropped.
    void markAllRead();
    // Marks the item read on this device at once, then on the service (the service's copy joins the feed;
    // its refusal is dropped, an ended session aside).
    QCoro::Task<> awaitMarkOpened(QString id);
    // What the item leads to, as resolve() finds it, without fetching the item again.
    QCoro::Task<ActivityTarget> awaitTarget(ActivityItem item, QPointer<ApprovalsModel> approvals);
    // Fetches the item and merges it, then finds what it leads to: its approval (fetched again through
    // `approvals`), its routine, or the item itself, and marks it read here and on the service; or
    // `unavailable` with a sentence, leaving it unread (an empty one when the lookup was cancelled). Never
    // fails.
    QCoro::Task<ActivityTarget> awaitResolve(QString id, QPointer<ApprovalsModel> approvals);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void itemsChanged();
    void unreadCountChanged();
    void errorMessageChanged();
    void hasMoreChanged();
    void isLoadingChanged();
    void hasLoadedChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doLoadMore(QString before, CancelToken cancel);
    QCoro::Task<> tellServiceRead(QStringList ids, CancelToken cancel);
    QCoro::Task<ActivityTarget> doResolve(QString id, QPointer<ApprovalsModel> approvals, CancelToken cancel);
    QCoro::Task<ActivityTarget> doTarget(ActivityItem item, QPointer<ApprovalsModel> approvals, CancelToken cancel);
    // Marks the item read on this device at once, then on the service.
    QCoro::Task<> markOpened(QString id, CancelToken cancel);

    void merge(const QList<ActivityItem> &incoming);
    void loadStarted();
    void loadEnded();
    void setHasMore(bool hasMore);
    void saveReadMarks();
    void updateUnreadCount();
    void setErrorMessage(const QString &text);

    AccountContext m_account;
    Services m_services;
    QList<ActivityItem> m_items;
    // Read on this device, in the order marked (those from the cache first).
    QStringList m_readOrder;
    QSet<QString> m_locallyRead;
    int m_unreadCount = 0;
    QString m_errorMessage;
    bool m_hasMore = false;
    int m_loadsRunning = 0;
    bool m_hasLoaded = false;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
