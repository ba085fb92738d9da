#include "groups/groupsmodel.h"

#include "networking/api/groupsapi.h"
#include "networking/outcome.h"

#include <algorithm>
#include <limits>

namespace kov {

namespace {

void sortGroups(QList<KovGroup> &groups)
{
    std::stable_sort(groups.begin(), groups.end(), [](const KovGroup &a, const KovGroup &b) {
        if (a.updatedAt != b.updatedAt)
            return a.updatedAt > b.updatedAt;
        return a.id < b.id;
    });
}

qint64 larger(qint64 incoming, const std::optional<qint64> &held)
{
    return std::max(incoming, held.value_or(0));
}

} // namespace

GroupsModel::GroupsModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{}

GroupsModel::~GroupsModel() = default;

std::optional<KovGroup> GroupsModel::group(const QString &id) const
{
    for (const KovGroup &listed : m_groups)
        if (listed.id == id)
            return listed;
    return std::nullopt;
}

std::optional<KovGroup> GroupsModel::groupByConversation(const QString &conversationId) const
{
    for (const KovGroup &listed : m_groups)
        if (listed.conversationId == conversationId)
            return listed;
    return std::nullopt;
}

QList<KovGroup> GroupsModel::activeGroups() const
{
    QList<KovGroup> active;
    for (const KovGroup &listed : m_groups)
        if (!listed.isArchived())
            active.append(listed);
    return active;
}

QList<KovGroup> GroupsModel::archivedGroups() const
{
    QList<KovGroup> archived;
    for (const KovGroup &listed : m_groups)
        if (listed.isArchived())
            archived.append(listed);
    return archived;
}

QList<KovGroup> GroupsModel::groupsContaining(const QString &kovId) const
{
    QList<KovGroup> containing;
    for (const KovGroup &listed : m_groups)
        if (!listed.isArchived() && listed.memberKovIds.contains(kovId))
            containing.append(listed);
    return containing;
}

int GroupsModel::activeCount() const
{
    return int(std::count_if(m_groups.cbegin(), m_groups.cend(), [](const KovGroup &g) { return !g.isArchived(); }));
}

bool GroupsModel::canCreate() const
{
    return activeCount() < GroupLimits::maxGroups;
}

std::optional<GroupStatusLine> GroupsModel::statusLine(const KovGroup &group) const
{
    const WorkspaceQueries queries = m_account.queries;
    return GroupStatusLine::make(group, [queries](const QString &kovId) { return queries.nameOfKov(kovId); });
}

// ----------------------------------------------------------------------------------------------------
// Live changes

void GroupsModel::apply(const KovGroup &group)
{
    KovGroup stored = group;
    // The service counts what it has not seen read yet; a conversation on screen now is read, as for an
    // unread event of it, and its own report follows.
    if (stored.unread && m_account.queries.viewing(stored.conversationId))
        stored.unread->count = 0;
    QList<KovGroup> groups = m_groups;
    const auto held =
        std::find_if(groups.begin(), groups.end(), [&group](const KovGroup &listed) { return listed.id == group.id; });
    if (held != groups.end()) {
        if (group.updatedAt < held->updatedAt)
            return;
        if (!stored.unread)
            stored.unread = held->unread;
        *held = stored;
    } else {
        groups.append(stored);
    }
    setGroups(std::move(groups));
    if (onApplied)
        onApplied(stored);
}

qsizetype GroupsModel::indexOf(const QString &kovId, const QString &conversationId) const
{
    const auto find = [this](auto matches) -> qsizetype {
        const auto found = std::find_if(m_groups.cbegin(), m_groups.cend(), matches);
        return found == m_groups.cend() ? -1 : found - m_groups.cbegin();
    };
    if (!conversationId.isEmpty())
        if (const qsizetype index =
                find([&conversationId](const KovGroup &group) { return group.conversationId == conversationId; });
            index >= 0)
            return index;
    // A group's conversation runs as a Kov record with the group's id, so its events may name only that.
    if (!kovId.isEmpty())
        return find([&kovId](const KovGroup &group) { return group.id == kovId; });
    return -1;
}

void GroupsModel::apply(const KovUnreadEvent &event)
{
    const qsizetype index = indexOf(event.kovId, event.conversationId);
    if (index < 0)
        return;
    // Copies: the hook below may be anyone's code.
    const QString conversationId = m_groups.at(index).conversationId;
    const KovUnread held = m_groups.at(index).unread.value_or(KovUnread(0));

    if (const std::optional<qint64> sequence = event.lastMessageSequence) {
        if (held.lastMessageSequence && *sequence < *held.lastMessageSequence)
            return;
        if (held.lastReadSequence && *held.lastReadSequence >= *sequence) {
            // Already read here: only the newest message moves.
            setUnread(index, KovUnread(held.count, held.lastReadSequence, larger(*sequence, held.lastMessageSequence)));
            return;
        }
    }

    qint64 count = 0;
    // A conversation on screen now: an unread event of it reads as read.
    if (m_account.queries.viewing(conversationId))
        count = 0;
    else if (event.unreadCount)
        count = *event.unreadCount;
    else if (event.lastMessageSequence && held.lastMessageSequence &&
             *event.lastMessageSequence == *held.lastMessageSequence)
        count = held.count; // the same event again
    else
        count = held.count + 1;
    const std::optional<qint64> lastMessage =
        event.lastMessageSequence ? std::optional(larger(*event.lastMessageSequence, held.lastMessageSequence))
                                  : held.lastMessageSequence;
    setUnread(index, KovUnread(count, held.lastReadSequence, lastMessage));
}

void GroupsModel::apply(const ReadState &read)
{
    const qsizetype index = indexOf(QString(), read.conversationId);
    if (index < 0)
        return;
    const KovUnread held = m_groups.at(index).unread.value_or(KovUnread(0));
    const std::optional<qint64> &lastRead = read.lastReadSequence;
    const std::optional<qint64> &lastMessage = read.lastMessageSequence;
    if (lastRead && held.lastReadSequence && *lastRead < *held.lastReadSequence)
        return;
    if (lastMessage && held.lastMessageSequence && *lastMessage < *held.lastMessageSequence)
        return;

    qint64 count = held.count;
    if (read.unreadCount) {
        count = *read.unreadCount;
    } else if (lastRead) {
        const qint64 end = lastMessage.value_or(held.lastMessageSequence.value_or(std::numeric_limits<qint64>::max()));
        if (*lastRead >= end)
            count = 0;
    }
    setUnread(index,
              KovUnread(count,
                        lastRead ? std::optional(larger(*lastRead, held.lastReadSequence)) : held.lastReadSequence,
                        lastMessage ? std::optional(larger(*lastMessage, held.lastMessageSequence))
                                    : held.lastMessageSequence));
}

void GroupsModel::setUnread(qsizetype index, const KovUnread &unread)
{
    if (m_groups.at(index).unread == unread)
        return;
    QList<KovGroup> groups = m_groups;
    groups[index].unread = unread;
    setGroups(std::move(groups));
}

// ----------------------------------------------------------------------------------------------------
// Service operations

QCoro::Task<> GroupsModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> GroupsModel::doLoad(CancelToken cancel)
{
    setLoading(true);
    const Outcome<QList<KovGroup>> fetched =
        co_await m_account.session->attempt(m_services.api->groups(true, cancel), cancel);
    if (fetched.isCancelled())
        co_return;
    setLoading(false);
    if (!fetched) {
        handle(*fetched.failure());
        co_return;
    }
    QSet<QString> fetchedIds;
    for (const KovGroup &group : fetched.value())
        fetchedIds.insert(group.id);
    if (onRemoved) {
        const QList<KovGroup> before = m_groups;
        for (const KovGroup &group : before)
            if (!fetchedIds.contains(group.id))
                onRemoved(group);
    }
    setGroups(fetched.value());
    if (onApplied)
        for (const KovGroup &group : fetched.value())
            onApplied(group);
    setIsOffline(false);
    setErrorMessage(QString());
}

QCoro::Task<bool> GroupsModel::awaitStop(KovGroup group)
{
    return doStop(std::move(group), m_tasks.token());
}

QCoro::Task<bool> GroupsModel::awaitArchive(KovGroup group)
{
    return doArchive(std::move(group), m_tasks.token());
}

QCoro::Task<bool> GroupsModel::awaitRemove(KovGroup group)
{
    return doRemove(std::move(group), m_tasks.token());
}

QCoro::Task<bool> GroupsModel::awaitRestore(KovGroup group)
{
    return doRestore(std::move(group), m_tasks.token());
}

QCoro::Task<bool> GroupsModel::doRestore(KovGroup group, CancelToken cancel)
{
    if (m_busy.contains(group.id))
        co_return false;
    m_busy.insert(group.id);
    const Outcome<KovGroup> restored =
        co_await m_account.session->attempt(m_services.api->restoreGroup(group.id, cancel), cancel);
    if (restored.isCancelled())
        co_return false;
    if (restored)
        apply(restored.value());
    co_return finish(group.id, restored.failure());
}

QCoro::Task<bool> GroupsModel::doStop(KovGroup group, CancelToken cancel)
{
    if (m_busy.contains(group.id))
        co_return false;
    m_busy.insert(group.id);
    const Outcome<KovGroup> stopped =
        co_await m_account.session->attempt(m_services.api->stopGroup(group.id, cancel), cancel);
    if (stopped.isCancelled())
        co_return false;
    if (stopped)
        apply(stopped.value());
    co_return finish(group.id, stopped.failure());
}

QCoro::Task<bool> GroupsModel::doArchive(KovGroup group, CancelToken cancel)
{
    if (m_busy.contains(group.id))
        co_return false;
    m_busy.insert(group.id);
    const Outcome<void> archived =
        co_await m_account.session->attempt(m_services.api->deleteGroup(group.id, false, cancel), cancel);
    if (archived.isCancelled())
        co_return false;
    if (!archived)
        co_return finish(group.id, archived.failure());
    // The group is archived now, whatever the fetch below gives: it shows so at once, and the service's own
    // copy replaces this one when it comes.
    if (std::optional<KovGroup> held = this->group(group.id)) {
        held->archivedAt = m_account.now();
        apply(*held);
    }
    const Outcome<KovGroup> fetched =
        co_await m_account.session->attempt(m_services.api->group(group.id, cancel), cancel);
    if (fetched.isCancelled())
        co_return false;
    if (fetched) {
        apply(fetched.value());
        co_return finish(group.id, nullptr);
    }
    m_busy.remove(group.id);
    const Failure &failure = *fetched.failure();
    if (failure.api && failure.api->isNetwork() && !failure.api->isInsecureTransport())
        setIsOffline(true);
    // The archive took effect; only the group's latest state is missing. An expired session says nothing.
    if (!(failure.api && failure.api->isUnauthorized()))
        setErrorMessage(tr("The group is archived, but its latest state could not be loaded."));
    co_return true;
}

QCoro::Task<bool> GroupsModel::doRemove(KovGroup group, CancelToken cancel)
{
    if (m_busy.contains(group.id))
        co_return false;
    m_busy.insert(group.id);
    const Outcome<void> deleted =
        co_await m_account.session->attempt(m_services.api->deleteGroup(group.id, true, cancel), cancel);
    if (deleted.isCancelled())
        co_return false;
    if (deleted)
        removeGroup(group.id);
    co_return finish(group.id, deleted.failure());
}

bool GroupsModel::finish(const QString &id, const Failure *failure)
{
    m_busy.remove(id);
    if (!failure) {
        setErrorMessage(QString());
        return true;
    }
    // The service no longer knows the group: what was asked is done.
    if (failure->api && failure->api->code() == APIErrorCode::notFound && group(id)) {
        removeGroup(id);
        return true;
    }
    handle(*failure);
    return false;
}

void GroupsModel::handle(const Failure &failure)
{
    if (!failure.api) {
        setErrorMessage(failureSentence(failure));
        return;
    }
    const APIError &error = *failure.api;
    // A refusal to send the session to an address that is not secure is no lack of network: it has a
    // sentence of its own.
    if (error.isNetwork() && !error.isInsecureTransport()) {
        setIsOffline(true);
        return;
    }
    setIsOffline(false);
    // The session's watch reports an expired session; nothing shows it here.
    if (error.isUnauthorized())
        return;
    setErrorMessage(failureSentence(failure));
}

void GroupsModel::stop()
{
    m_tasks.cancelAll();
    // The cancelled operations end without touching the model.
    m_busy.clear();
    m_loads = 0;
    if (m_isLoading) {
        m_isLoading = false;
        Q_EMIT isLoadingChanged();
    }
}

// ----------------------------------------------------------------------------------------------------
// The draft group

GroupEditorModel *GroupsModel::startDraft(const std::function<GroupEditorModel *()> &make)
{
    if (m_draft)
        return m_draft;
    if (!canCreate() || !make)
        return nullptr;
    GroupEditorModel *editor = make();
    if (editor)
        editor->setParent(this);
    setDraft(editor);
    return editor;
}

void GroupsModel::discardDraft()
{
    if (!m_draft)
        return;
    if (const std::optional<KovGroup> saved = m_draft->savedGroup())
        apply(*saved);
    setDraft(nullptr);
}

void GroupsModel::commitDraft(const KovGroup &group)
{
    setDraft(nullptr);
    apply(group);
}

void GroupsModel::setDraft(GroupEditorModel *draft)
{
    if (draft == m_draft)
        return;
    GroupEditorModel *previous = m_draft;
    m_draft = draft;
    Q_EMIT draftChanged();
    // A screen may still show it until it sees the change.
    if (previous) {
        previous->stop();
        previous->deleteLater();
    }
}

void GroupsModel::setLoading(bool loading)
{
    m_loads += loading ? 1 : -1;
    const bool now = m_loads > 0;
    if (!loading && !m_hasLoaded) {
        m_hasLoaded = true;
        Q_EMIT hasLoadedChanged();
    }
    if (now == m_isLoading)
        return;
    m_isLoading = now;
    Q_EMIT isLoadingChanged();
}

// ----------------------------------------------------------------------------------------------------
// State

void GroupsModel::removeGroup(const QString &id)
{
    const std::optional<KovGroup> removed = group(id);
    if (!removed)
        return;
    QList<KovGroup> groups = m_groups;
    groups.removeIf([&id](const KovGroup &listed) { return listed.id == id; });
    setGroups(std::move(groups));
    if (onRemoved)
        onRemoved(*removed);
}

void GroupsModel::setGroups(QList<KovGroup> groups)
{
    sortGroups(groups);
    if (groups == m_groups)
        return;
    m_groups = std::move(groups);
    qint64 total = 0;
    for (const KovGroup &group : m_groups)
        if (!group.isArchived() && group.unread)
            total += group.unread->count;
    const int unreadTotal = static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
    Q_EMIT groupsChanged();
    if (unreadTotal != m_unreadTotal) {
        m_unreadTotal = unreadTotal;
        Q_EMIT unreadTotalChanged();
    }
}

void GroupsModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void GroupsModel::setIsOffline(bool value)
{
    if (m_isOffline == value)
        return;
    m_isOffline = value;
    Q_EMIT isOfflineChanged();
}

} // namespace kov

#include "moc_groupsmodel.cpp"
