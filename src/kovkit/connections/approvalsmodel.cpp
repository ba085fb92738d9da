#include "connections/approvalsmodel.h"

#include "connections/toolpresentation.h"
#include "core/links.h"
#include "networking/api/approvalsapi.h"
#include "networking/workspaceevents.h"
#include "records/mcpconnection.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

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

QString goneText()
{
    return QCoreApplication::translate("ApprovalsModel", "This approval is no longer available.");
}

} // namespace

std::optional<QString> ApprovalsModel::changedElsewhere(ApprovalStatus status)
{
    switch (status) {
    case ApprovalStatus::approved: return QCoreApplication::translate("ApprovalsModel", "Approved on another device.");
    case ApprovalStatus::rejected: return QCoreApplication::translate("ApprovalsModel", "Rejected on another device.");
    case ApprovalStatus::expired: return QCoreApplication::translate("ApprovalsModel", "This approval expired.");
    case ApprovalStatus::invalidated:
        return QCoreApplication::translate("ApprovalsModel",
                                           "This approval is no longer valid: the draft changed or the run stopped.");
    case ApprovalStatus::unknown: return QCoreApplication::translate("ApprovalsModel", "This approval changed.");
    case ApprovalStatus::pending: break;
    }
    return std::nullopt;
}

namespace {

qsizetype characters(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString decisionKey(const Approval &approval, ApprovalDecision decision)
{
    return approval.id + u'|' + QString::number(approval.version) + u'|' +
           (decision == ApprovalDecision::approve ? u"approve"_s : u"reject"_s);
}

bool byExpirySoonest(const Approval &a, const Approval &b)
{
    if (a.expiresAt != b.expiresAt)
        return a.expiresAt < b.expiresAt;
    return a.id < b.id;
}

QString ownerKovId(const Approval &approval)
{
    return approval.task ? approval.task->senderKovId : approval.kovId;
}

} // namespace

ApprovalsModel::ApprovalsModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    if (!m_context.makeOperationId)
        m_context.makeOperationId = &OperationID::make;
    if (!m_context.now)
        m_context.now = systemNow;
    if (!m_context.sleep)
        m_context.sleep = realSleep();
    // Every open conversation's stream speaks here.
    if (m_context.events) {
        connect(m_context.events, &WorkspaceEvents::approvalUpdated, this,
                [this](const Approval &approval) { apply(approval, true); });
        connect(m_context.events, &WorkspaceEvents::actionUpdated, this,
                [this](const Action &action) { apply(action); });
    }
}

ApprovalsModel::~ApprovalsModel() = default;

// ----------------------------------------------------------------------------------------------------
// Queries

bool ApprovalsModel::waits(const Approval &approval, const QDateTime &now) const
{
    return approval.status == ApprovalStatus::pending && approval.expiresAt > now && !m_gone.contains(approval.id);
}

std::optional<Approval> ApprovalsModel::approval(const QString &id) const
{
    const auto held = m_approvals.constFind(id);
    return held == m_approvals.cend() ? std::nullopt : std::optional(*held);
}

std::optional<Action> ApprovalsModel::actionFor(const Approval &approval) const
{
    const auto held = m_actions.constFind(approval.actionId);
    return held == m_actions.cend() ? std::nullopt : std::optional(*held);
}

QList<Approval> ApprovalsModel::approvals(const QString &runId) const
{
    QList<Approval> found;
    for (const Approval &approval : m_approvals)
        if (approval.runId == runId)
            found.append(approval);
    std::sort(found.begin(), found.end(), [](const Approval &a, const Approval &b) {
        if (a.expiresAt != b.expiresAt)
            return a.expiresAt > b.expiresAt;
        return a.id < b.id;
    });
    return found;
}

QList<Approval> ApprovalsModel::pending() const
{
    const QDateTime now = m_context.now();
    QList<Approval> found;
    for (const Approval &approval : m_approvals)
        if (waits(approval, now))
            found.append(approval);
    std::sort(found.begin(), found.end(), byExpirySoonest);
    return found;
}

int ApprovalsModel::pendingCount() const
{
    return int(pending().size());
}

bool ApprovalsModel::isGroupConversation(const QString &conversationId)
{
    return conversationId.startsWith(u"gcv_");
}

QList<Approval> ApprovalsModel::pendingForKov(const QString &kovId) const
{
    QList<Approval> found;
    for (const Approval &approval : pending())
        if (ownerKovId(approval) == kovId && !isGroupConversation(approval.conversationId))
            found.append(approval);
    return found;
}

QList<Approval> ApprovalsModel::pendingForConversation(const QString &conversationId) const
{
    QList<Approval> found;
    for (const Approval &approval : pending())
        if (approval.conversationId == conversationId)
            found.append(approval);
    return found;
}

int ApprovalsModel::pendingCountForKov(const QString &kovId) const
{
    return int(pendingForKov(kovId).size());
}

ApprovalOrigin ApprovalsModel::origin(const Approval &approval, const QString &kovConversationId)
{
    if (approval.task)
        return ApprovalOrigin::task(approval.task->recipientName);
    if (approval.conversationId == kovConversationId)
        return ApprovalOrigin::ownChat();
    return ApprovalOrigin::routine(approval.conversationId);
}

QList<PinnedApproval> ApprovalsModel::pinned(const QString &kovId, const QString &conversationId) const
{
    QList<PinnedApproval> found;
    for (const Approval &approval : pendingForKov(kovId)) {
        ApprovalOrigin from = origin(approval, conversationId);
        if (from.kind() != ApprovalOrigin::Kind::ownChat)
            found.append(PinnedApproval{approval, std::move(from)});
    }
    return found;
}

QList<Approval> ApprovalsModel::recent() const
{
    const QDateTime now = m_context.now();
    QList<Approval> found;
    for (const Approval &approval : m_approvals)
        if (approval.status != ApprovalStatus::pending || approval.expiresAt <= now)
            found.append(approval);
    std::sort(found.begin(), found.end(), [](const Approval &a, const Approval &b) {
        const QDateTime da = a.decidedAt.value_or(a.expiresAt);
        const QDateTime db = b.decidedAt.value_or(b.expiresAt);
        if (da != db)
            return da > db;
        return a.id < b.id;
    });
    if (found.size() > 20)
        found.resize(20);
    return found;
}

ApprovalPhase ApprovalsModel::phase(const Approval &approval) const
{
    ApprovalPhase phase;
    // One the service no longer knows is shown as no longer valid: it cannot be decided any more.
    if (m_gone.contains(approval.id)) {
        phase.kind = ApprovalPhase::invalidated;
        return phase;
    }
    switch (approval.status) {
    case ApprovalStatus::pending:
        phase.kind = approval.expiresAt <= m_context.now() ? ApprovalPhase::expired : ApprovalPhase::pending;
        return phase;
    case ApprovalStatus::rejected: phase.kind = ApprovalPhase::rejected; return phase;
    case ApprovalStatus::expired: phase.kind = ApprovalPhase::expired; return phase;
    case ApprovalStatus::invalidated:
    case ApprovalStatus::unknown: phase.kind = ApprovalPhase::invalidated; return phase;
    case ApprovalStatus::approved: break;
    }
    const std::optional<Action> action = actionFor(approval);
    phase.kind = ApprovalPhase::approvedWaiting;
    if (!action) {
        // Not read yet: the reply's word on how its call ended stands until the action comes.
        switch (m_endedCalls.value(approval.actionId, ToolCallStatus::unknown)) {
        case ToolCallStatus::succeeded: phase.kind = ApprovalPhase::succeeded; break;
        case ToolCallStatus::failed: phase.kind = ApprovalPhase::failed; break;
        case ToolCallStatus::declined: phase.kind = ApprovalPhase::cancelled; break;
        case ToolCallStatus::running:
        case ToolCallStatus::awaitingApproval:
        case ToolCallStatus::unknown: break;
        }
        return phase;
    }
    switch (action->status) {
    case ActionStatus::proposed:
    case ActionStatus::awaitingApproval:
    case ActionStatus::unknown: break;
    case ActionStatus::executing: phase.kind = ApprovalPhase::executing; break;
    case ActionStatus::succeeded:
        phase.kind = ApprovalPhase::succeeded;
        if (action->result && action->result->url)
            if (const std::optional<QUrl> url = ApprovalLinks::httpsURL(*action->result->url))
                phase.url = *url;
        break;
    case ActionStatus::failed:
        phase.kind = ApprovalPhase::failed;
        phase.message = ToolText::safeError(*action);
        break;
    case ActionStatus::uncertain: phase.kind = ApprovalPhase::needsReview; break;
    case ActionStatus::cancelled: phase.kind = ApprovalPhase::cancelled; break;
    }
    return phase;
}

bool ApprovalsModel::canDecide(const Approval &approval) const
{
    const auto held = m_approvals.constFind(approval.id);
    return held != m_approvals.cend() && waits(*held, m_context.now()) && !m_inFlight.contains(held->id);
}

std::optional<QString> ApprovalsModel::notice(const QString &approvalId) const
{
    const auto found = m_notices.constFind(approvalId);
    return found == m_notices.cend() ? std::nullopt : std::optional(*found);
}

std::optional<QString> ApprovalsModel::error(const QString &approvalId) const
{
    const auto found = m_errors.constFind(approvalId);
    return found == m_errors.cend() ? std::nullopt : std::optional(*found);
}

std::optional<QString> ApprovalsModel::actionError(const QString &actionId) const
{
    const auto found = m_actionErrors.constFind(actionId);
    return found == m_actionErrors.cend() ? std::nullopt : std::optional(*found);
}

void ApprovalsModel::clearNotice(const QString &approvalId)
{
    const bool had = m_notices.remove(approvalId) + m_errors.remove(approvalId) > 0;
    if (had)
        Q_EMIT changed();
}

void ApprovalsModel::clearActionError(const QString &actionId)
{
    if (m_actionErrors.remove(actionId) > 0)
        Q_EMIT changed();
}

void ApprovalsModel::setEntry(QHash<QString, QString> &map, const QString &key, const QString &text)
{
    // Server sentences may quote what a tool said: they are drawn only once cleaned.
    map.insert(key, Redactor::redact(text));
    Q_EMIT changed();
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

void ApprovalsModel::store(const Approval &approval)
{
    const auto held = m_approvals.constFind(approval.id);
    const bool isNew = held == m_approvals.cend();
    const bool wasGone = m_gone.remove(approval.id);
    const bool changesPending = wasGone || (isNew ? approval.status == ApprovalStatus::pending
                                                  : *held != approval && (held->status == ApprovalStatus::pending ||
                                                                          approval.status == ApprovalStatus::pending));
    const bool differs = isNew || wasGone || *held != approval;
    m_approvals.insert(approval.id, approval);
    clearDecisionOperations(approval.id, approval);
    if (changesPending)
        Q_EMIT pendingChanged();
    if (differs)
        Q_EMIT changed();
    if (isNew && McpToolName::isMcp(approval.tool))
        Q_EMIT mcpApprovalSeen(approval);
}

void ApprovalsModel::apply(const Approval &approval, bool external)
{
    const auto found = m_approvals.constFind(approval.id);
    const std::optional<Approval> held = found == m_approvals.cend() ? std::nullopt : std::optional(*found);
    if (held && !approval.isNewerOrEqual(*held))
        return;
    store(approval);
    if (approval.status == ApprovalStatus::approved) {
        const auto action = m_actions.constFind(approval.actionId);
        if (action == m_actions.cend() || !isTerminal(action->status))
            track(approval.actionId);
    }
    if (!external || !held || m_inFlight.contains(approval.id))
        return;
    if (held->version < approval.version) {
        setEntry(m_notices, approval.id,
                 QCoreApplication::translate("ApprovalsModel",
                                             "This draft was edited (version %1 to %2). Review the new values.")
                     .arg(held->version)
                     .arg(approval.version));
    } else if (held->status == ApprovalStatus::pending && held->version == approval.version) {
        if (const std::optional<QString> sentence = changedElsewhere(approval.status))
            setEntry(m_notices, approval.id, *sentence);
    }
}

void ApprovalsModel::apply(const Action &action)
{
    const auto held = m_actions.constFind(action.id);
    if (held != m_actions.cend()) {
        if (action.updatedAt == held->updatedAt ? progress(action.status) < progress(held->status)
                                                : action.updatedAt < held->updatedAt)
            return;
    }
    const bool differs = held == m_actions.cend() || *held != action;
    m_actions.insert(action.id, action);
    // Its poller ends at its next wake, without asking again.
    if (isTerminal(action.status))
        m_tracked.remove(action.id);
    if (differs)
        Q_EMIT changed();
}

void ApprovalsModel::noteEndedCalls(const QList<ToolCallSummary> &calls)
{
    bool noted = false;
    for (const ToolCallSummary &call : calls) {
        const bool ended = call.status == ToolCallStatus::succeeded || call.status == ToolCallStatus::failed ||
                           call.status == ToolCallStatus::declined;
        if (!ended || !call.actionId || call.actionId->isEmpty())
            continue;
        const auto held = m_endedCalls.constFind(*call.actionId);
        if (held != m_endedCalls.cend() && *held == call.status)
            continue;
        m_endedCalls.insert(*call.actionId, call.status);
        // Only a card whose action is not read yet shows it.
        noted = noted || !m_actions.contains(*call.actionId);
    }
    if (noted)
        Q_EMIT changed();
}

void ApprovalsModel::clearDecisionOperations(const QString &id, const Approval &stored)
{
    const QString prefix = id + u'|';
    const QString current = prefix + QString::number(stored.version) + u'|';
    for (auto it = m_decisionOperations.begin(); it != m_decisionOperations.end();) {
        if (it.key().startsWith(prefix) && (stored.status != ApprovalStatus::pending || !it.key().startsWith(current)))
            it = m_decisionOperations.erase(it);
        else
            ++it;
    }
}

void ApprovalsModel::track(const QString &actionId)
{
    if (!m_services.pollsActions || actionId.isEmpty() || m_tracked.contains(actionId))
        return;
    // One that has ended will not change by itself: nothing to ask.
    if (const auto held = m_actions.constFind(actionId); held != m_actions.cend() && isTerminal(held->status))
        return;
    m_tracked.insert(actionId, ++m_trackerCount);
    m_trackers.spawn(poll(actionId, m_trackers.token()));
}

QCoro::Task<> ApprovalsModel::poll(QString actionId, CancelToken cancel)
{
    const quint64 mine = m_tracked.value(actionId);
    const Sleep sleep = m_context.sleep;
    const auto session = m_context.session;
    const auto api = m_services.api;
    for (int polls = 0; polls < maxPolls; ++polls) {
        // Cancelled: ends here, and whoever cancelled has dropped the entry.
        co_await sleep(pollInterval, cancel);
        // A terminal copy arrived meanwhile (a live event): nothing more to ask.
        if (m_tracked.value(actionId) != mine)
            co_return;
        const Outcome<Action> polled = co_await session->attempt(api->action(actionId, cancel), cancel);
        if (polled.isCancelled())
            co_return;
        // A failed poll still counts as one.
        if (polled) {
            apply(polled.value());
            if (isTerminal(polled->status))
                break;
        }
    }
    if (m_tracked.value(actionId) == mine)
        m_tracked.remove(actionId);
}

void ApprovalsModel::handle(const Failure &failure, const QString &approvalId)
{
    if (failure.endsSession())
        return;
    if (failure.api && failure.api->code() == APIErrorCode::notFound) {
        // Gone for good: it no longer waits, and no load asks for it again.
        const bool wasPending = waits(m_approvals.value(approvalId), m_context.now());
        if (m_approvals.contains(approvalId) && !m_gone.contains(approvalId)) {
            m_gone.insert(approvalId);
            if (wasPending)
                Q_EMIT pendingChanged();
        }
        setEntry(m_errors, approvalId, goneText());
        return;
    }
    setEntry(m_errors, approvalId, failureSentence(failure));
}

void ApprovalsModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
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

QCoro::Task<> ApprovalsModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> ApprovalsModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    const Outcome<QList<Approval>> listed =
        co_await m_context.session->attempt(m_services.api->pendingApprovals(cancel), cancel);
    if (listed.isCancelled())
        co_return;
    if (listed) {
        QSet<QString> listedIds;
        for (const Approval &approval : listed.value()) {
            listedIds.insert(approval.id);
            apply(approval, true);
        }
        // Settled elsewhere or gone: the list no longer says which, so each is asked for, once.
        QStringList missing;
        for (const Approval &approval : std::as_const(m_approvals))
            if (approval.status == ApprovalStatus::pending && !listedIds.contains(approval.id) &&
                !m_gone.contains(approval.id))
                missing.append(approval.id);
        missing.sort();
        for (const QString &id : std::as_const(missing)) {
            co_await doRefresh(id, cancel);
            if (cancel.isCancelled())
                co_return;
        }
        setLoadError({});
    } else if (const std::optional<QString> text = errorToShow(listed)) {
        setLoadError(*text);
    }
    setIsLoading(false);
    setHasLoaded(true);
}

void ApprovalsModel::startReloading()
{
    m_reloading.start([this](CancelToken cancel) { return reload(cancel); });
}

QCoro::Task<> ApprovalsModel::reload(CancelToken cancel)
{
    const Sleep sleep = m_context.sleep;
    for (;;) {
        co_await sleep(reloadInterval, cancel);
        co_await doLoad(cancel);
        cancel.throwIfCancelled();
    }
}

QCoro::Task<std::optional<Approval>> ApprovalsModel::awaitRefresh(QString id)
{
    return doRefresh(std::move(id), m_tasks.token());
}

QCoro::Task<std::optional<Approval>> ApprovalsModel::doRefresh(QString id, CancelToken cancel)
{
    const Outcome<Approval> fetched = co_await m_context.session->attempt(m_services.api->approval(id, cancel), cancel);
    if (fetched.isCancelled())
        co_return std::nullopt;
    if (!fetched) {
        handle(*fetched.failure(), id);
        co_return std::nullopt;
    }
    // A late answer never takes a card back to an older version.
    const auto held = m_approvals.constFind(id);
    if (held == m_approvals.cend() || fetched->isNewerOrEqual(*held) || m_gone.contains(id))
        store(fetched.value());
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
        co_await m_context.session->attempt(m_services.api->action(approval.actionId, cancel), cancel);
    if (!fetched)
        co_return;
    // Stored by the same rule as any copy: a late answer never takes an action back.
    apply(fetched.value());
    if (approved && !isTerminal(fetched->status))
        track(fetched->id);
}

QCoro::Task<> ApprovalsModel::awaitEnsure(QStringList approvalIds, bool refreshPending)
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
            if (refreshPending && held->status == ApprovalStatus::pending && !m_gone.contains(id))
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

// ----------------------------------------------------------------------------------------------------
// Deciding

void ApprovalsModel::decide(QString approvalId, ApprovalDecision decision)
{
    m_tasks.spawn(awaitDecide(std::move(approvalId), decision));
}

QCoro::Task<> ApprovalsModel::awaitDecide(QString approvalId, ApprovalDecision decision)
{
    return doDecide(std::move(approvalId), decision, m_tasks.token());
}

QCoro::Task<> ApprovalsModel::doDecide(QString id, ApprovalDecision decision, CancelToken cancel)
{
    const std::optional<Approval> held = approval(id);
    if (!held || !canDecide(*held))
        co_return;
    m_inFlight.insert(id);
    m_notices.remove(id);
    m_errors.remove(id);
    Q_EMIT changed();
    const QString key = decisionKey(*held, decision);
    QString operationId = m_decisionOperations.value(key);
    if (operationId.isEmpty())
        operationId = m_context.makeOperationId();
    m_decisionOperations.insert(key, operationId);

    const Outcome<Approval> answered = co_await m_context.session->attempt(
        m_services.api->decide(id, held->version, decision, operationId, cancel), cancel);
    if (answered.isCancelled())
        co_return; // the model is going: nothing to mark
    if (answered) {
        m_decisionOperations.remove(key);
        apply(answered.value(), false);
        const std::optional<Approval> stored = approval(id);
        if (stored && stored->status == ApprovalStatus::approved) {
            co_await refreshAction(answered.value(), cancel);
            if (cancel.isCancelled())
                co_return;
            track(answered->actionId);
        }
    } else {
        const Failure &failure = *answered.failure();
        const APIError *api = failure.api ? &*failure.api : nullptr;
        if (!api) {
            setEntry(m_errors, id, failureSentence(failure));
        } else if (failure.endsSession()) {
            // The session has seen it.
        } else if (api->code() == APIErrorCode::conflict || api->status() == 409) {
            m_decisionOperations.remove(key);
            co_await resolveConflict(*held, cancel);
            if (cancel.isCancelled())
                co_return;
        } else if (api->isNetwork()) {
            setEntry(m_errors, id,
                     QCoreApplication::translate(
                         "ApprovalsModel",
                         "Not sent: no connection. Nothing changed. Tap again to retry the same request."));
        } else if (api->kind() == APIError::Kind::server && api->status().value_or(0) >= 500) {
            setEntry(m_errors, id,
                     QCoreApplication::translate(
                         "ApprovalsModel", "The server did not answer clearly. Tap again to retry the same request."));
        } else {
            m_decisionOperations.remove(key);
            setEntry(m_errors, id, api->userMessage());
        }
    }
    m_inFlight.remove(id);
    Q_EMIT changed();
}

QCoro::Task<> ApprovalsModel::resolveConflict(Approval held, CancelToken cancel)
{
    const std::optional<Approval> latest = co_await doRefresh(held.id, cancel);
    if (cancel.isCancelled())
        co_return;
    if (!latest) {
        if (!m_errors.contains(held.id))
            setEntry(m_errors, held.id,
                     QCoreApplication::translate("ApprovalsModel",
                                                 "This approval changed. Reload to see the current state."));
        co_return;
    }
    setEntry(m_notices, held.id, changeDescription(held, *latest));
}

QString ApprovalsModel::changeDescription(const Approval &held, const Approval &latest)
{
    if (const std::optional<QString> sentence = changedElsewhere(latest.status))
        return *sentence + u' ' + QCoreApplication::translate("ApprovalsModel", "Nothing was sent twice.");
    if (latest.version == held.version)
        return QCoreApplication::translate("ApprovalsModel", "This approval changed. Review it, then decide.");
    QStringList changedKeys;
    for (const QString &key : {u"repository"_s, u"title"_s, u"body"_s}) {
        const auto before = held.inputs.constFind(key);
        const auto after = latest.inputs.constFind(key);
        const bool hasBefore = before != held.inputs.cend();
        const bool hasAfter = after != latest.inputs.cend();
        if (hasBefore != hasAfter || (hasBefore && !(*before == *after)))
            changedKeys.append(key);
    }
    const QString changedPart =
        changedKeys.isEmpty()
            ? QString()
            : u' ' + QCoreApplication::translate("ApprovalsModel", "Changed: %1.").arg(changedKeys.join(u", "_s));
    return QCoreApplication::translate("ApprovalsModel",
                                       "The draft changed while you were reviewing (version %1 to %2).")
               .arg(held.version)
               .arg(latest.version) +
           changedPart + u' ' + QCoreApplication::translate("ApprovalsModel", "Review the new values, then decide.");
}

// ----------------------------------------------------------------------------------------------------
// Editing

std::optional<QString> ApprovalsModel::validateIssue(const QString &title, const QString &body)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return QCoreApplication::translate("ApprovalsModel", "Enter a title.");
    if (characters(trimmed) > titleMax)
        return QCoreApplication::translate("ApprovalsModel", "The title can have at most %1 characters.").arg(titleMax);
    if (characters(body) > bodyMax)
        return QCoreApplication::translate("ApprovalsModel", "The body can have at most %1 characters.").arg(bodyMax);
    return std::nullopt;
}

QCoro::Task<bool> ApprovalsModel::awaitSaveEdit(QString approvalId, QString title, QString body)
{
    const std::optional<Approval> held = approval(approvalId);
    if (!held || !canDecide(*held))
        co_return false;
    const std::optional<IssueDraft> draft = held->issueDraft();
    if (!draft)
        co_return false;
    const QString trimmed = title.trimmed();
    if (const std::optional<QString> problem = validateIssue(title, body)) {
        setEntry(m_errors, approvalId, *problem);
        co_return false;
    }
    if (trimmed == draft->title && body == draft->body)
        co_return true;
    QMap<QString, JSONValue> inputs = held->inputs;
    inputs.insert(u"title"_s, JSONValue::string(trimmed));
    inputs.insert(u"body"_s, JSONValue::string(body));
    const bool saved = co_await submitDraft(*held, std::move(inputs), m_tasks.token());
    co_return saved;
}

QCoro::Task<bool> ApprovalsModel::awaitSaveEdit(QString approvalId, QHash<QString, QString> stringInputs)
{
    const std::optional<Approval> held = approval(approvalId);
    if (!held || !canDecide(*held) || !McpToolName::isMcp(held->tool) || held->inputs.isEmpty())
        co_return false;
    for (const JSONValue &value : held->inputs)
        if (value.kind() != JSONValue::Kind::string)
            co_return false;
    QMap<QString, JSONValue> inputs = held->inputs;
    for (auto it = stringInputs.cbegin(); it != stringInputs.cend(); ++it)
        if (inputs.contains(it.key()))
            inputs.insert(it.key(), JSONValue::string(it.value()));
    if (inputs == held->inputs)
        co_return true;
    const bool saved = co_await submitDraft(*held, std::move(inputs), m_tasks.token());
    co_return saved;
}

QCoro::Task<bool> ApprovalsModel::submitDraft(Approval held, QMap<QString, JSONValue> inputs, CancelToken cancel)
{
    const QString id = held.id;
    m_inFlight.insert(id);
    m_notices.remove(id);
    m_errors.remove(id);
    Q_EMIT changed();
    const Outcome<Approval> answered = co_await m_context.session->attempt(
        m_services.api->updateDraft(id, held.version, std::move(inputs), cancel), cancel);
    if (answered.isCancelled())
        co_return false;
    bool saved = false;
    if (answered) {
        apply(answered.value(), false);
        setEntry(m_notices, id,
                 QCoreApplication::translate(
                     "ApprovalsModel",
                     "You edited this draft. Earlier approvals no longer apply. Review the new values, then approve "
                     "again."));
        saved = true;
    } else {
        const Failure &failure = *answered.failure();
        if (failure.endsSession()) {
            // The session has seen it.
        } else if (failure.api && (failure.api->code() == APIErrorCode::conflict || failure.api->status() == 409)) {
            co_await resolveConflict(held, cancel);
            if (cancel.isCancelled())
                co_return false;
        } else {
            setEntry(m_errors, id, failureSentence(failure));
        }
    }
    m_inFlight.remove(id);
    Q_EMIT changed();
    co_return saved;
}

// ----------------------------------------------------------------------------------------------------
// Settling

void ApprovalsModel::reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                               std::optional<QString> url, bool needsURL)
{
    m_tasks.spawn(awaitReconcile(std::move(actionId), resolution, std::move(url), needsURL));
}

QCoro::Task<bool> ApprovalsModel::awaitReconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                                 std::optional<QString> url, bool needsURL)
{
    return doReconcile(std::move(actionId), resolution, std::move(url), needsURL, m_tasks.token());
}

void ApprovalsModel::reconcileMcp(QString actionId, bool tookEffect)
{
    m_tasks.spawn(awaitReconcileMcp(std::move(actionId), tookEffect));
}

QCoro::Task<bool> ApprovalsModel::awaitReconcileMcp(QString actionId, bool tookEffect)
{
    return doReconcile(std::move(actionId),
                       tookEffect ? ReconcileResolution::markSucceeded : ReconcileResolution::markFailed, std::nullopt,
                       false, m_tasks.token());
}

QCoro::Task<bool> ApprovalsModel::doReconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                              std::optional<QString> url, bool needsURL, CancelToken cancel)
{
    if (m_reconciling.contains(actionId))
        co_return false;
    std::optional<QString> link;
    if (resolution == ReconcileResolution::markSucceeded && needsURL) {
        const std::optional<QUrl> accepted = ApprovalLinks::httpsURL(url.value_or(QString()));
        if (!accepted) {
            setEntry(
                m_actionErrors, actionId,
                QCoreApplication::translate("ApprovalsModel", "Enter the full issue link, starting with https://."));
            co_return false;
        }
        link = accepted->toString();
    }
    m_reconciling.insert(actionId);
    m_actionErrors.remove(actionId);
    Q_EMIT changed();
    const Outcome<Action> answered =
        co_await m_context.session->attempt(m_services.api->reconcile(actionId, resolution, link, cancel), cancel);
    if (answered.isCancelled())
        co_return false;
    bool settled = false;
    if (answered) {
        // The service's own answer to the user's settlement replaces the held copy.
        m_actions.insert(answered->id, answered.value());
        if (isTerminal(answered->status))
            m_tracked.remove(answered->id);
        settled = true;
    } else if (const std::optional<QString> text = errorToShow(answered)) {
        setEntry(m_actionErrors, actionId, *text);
    }
    m_reconciling.remove(actionId);
    Q_EMIT changed();
    co_return settled;
}

} // namespace kov

#include "moc_approvalsmodel.cpp"
