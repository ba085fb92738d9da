#pragma once

// The account's activity feed: what routines did, approvals that scheduled runs wait for, model changes.
// Holds the items fetched so far, newest first, knows which are unread (not read on the service and not
// marked read on this device), and turns an activity id into what it leads to.

#include "account/accountcontext.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "records/activity.h"
#include "schedule/activitytarget.h"
#include "storage/accountcache.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kov {

class ApprovalsModel;
class ScheduleAPI;

class ActivityModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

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
    // The sentence of the last failed load; empty after a successful one.
    QString errorMessage() const { return m_errorMessage; }

    // Fetches the newest page of the feed and merges it by id.
    QCoro::Task<> load();
    // Fetches the item and merges it, then finds what it leads to: its approval (fetched again through
    // `approvals`), its routine, or the item itself, and marks it read here and on the service; or
    // `unavailable` with a sentence, leaving it unread. Never fails.
    QCoro::Task<ActivityTarget> resolve(QString id, QPointer<ApprovalsModel> approvals);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void itemsChanged();
    void unreadCountChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<ActivityTarget> doResolve(QString id, QPointer<ApprovalsModel> approvals, CancelToken cancel);
    QCoro::Task<ActivityTarget> target(ActivityItem item, QPointer<ApprovalsModel> approvals, CancelToken cancel);
    // Marks the item read on this device at once, then on the service.
    QCoro::Task<> markOpened(QString id, CancelToken cancel);

    bool isUnread(const ActivityItem &item) const;
    void merge(const QList<ActivityItem> &incoming);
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

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
