#include "connections/approvalsmodel.h"

#include "networking/api/approvalsapi.h"
#include "records/mcpconnection.h"

#include <algorithm>
#include <utility>

namespace kov {

namespace {

// How far an action has got, for two copies stamped with the same update time.
int progress(ActionStatus status)
{
    switch (status) {
    case ActionStatus::proposed: return 0;
    case ActionStatus::awaitingApproval: return 1;
    case ActionStatus::executing: return 2;
    case ActionStatus::succeeded:
    case ActionStatus::failed:
    case ActionStatus::uncertain:
    case ActionStatus::cancelled: return 3;
    case ActionStatus::unknown: break;
    }
    return -1;
}

} // namespace

ApprovalsModel::ApprovalsModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.makeOperationId)
        m_services.makeOperationId = &OperationID::make;
    if (!m_services.now)
        m_services.now = systemNow;
    if (!m_services.sleep)
        m_services.sleep = realSleep();
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();
}

ApprovalsModel::~ApprovalsModel() = default;

QList<Approval> ApprovalsModel::pending() const
{
    const QDateTime now = m_services.now();
    QList<Approval> found;
    for (const Approval &approval : m_approvals)
        if (approval.status == ApprovalStatus::pending && approval.expiresAt > now)
            found.append(approval);
    std::sort(found.begin(), found.end(), [](const Approval &a, const Approval &b) {
        if (a.expiresAt != b.expiresAt)
            return a.expiresAt < b.expiresAt;
        return a.id < b.id;
    });
    return found;
}

int ApprovalsModel::pendingCount() const
{
    return int(pending().size());
}

void ApprovalsModel::stopTracking()
{
    m_trackers.cancelAll();
    m_tracked.clear();
}

void ApprovalsModel::stop()
{
    m_tasks.cancelAll();
    m_fetching.clear();
    stopTracking();
}

// ----------------------------------------------------------------------------------------------------
// Storing

void ApprovalsModel::take(const Approval &approval)
{
    const auto held = m_approvals.constFind(approval.id);
    if (held != m_approvals.cend() && !approval.isNewerOrEqual(*held))
        return;
    store(approval.id, approval);
    if (approval.status != ApprovalStatus::approved)
        return;
    const auto action = m_actions.constFind(approval.actionId);
    if (action == m_actions.cend() || !isTerminal(action->status))
        track(approval.actionId);
}

void ApprovalsModel::store(const QString &id, const Approval &approval)
{
    const auto held = m_approvals.constFind(id);
    const bool isNew = held == m_approvals.cend();
    const bool changesPending = isNew ? approval.status == ApprovalStatus::pending
                                      : *held != approval && (held->status == ApprovalStatus::pending ||
                                                              approval.status == ApprovalStatus::pending);
    m_approvals.insert(id, approval);
    if (changesPending)
        Q_EMIT pendingChanged();
    if (isNew && McpToolName::isMcp(approval.tool) && onMcpApproval) {
        const auto hook = onMcpApproval; // the hook may replace itself
        hook(approval);
    }
}

void ApprovalsModel::takeAction(const Action &action)
{
    const auto held = m_actions.constFind(action.id);
    if (held != m_actions.cend()) {
        if (action.updatedAt == held->updatedAt ? progress(action.status) < progress(held->status)
                                                : action.updatedAt < held->updatedAt)
            return;
    }
    m_actions.insert(action.id, action);
}

void ApprovalsModel::track(const QString &actionId)
{
    if (!m_services.pollsActions || actionId.isEmpty() || m_tracked.contains(actionId))
        return;
    m_tracked.insert(actionId);
    m_trackers.spawn(poll(actionId, m_trackers.token()));
}

QCoro::Task<> ApprovalsModel::poll(QString actionId, CancelToken cancel)
{
    const Sleep sleep = m_services.sleep;
    const auto session = m_services.session;
    const auto api = m_services.api;
    for (int polls = 0; polls < maxPolls; ++polls) {
        // Cancelled: ends here, and whoever cancelled has dropped the entry.
        co_await sleep(pollInterval, cancel);
        const Outcome<Action> polled = co_await session->attempt(api->action(actionId, cancel), cancel);
        if (polled.isCancelled())
            co_return;
        // A failed poll still counts as one.
        if (polled) {
            takeAction(polled.value());
            if (isTerminal(polled->status))
                break;
        }
    }
    m_tracked.remove(actionId);
}

void ApprovalsModel::setHasLoaded(bool value)
{
    if (m_hasLoaded == value)
        return;
    m_hasLoaded = value;
    Q_EMIT hasLoadedChanged();
}

void ApprovalsModel::setLoadError(const QString &text)
{
    if (m_loadError == text)
        return;
    m_loadError = text;
    Q_EMIT loadErrorChanged();
}

// ----------------------------------------------------------------------------------------------------
// Fetching

QCoro::Task<> ApprovalsModel::load()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> ApprovalsModel::doLoad(CancelToken cancel)
{
    const Outcome<QList<Approval>> listed =
        co_await m_services.session->attempt(m_services.api->pendingApprovals(cancel), cancel);
    if (listed.isCancelled())
        co_return;
    if (listed) {
        QSet<QString> listedIds;
        for (const Approval &approval : listed.value()) {
            listedIds.insert(approval.id);
            take(approval);
        }
        // Settled elsewhere or gone: the list no longer says which, so each is asked for.
        QStringList missing;
        for (const Approval &approval : std::as_const(m_approvals))
            if (approval.status == ApprovalStatus::pending && !listedIds.contains(approval.id))
                missing.append(approval.id);
        missing.sort();
        for (const QString &id : std::as_const(missing)) {
            co_await doRefresh(id, cancel);
            if (cancel.isCancelled())
                co_return;
        }
        setLoadError({});
    } else if (!listed.failure()->endsSession()) {
        setLoadError(failureSentence(listed));
    }
    setHasLoaded(true);
}

QCoro::Task<std::optional<Approval>> ApprovalsModel::refresh(QString id)
{
    return doRefresh(std::move(id), m_tasks.token());
}

QCoro::Task<std::optional<Approval>> ApprovalsModel::doRefresh(QString id, CancelToken cancel)
{
    const Outcome<Approval> fetched =
        co_await m_services.session->attempt(m_services.api->approval(id, cancel), cancel);
    // A failure stays with the card that shows the approval; a session expiry the session has seen.
    if (!fetched)
        co_return std::nullopt;
    // The service's own answer to this request: stored whatever the held copy says.
    store(id, fetched.value());
    co_await refreshAction(fetched.value(), cancel);
    if (cancel.isCancelled())
        co_return std::nullopt;
    co_return Approval(fetched.value());
}

QCoro::Task<> ApprovalsModel::refreshAction(Approval approval, CancelToken cancel)
{
    const bool approved = approval.status == ApprovalStatus::approved;
    if (approval.actionId.isEmpty() || (!approved && !m_actions.contains(approval.actionId)))
        co_return;
    const Outcome<Action> fetched =
        co_await m_services.session->attempt(m_services.api->action(approval.actionId, cancel), cancel);
    if (!fetched)
        co_return;
    m_actions.insert(fetched->id, fetched.value());
    if (approved && !isTerminal(fetched->status))
        track(fetched->id);
}

QCoro::Task<> ApprovalsModel::ensure(QStringList approvalIds, bool refreshPending)
{
    return doEnsure(std::move(approvalIds), refreshPending, m_tasks.token());
}

QCoro::Task<> ApprovalsModel::doEnsure(QStringList ids, bool refreshPending, CancelToken cancel)
{
    ids.removeDuplicates();
    ids.sort();
    for (const QString &id : std::as_const(ids)) {
        const auto held = m_approvals.constFind(id);
        if (held != m_approvals.cend()) {
            if (refreshPending && held->status == ApprovalStatus::pending)
                co_await doRefresh(id, cancel);
            else if (held->status == ApprovalStatus::approved && !m_actions.contains(held->actionId))
                co_await refreshAction(*held, cancel);
        } else if (!m_fetching.contains(id)) {
            m_fetching.insert(id);
            co_await doRefresh(id, cancel);
            if (cancel.isCancelled())
                co_return;
            m_fetching.remove(id);
        }
        if (cancel.isCancelled())
            co_return;
    }
}

} // namespace kov

#include "moc_approvalsmodel.cpp"
