#include "schedule/activitymodel.h"

#include "account/sessioncall.h"
#include "connections/approvalsmodel.h"
#include "networking/api/scheduleapi.h"
#include "networking/apierror.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <utility>

namespace kov {

namespace {

QString sessionEnded()
{
    return QCoreApplication::translate("ActivityModel", "Your session ended. Sign in again.");
}

bool isGone(const Failure &failure)
{
    const std::optional<APIErrorCode> code = failure.api ? failure.api->code() : std::nullopt;
    return code == APIErrorCode::notFound || code == APIErrorCode::forbidden;
}

// The sentence of a failed lookup: the session's end, the given sentence for an item that is gone, or the
// failure's own. A cancelled lookup says nothing.
QString lookupSentence(const Failure *failure, const QString &gone)
{
    if (!failure)
        return {};
    if (failure->endsSession())
        return sessionEnded();
    if (isGone(*failure))
        return gone;
    return failureSentence(*failure);
}

} // namespace

ActivityModel::ActivityModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{
    if (m_account.cache) {
        // The marking order carries on across runs: the oldest marks are the ones dropped past the limit.
        m_readOrder = m_account.cache->readActivityIds();
        m_locallyRead = QSet<QString>(m_readOrder.cbegin(), m_readOrder.cend());
    }
}

ActivityModel::~ActivityModel() = default;

void ActivityModel::stop()
{
    m_tasks.cancelAll();
    // A cancelled fetch never reports its end.
    if (m_loadsRunning > 0) {
        m_loadsRunning = 0;
        Q_EMIT isLoadingChanged();
    }
}

bool ActivityModel::isUnread(const ActivityItem &item) const
{
    return !item.readAt && !m_locallyRead.contains(item.id);
}

void ActivityModel::merge(const QList<ActivityItem> &incoming)
{
    QHash<QString, ActivityItem> byId;
    for (const ActivityItem &item : std::as_const(m_items))
        byId.insert(item.id, item);
    for (const ActivityItem &item : incoming)
        byId.insert(item.id, item);
    QList<ActivityItem> items = byId.values();
    std::sort(items.begin(), items.end(), [](const ActivityItem &a, const ActivityItem &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        return a.id > b.id;
    });
    if (items == m_items)
        return;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
    updateUnreadCount();
}

void ActivityModel::updateUnreadCount()
{
    const int count = int(
        std::count_if(m_items.cbegin(), m_items.cend(), [this](const ActivityItem &item) { return isUnread(item); }));
    if (count == m_unreadCount)
        return;
    m_unreadCount = count;
    Q_EMIT unreadCountChanged();
}

QList<ActivityRow> ActivityModel::rows() const
{
    QList<ActivityRow> rows;
    for (const ActivityItem &item : m_items)
        rows.append(ActivityRow::make(item, m_account.queries.nameOfKov(item.kovId), isUnread(item)));
    return rows;
}

QCoro::Task<> ActivityModel::awaitMarkOpened(QString id)
{
    return markOpened(std::move(id), m_tasks.token());
}

QList<ActivityItem> ActivityModel::approvalItems() const
{
    QList<ActivityItem> found;
    for (const ActivityItem &item : m_items)
        if (item.kind == ActivityKind::approvalRequired && isUnread(item))
            found.append(item);
    return found;
}

void ActivityModel::loadStarted()
{
    if (++m_loadsRunning == 1)
        Q_EMIT isLoadingChanged();
}

void ActivityModel::loadEnded()
{
    // Two loads may overlap; the feed stays "loading" until the last one ends.
    if (--m_loadsRunning == 0)
        Q_EMIT isLoadingChanged();
}

void ActivityModel::setHasMore(bool hasMore)
{
    if (m_hasMore == hasMore)
        return;
    m_hasMore = hasMore;
    Q_EMIT hasMoreChanged();
}

void ActivityModel::saveReadMarks()
{
    if (m_account.cache)
        m_account.cache->saveReadActivityIds(m_readOrder);
}

void ActivityModel::markRead(const QString &id)
{
    if (m_locallyRead.contains(id))
        return;
    m_locallyRead.insert(id);
    m_readOrder.append(id);
    saveReadMarks();
    updateUnreadCount();
}

void ActivityModel::markAllRead()
{
    QStringList unread;
    for (const ActivityItem &item : std::as_const(m_items))
        if (isUnread(item))
            unread.append(item.id);
    // Oldest first, so that the newest marks are the most recent ones the store keeps.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
        if (!m_locallyRead.contains(it->id)) {
            m_locallyRead.insert(it->id);
            m_readOrder.append(it->id);
        }
    saveReadMarks();
    updateUnreadCount();
    if (!unread.isEmpty())
        m_tasks.spawn(tellServiceRead(std::move(unread), m_tasks.token()));
}

QCoro::Task<> ActivityModel::tellServiceRead(QStringList ids, CancelToken cancel)
{
    // One at a time; a failure, an expired session too, only skips its item.
    for (const QString &id : ids) {
        const Outcome<ActivityItem> marked = co_await attempt(m_services.api->markActivityRead(id, cancel), cancel);
        if (marked.isCancelled())
            co_return;
        if (marked)
            merge(QList<ActivityItem>(1, marked.value()));
    }
}

void ActivityModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void ActivityModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> ActivityModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> ActivityModel::doLoad(CancelToken cancel)
{
    loadStarted();
    const std::optional<QString> newest;
    const Outcome<ActivityPage> page =
        co_await m_account.session->attempt(sessionCall(m_services.api->activity(newest, cancel)), cancel);
    if (page.isCancelled())
        co_return;
    if (page) {
        merge(page->items);
        if (page->items.size() >= m_items.size())
            setHasMore(page->hasMore);
        setErrorMessage({});
    } else if (const std::optional<QString> text = errorToShow(page)) {
        setErrorMessage(*text);
    }
    loadEnded();
    if (!m_hasLoaded) {
        m_hasLoaded = true;
        Q_EMIT hasLoadedChanged();
    }
}

void ActivityModel::loadMore()
{
    m_tasks.spawn(awaitLoadMore());
}

QCoro::Task<> ActivityModel::awaitLoadMore()
{
    if (!m_hasMore || isLoading() || m_items.isEmpty())
        return []() -> QCoro::Task<> { co_return; }();
    return doLoadMore(m_items.last().id, m_tasks.token());
}

QCoro::Task<> ActivityModel::doLoadMore(QString before, CancelToken cancel)
{
    loadStarted();
    const Outcome<ActivityPage> page =
        co_await m_account.session->attempt(sessionCall(m_services.api->activity(before, cancel)), cancel);
    if (page.isCancelled())
        co_return;
    if (page) {
        merge(page->items);
        setHasMore(page->hasMore);
    } else if (const std::optional<QString> text = errorToShow(page)) {
        setErrorMessage(*text);
    }
    loadEnded();
}

QCoro::Task<ActivityTarget> ActivityModel::awaitResolve(QString id, QPointer<ApprovalsModel> approvals)
{
    return doResolve(std::move(id), std::move(approvals), m_tasks.token());
}

QCoro::Task<ActivityTarget> ActivityModel::doResolve(QString id, QPointer<ApprovalsModel> approvals, CancelToken cancel)
{
    const Outcome<ActivityItem> fetched =
        co_await m_account.session->attempt(sessionCall(m_services.api->activityItem(id, cancel)), cancel);
    if (fetched.isCancelled())
        co_return ActivityTarget::unavailable({});
    if (!fetched)
        co_return ActivityTarget::unavailable(lookupSentence(
            fetched.failure(), QCoreApplication::translate("ActivityModel", "This update is no longer available.")));
    merge(QList<ActivityItem>(1, fetched.value()));
    co_return co_await doTarget(fetched.value(), std::move(approvals), std::move(cancel));
}

QCoro::Task<ActivityTarget> ActivityModel::awaitTarget(ActivityItem item, QPointer<ApprovalsModel> approvals)
{
    return doTarget(std::move(item), std::move(approvals), m_tasks.token());
}

QCoro::Task<ActivityTarget> ActivityModel::doTarget(ActivityItem item, QPointer<ApprovalsModel> approvals,
                                                    CancelToken cancel)
{
    // An approval an item names counts, unless the item is about its routine's run rather than the approval.
    if (item.approvalId && (item.kind == ActivityKind::approvalRequired || !item.routineId)) {
        const QString gone = QCoreApplication::translate("ActivityModel", "This approval is no longer available.");
        if (!approvals)
            co_return ActivityTarget::unavailable(gone);
        const std::optional<Approval> approval = co_await approvals->awaitRefresh(*item.approvalId);
        if (cancel.isCancelled())
            co_return ActivityTarget::unavailable({});
        if (!approval)
            co_return ActivityTarget::unavailable(gone);
        co_await markOpened(item.id, cancel);
        co_return ActivityTarget::approval(std::move(item), *approval);
    }
    if (!item.routineId) {
        co_await markOpened(item.id, cancel);
        co_return ActivityTarget::item(std::move(item));
    }
    const Outcome<Routine> routine =
        co_await m_account.session->attempt(sessionCall(m_services.api->routine(*item.routineId, cancel)), cancel);
    if (routine.isCancelled())
        co_return ActivityTarget::unavailable({});
    if (!routine)
        co_return ActivityTarget::unavailable(lookupSentence(
            routine.failure(), QCoreApplication::translate("ActivityModel", "This routine no longer exists.")));
    co_await markOpened(item.id, cancel);
    co_return ActivityTarget::routine(std::move(item), routine.value());
}

QCoro::Task<> ActivityModel::markOpened(QString id, CancelToken cancel)
{
    markRead(id);
    // Asked even when already read: the service may not know it yet. A failure leaves the local mark.
    const Outcome<ActivityItem> marked =
        co_await m_account.session->attempt(sessionCall(m_services.api->markActivityRead(id, cancel)), cancel);
    if (marked)
        merge(QList<ActivityItem>(1, marked.value()));
}

} // namespace kov

#include "moc_activitymodel.cpp"
