#include "app/kovlistmodel.h"

#include "core/limits.h"
#include "networking/api/kovsapi.h"
#include "networking/apierror.h"

#include <algorithm>
#include <limits>

namespace kov {

// ----------------------------------------------------------------------------------------------------
// Rows

KovRowsModel::KovRowsModel(QObject *parent)
    : ListModel<Kov>(
          QMetaEnum::fromType<Role>(), [](const Kov &kov) { return kov.id; }, parent)
{}

QVariant KovRowsModel::roleData(const Kov &kov, int role) const
{
    switch (Role(role)) {
    case KovIdRole: return kov.id;
    case NameRole: return kov.name;
    case IsArchivedRole: return kov.isArchived();
    case UnreadCountRole: return kov.unread ? kov.unread->count : qint64(0);
    case IsStarterRole: return kov.isStarter;
    }
    return {};
}

// ----------------------------------------------------------------------------------------------------
// The list

KovListModel::KovListModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_all(new KovRowsModel(this))
    , m_active(new KovRowsModel(this))
    , m_archived(new KovRowsModel(this))
{
    show(sorted(m_account.cache ? m_account.cache->kovs() : QList<Kov>{}), false);
}

KovListModel::~KovListModel()
{
    // The form goes with this model's children; its end must not reach this half-destroyed model.
    if (m_draft.form)
        disconnect(m_draft.form, nullptr, this, nullptr);
}

QList<Kov> KovListModel::sorted(QList<Kov> kovs)
{
    std::stable_sort(kovs.begin(), kovs.end(), [](const Kov &a, const Kov &b) {
        if (a.updatedAt != b.updatedAt)
            return a.updatedAt > b.updatedAt;
        return a.id < b.id;
    });
    return kovs;
}

std::optional<Kov> KovListModel::kov(const QString &id) const
{
    if (const Kov *found = m_all->store().find(id))
        return *found;
    return std::nullopt;
}

void KovListModel::clearError()
{
    setErrorMessage({});
}

bool KovListModel::canCreate() const
{
    return m_active->count() < Limits::maxActiveKovs;
}

QString KovListModel::createUnavailableReason() const
{
    if (canCreate())
        return {};
    // The limit itself, never the count: an account over the limit is still told the limit.
    return tr("You have %1 active Kovs. Archive one first.").arg(Limits::maxActiveKovs);
}

int KovListModel::unreadTotal() const
{
    qint64 total = 0;
    for (const Kov &kov : m_active->rows())
        if (kov.unread)
            total += kov.unread->count;
    return int(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

void KovListModel::stop()
{
    m_tasks.cancelAll();
    // The cancelled loads end without a word: nothing runs any more.
    setLoadsRunning(0);
}

// ----------------------------------------------------------------------------------------------------
// Loading and the actions

template <class T>
void KovListModel::handle(const Outcome<T> &outcome, Origin origin)
{
    handle(outcome.failure(), origin);
}

QCoro::Task<> KovListModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

void KovListModel::connectionBack()
{
    if (!m_isOffline || isLoading())
        return;
    m_tasks.spawn(doLoad(m_tasks.token()));
}

QCoro::Task<> KovListModel::doLoad(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const quint64 number = ++m_loadsStarted;
    setLoadsRunning(m_runningLoads + 1);
    const Outcome<QList<Kov>> listed = co_await session->attempt(api->listKovs(true, cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    // Loads may overlap and answer in any order; a later one may have listed Kovs created or deleted
    // after this one asked.
    if (number > m_newestTaken) {
        m_newestTaken = number;
        if (listed) {
            set(listed.value());
            setIsOffline(false);
            setErrorMessage({});
        } else {
            handle(listed, Origin::load);
        }
    }
    setLoadsRunning(m_runningLoads - 1);
    setHasLoaded(true);
}

QCoro::Task<bool> KovListModel::awaitArchive(Kov kov)
{
    return doArchive(std::move(kov), m_tasks.token());
}

QCoro::Task<bool> KovListModel::awaitRestore(Kov kov)
{
    return doRestore(std::move(kov), m_tasks.token());
}

QCoro::Task<bool> KovListModel::awaitRemove(Kov kov)
{
    return doRemove(std::move(kov), m_tasks.token());
}

QCoro::Task<bool> KovListModel::doArchive(Kov kov, CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const Outcome<void> archived = co_await session->attempt(api->deleteKov(kov.id, false, cancel), cancel);
    if (cancel.isCancelled())
        co_return false;
    if (!archived) {
        handle(archived, Origin::action);
        co_return false;
    }
    // The service answers an archive with nothing: the archived Kov is read back.
    const Outcome<Kov> fresh = co_await session->attempt(api->kov(kov.id, cancel), cancel);
    if (cancel.isCancelled())
        co_return false;
    if (!fresh) {
        handle(fresh, Origin::action);
        co_return false;
    }
    didSave(fresh.value());
    setErrorMessage({});
    co_return true;
}

QCoro::Task<bool> KovListModel::doRestore(Kov kov, CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const Outcome<Kov> restored = co_await session->attempt(api->restoreKov(kov.id, cancel), cancel);
    if (cancel.isCancelled())
        co_return false;
    if (!restored) {
        handle(restored, Origin::action);
        co_return false;
    }
    didSave(restored.value());
    setErrorMessage({});
    co_return true;
}

QCoro::Task<bool> KovListModel::doRemove(Kov kov, CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const Outcome<void> deleted = co_await session->attempt(api->deleteKov(kov.id, true, cancel), cancel);
    if (cancel.isCancelled())
        co_return false;
    if (!deleted) {
        handle(deleted, Origin::action);
        co_return false;
    }
    // The list as it is now: events and other operations may have changed it meanwhile.
    QList<Kov> rest = m_all->rows();
    rest.removeIf([&kov](const Kov &listed) { return listed.id == kov.id; });
    set(std::move(rest));
    setErrorMessage({});
    co_return true;
}

void KovListModel::handle(const Failure *failure, Origin origin)
{
    // Cancelled, but not by this model (which would have ended without a word): the call did not happen.
    if (!failure) {
        setErrorMessage(userMessage(CancelledError()));
        return;
    }
    if (const std::optional<APIError> &error = failure->api) {
        // A refused insecure address is no lost connection: its sentence says what to fix.
        if (error->isNetwork() && !error->isInsecureTransport()) {
            setIsOffline(true);
            // A load falls back to the cached Kovs quietly; an action the user asked for did not happen.
            if (origin == Origin::action)
                setErrorMessage(error->userMessage());
            return;
        }
        setIsOffline(false);
        // The session watch has seen it; the list says nothing.
        if (error->isUnauthorized())
            return;
    }
    setErrorMessage(failureSentence(*failure));
}

// ----------------------------------------------------------------------------------------------------
// The list's content

void KovListModel::set(QList<Kov> kovs)
{
    show(sorted(std::move(kovs)), false);
    save();
}

void KovListModel::show(const QList<Kov> &kovs, bool alwaysNotify)
{
    const QList<Kov> before = m_all->rows();
    m_all->store().replaceAll(kovs);
    QList<Kov> active;
    QList<Kov> archived;
    for (const Kov &kov : m_all->rows())
        (kov.isArchived() ? archived : active).append(kov);
    m_active->store().replaceAll(std::move(active));
    m_archived->store().replaceAll(std::move(archived));
    if (alwaysNotify || m_all->rows() != before)
        Q_EMIT kovsChanged();
    updateDerived();
}

void KovListModel::save() const
{
    if (m_account.cache)
        m_account.cache->saveKovs(m_all->rows());
}

void KovListModel::didSave(const Kov &saved)
{
    Kov kov = saved;
    QList<Kov> list = m_all->rows();
    if (!kov.unread)
        if (const Kov *listed = m_all->store().find(kov.id))
            kov.unread = listed->unread;
    list.removeIf([&kov](const Kov &listed) { return listed.id == kov.id; });
    list.append(kov);
    set(std::move(list));
}

std::optional<qsizetype> KovListModel::index(const QString &kovId, const QString &conversationId) const
{
    const QList<Kov> &rows = m_all->rows();
    if (!kovId.isEmpty())
        if (const auto found = m_all->store().indexOf(kovId))
            return *found;
    if (conversationId.isEmpty())
        return std::nullopt;
    for (qsizetype at = 0; at < rows.size(); ++at)
        if (rows.at(at).conversationId == conversationId)
            return at;
    return std::nullopt;
}

void KovListModel::setCounters(qsizetype at, const KovUnread &counters, bool writeCache)
{
    QList<Kov> list = m_all->rows();
    list[at].unread = counters;
    show(list, true);
    if (writeCache)
        save();
}

// ----------------------------------------------------------------------------------------------------
// Unread counters

void KovListModel::apply(const KovUnreadEvent &event)
{
    const auto at = index(event.kovId, event.conversationId);
    if (!at)
        return;
    const Kov &kov = m_all->rows().at(*at);
    const QString conversationId = kov.conversationId;
    KovUnread counters = kov.unread.value_or(KovUnread());
    const std::optional<qint64> sequence = event.lastMessageSequence;
    if (sequence) {
        if (counters.lastMessageSequence && *counters.lastMessageSequence > *sequence)
            return;
        // Read already: only the end of the conversation moves.
        if (counters.lastReadSequence && *counters.lastReadSequence >= *sequence) {
            counters.lastMessageSequence = std::max(counters.lastMessageSequence.value_or(0), *sequence);
            setCounters(*at, counters, false);
            return;
        }
    }
    // A conversation on screen now: an unread event for it leaves its Kov with nothing unread.
    if (m_account.queries.viewing(conversationId))
        counters.count = 0;
    else if (event.unreadCount)
        counters.count = std::max<qint64>(*event.unreadCount, 0);
    else if (!sequence || counters.lastMessageSequence != sequence)
        counters.count += 1; // the same event again keeps the count
    if (sequence)
        counters.lastMessageSequence = std::max(counters.lastMessageSequence.value_or(0), *sequence);
    setCounters(*at, counters, true);
}

void KovListModel::apply(const ReadState &state)
{
    const auto at = index({}, state.conversationId);
    if (!at)
        return;
    KovUnread counters = m_all->rows().at(*at).unread.value_or(KovUnread());
    const bool olderRead =
        state.lastReadSequence && counters.lastReadSequence && *state.lastReadSequence < *counters.lastReadSequence;
    const bool olderEnd = state.lastMessageSequence && counters.lastMessageSequence &&
                          *state.lastMessageSequence < *counters.lastMessageSequence;
    if (olderRead || olderEnd)
        return;
    if (state.unreadCount) {
        counters.count = std::max<qint64>(*state.unreadCount, 0);
    } else if (state.lastReadSequence) {
        const qint64 end = state.lastMessageSequence      ? *state.lastMessageSequence
                           : counters.lastMessageSequence ? *counters.lastMessageSequence
                                                          : std::numeric_limits<qint64>::max();
        if (*state.lastReadSequence >= end)
            counters.count = 0;
    }
    if (state.lastReadSequence)
        counters.lastReadSequence = std::max(counters.lastReadSequence.value_or(0), *state.lastReadSequence);
    if (state.lastMessageSequence)
        counters.lastMessageSequence = std::max(counters.lastMessageSequence.value_or(0), *state.lastMessageSequence);
    setCounters(*at, counters, true);
}

// ----------------------------------------------------------------------------------------------------
// The draft

QObject *KovListModel::openDraft(const std::function<DraftForm()> &make)
{
    if (m_draft.form)
        return m_draft.form;
    if (!canCreate())
        return nullptr;
    DraftForm made = make();
    if (!made.form)
        return nullptr;
    made.form->setParent(this);
    // Deleted by someone else: there is no draft any more.
    connect(made.form, &QObject::destroyed, this, [this] {
        m_draft = {};
        Q_EMIT draftChanged();
    });
    m_draft = std::move(made);
    Q_EMIT draftChanged();
    return m_draft.form;
}

void KovListModel::dropDraft()
{
    QObject *form = m_draft.form;
    m_draft = {};
    if (!form)
        return;
    disconnect(form, nullptr, this, nullptr);
    // Later: the screen that committed or discarded it may still be inside one of its calls.
    form->deleteLater();
    Q_EMIT draftChanged();
}

void KovListModel::discardDraft()
{
    if (!m_draft.form)
        return;
    // A form whose create went through but whose later step failed: its Kov exists at the service.
    if (const std::optional<Kov> created = m_draft.createdKov ? m_draft.createdKov() : std::nullopt)
        didSave(*created);
    dropDraft();
}

void KovListModel::commitDraft(const Kov &saved)
{
    dropDraft();
    didSave(saved);
}

// ----------------------------------------------------------------------------------------------------
// The starter Kov

std::optional<Kov> KovListModel::starterToOpen() const
{
    if (!m_hasLoaded || m_starterOpened || m_all->count() != 1)
        return std::nullopt;
    const Kov &only = m_all->rows().constFirst();
    if (!only.isStarter || only.isArchived() || !only.unread || only.unread->count < 1)
        return std::nullopt;
    return only;
}

QString KovListModel::starterToOpenId() const
{
    const std::optional<Kov> starter = starterToOpen();
    return starter ? starter->id : QString();
}

QString KovListModel::claimStarterToOpen()
{
    const std::optional<Kov> starter = starterToOpen();
    if (!starter)
        return {};
    m_starterOpened = true;
    updateDerived();
    return starter->id;
}

// ----------------------------------------------------------------------------------------------------
// Observed state

void KovListModel::setLoadsRunning(int count)
{
    const bool was = isLoading();
    m_runningLoads = std::max(count, 0);
    if (isLoading() != was)
        Q_EMIT isLoadingChanged();
}

void KovListModel::setHasLoaded(bool value)
{
    if (m_hasLoaded == value)
        return;
    m_hasLoaded = value;
    Q_EMIT hasLoadedChanged();
    updateDerived();
}

void KovListModel::setIsOffline(bool value)
{
    if (m_isOffline == value)
        return;
    m_isOffline = value;
    Q_EMIT isOfflineChanged();
}

void KovListModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void KovListModel::updateDerived()
{
    const auto update = [this](auto &stored, auto value, void (KovListModel::*signal)()) {
        if (stored == value)
            return;
        stored = std::move(value);
        Q_EMIT(this->*signal)();
    };
    update(m_derived.canCreate, canCreate(), &KovListModel::canCreateChanged);
    update(m_derived.createUnavailableReason, createUnavailableReason(), &KovListModel::createUnavailableReasonChanged);
    update(m_derived.unreadTotal, unreadTotal(), &KovListModel::unreadTotalChanged);
    update(m_derived.starterToOpenId, starterToOpenId(), &KovListModel::starterToOpenIdChanged);
}

} // namespace kov

#include "moc_kovlistmodel.cpp"
