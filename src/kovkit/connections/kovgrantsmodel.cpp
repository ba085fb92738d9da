#include "connections/kovgrantsmodel.h"

#include "networking/api/connectionsapi.h"
#include "networking/apierror.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace kov {

namespace {

// By code point, so capitals come before small letters whatever the locale.
QStringList sortedNames(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

KovGrantsModel::Draft draftOf(const KovConnectionGrant &grant)
{
    return {true, QSet<QString>(grant.repositories.begin(), grant.repositories.end()),
            QSet<QString>(grant.operations.begin(), grant.operations.end())};
}

// A connection the Kov holds no grant on: off, nothing chosen, every read.
KovGrantsModel::Draft ungrantedDraft()
{
    return {false, {}, KovGrantsModel::defaultOperations()};
}

} // namespace

KovGrantsModel::KovGrantsModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

KovGrantsModel::~KovGrantsModel() = default;

void KovGrantsModel::stop()
{
    m_tasks.cancelAll();
    m_loadingRepositories.clear();
    m_saving.clear();
    setIsLoading(false);
    Q_EMIT changed();
}

QSet<QString> KovGrantsModel::defaultOperations()
{
    return {wireText(GitHubOperation::listRepositories), wireText(GitHubOperation::listIssues),
            wireText(GitHubOperation::getIssue)};
}

QStringList KovGrantsModel::sentOperations(const QSet<QString> &operations, const QList<QString> &saved)
{
    QStringList sent;
    for (const GitHubOperation operation : allGitHubOperations) {
        const QString text = wireText(operation);
        if (operations.contains(text))
            sent.append(text);
    }
    // A newer client or the web may have granted operations this one does not know: they go back as they
    // came, so that saving here never takes them away.
    for (const QString &text : saved)
        if (!enumFromWireText<GitHubOperation>(text) && operations.contains(text) && !sent.contains(text))
            sent.append(text);
    return sent;
}

std::optional<KovConnectionGrant> KovGrantsModel::grant(const QString &connectionId) const
{
    const auto found = m_grants.constFind(connectionId);
    if (found == m_grants.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QList<Repository>> KovGrantsModel::repositories(const QString &connectionId) const
{
    const auto found = m_repositories.constFind(connectionId);
    if (found == m_repositories.constEnd())
        return std::nullopt;
    return *found;
}

void KovGrantsModel::fail(const Failure *failure, const QString &connectionId)
{
    const std::optional<QString> sentence = errorToShow(failure);
    if (!sentence)
        return;
    if (connectionId.isEmpty()) {
        setLoadError(*sentence);
        return;
    }
    m_errors.insert(connectionId, *sentence);
    Q_EMIT changed();
}

// ----------------------------------------------------------------------------------------------------
// Loading

void KovGrantsModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> KovGrantsModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> KovGrantsModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    // Both requests go out before either answer is awaited.
    QCoro::Task<Outcome<QList<Connection>>> connectionsRequest =
        m_account.session->attempt(m_services.api->connections(cancel), cancel);
    QCoro::Task<Outcome<QList<KovConnectionGrant>>> grantsRequest =
        m_account.session->attempt(m_services.api->kovGrants(m_kovId, cancel), cancel);
    const Outcome<QList<Connection>> connections = co_await std::move(connectionsRequest);
    const Outcome<QList<KovConnectionGrant>> grants = co_await std::move(grantsRequest);
    if (connections.isCancelled() || grants.isCancelled())
        co_return;
    if (!connections || !grants) {
        // One error is told: the connections' when they failed.
        fail(!connections ? connections.failure() : grants.failure(), QString());
        setIsLoading(false);
        co_return;
    }

    QList<Connection> sorted = connections.value();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Connection &a, const Connection &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    m_connections = sorted;
    // Grants of connections not listed stay: the service knows better than this list.
    for (const KovConnectionGrant &grant : grants.value())
        m_grants.insert(grant.connectionId, grant);
    m_drafts.clear();
    for (const Connection &connection : std::as_const(m_connections)) {
        const auto saved = m_grants.constFind(connection.id);
        m_drafts.insert(connection.id, saved != m_grants.constEnd() ? draftOf(*saved) : ungrantedDraft());
    }
    setLoadError({});
    Q_EMIT changed();
    setIsLoading(false);
}

void KovGrantsModel::loadRepositories(const QString &connectionId)
{
    m_tasks.spawn(awaitLoadRepositories(connectionId));
}

QCoro::Task<> KovGrantsModel::awaitLoadRepositories(QString connectionId)
{
    return doLoadRepositories(std::move(connectionId), m_tasks.token());
}

QCoro::Task<> KovGrantsModel::doLoadRepositories(QString connectionId, CancelToken cancel)
{
    if (m_loadingRepositories.contains(connectionId))
        co_return;
    m_loadingRepositories.insert(connectionId);
    Q_EMIT changed();
    const Outcome<QList<Repository>> fetched =
        co_await m_account.session->attempt(m_services.api->repositories(connectionId, cancel), cancel);
    if (fetched.isCancelled())
        co_return;
    if (fetched) {
        m_repositories.insert(connectionId, fetched.value());
        m_errors.remove(connectionId);
    } else {
        fail(fetched.failure(), connectionId);
    }
    m_loadingRepositories.remove(connectionId);
    Q_EMIT changed();
}

// ----------------------------------------------------------------------------------------------------
// Drafts

KovGrantsModel::Draft KovGrantsModel::draft(const QString &connectionId) const
{
    const auto found = m_drafts.constFind(connectionId);
    if (found != m_drafts.constEnd())
        return *found;
    return ungrantedDraft();
}

void KovGrantsModel::setDraft(const QString &connectionId, Draft draft)
{
    m_drafts.insert(connectionId, std::move(draft));
    Q_EMIT changed();
}

void KovGrantsModel::setEnabled(const QString &connectionId, bool enabled)
{
    Draft edited = draft(connectionId);
    edited.enabled = enabled;
    setDraft(connectionId, std::move(edited));
}

void KovGrantsModel::toggleRepository(const QString &connectionId, const QString &fullName)
{
    Draft edited = draft(connectionId);
    if (!edited.repositories.remove(fullName))
        edited.repositories.insert(fullName);
    setDraft(connectionId, std::move(edited));
}

void KovGrantsModel::toggleOperation(const QString &connectionId, GitHubOperation operation)
{
    Draft edited = draft(connectionId);
    const QString text = wireText(operation);
    if (!edited.operations.remove(text))
        edited.operations.insert(text);
    setDraft(connectionId, std::move(edited));
}

QList<KovGrantsModel::RepositoryName> KovGrantsModel::repositoryNames(const QString &connectionId) const
{
    QStringList fetched;
    for (const Repository &repository : m_repositories.value(connectionId))
        fetched.append(repository.fullName);
    QStringList others;
    for (const QString &chosen : draft(connectionId).repositories)
        if (!fetched.contains(chosen))
            others.append(chosen);
    QList<RepositoryName> names;
    for (const QString &name : sortedNames(fetched))
        names.append({name, true});
    for (const QString &name : sortedNames(others))
        names.append({name, false});
    return names;
}

bool KovGrantsModel::hasChanges(const QString &connectionId) const
{
    const Draft edited = draft(connectionId);
    const auto saved = m_grants.constFind(connectionId);
    if (saved == m_grants.constEnd())
        return edited.enabled;
    return edited != draftOf(*saved);
}

std::optional<QString> KovGrantsModel::validationMessage(const QString &connectionId) const
{
    const Draft edited = draft(connectionId);
    if (!edited.enabled)
        return std::nullopt;
    const auto connection = std::find_if(m_connections.begin(), m_connections.end(),
                                         [&connectionId](const Connection &c) { return c.id == connectionId; });
    if (connection != m_connections.end() && !connection->isConnected())
        return QCoreApplication::translate("KovGrantsModel", "Reconnect this account before the Kov can use it.");
    if (edited.repositories.isEmpty())
        return QCoreApplication::translate("KovGrantsModel",
                                           "Choose at least one repository. The Kov can use only the ones you choose.");
    // Operations this client does not know are kept, but the user sees only the known ones: with all of
    // those off the grant would look empty.
    const bool anyKnown = std::any_of(edited.operations.begin(), edited.operations.end(), [](const QString &text) {
        return enumFromWireText<GitHubOperation>(text).has_value();
    });
    if (!anyKnown)
        return QCoreApplication::translate("KovGrantsModel", "Choose at least one operation.");
    return std::nullopt;
}

bool KovGrantsModel::canSave(const QString &connectionId) const
{
    return !m_saving.contains(connectionId) && hasChanges(connectionId) && !validationMessage(connectionId);
}

// ----------------------------------------------------------------------------------------------------
// Saving and removing

void KovGrantsModel::save(const QString &connectionId)
{
    m_tasks.spawn(awaitSave(connectionId));
}

QCoro::Task<bool> KovGrantsModel::awaitSave(QString connectionId)
{
    return doSave(std::move(connectionId), m_tasks.token());
}

QCoro::Task<bool> KovGrantsModel::doSave(QString connectionId, CancelToken cancel)
{
    if (!canSave(connectionId))
        co_return false;
    const Draft edited = draft(connectionId);
    m_saving.insert(connectionId);
    m_errors.remove(connectionId);
    Q_EMIT changed();

    if (!edited.enabled) {
        const Outcome<void> removed = co_await removeOnService(connectionId, cancel);
        if (removed.isCancelled())
            co_return false;
        if (!removed)
            fail(removed.failure(), connectionId);
        m_saving.remove(connectionId);
        Q_EMIT changed();
        co_return removed.succeeded();
    }

    const QList<QString> saved = m_grants.value(connectionId).operations;
    const Outcome<KovConnectionGrant> stored = co_await m_account.session->attempt(
        m_services.api->setGrant(m_kovId, connectionId, sortedNames(edited.repositories.values()),
                                 sentOperations(edited.operations, saved), cancel),
        cancel);
    if (stored.isCancelled())
        co_return false;
    if (stored) {
        m_grants.insert(connectionId, stored.value());
        m_drafts.insert(connectionId, draftOf(stored.value()));
    } else {
        fail(stored.failure(), connectionId);
    }
    m_saving.remove(connectionId);
    Q_EMIT changed();
    co_return stored.succeeded();
}

void KovGrantsModel::removeGrant(const QString &connectionId)
{
    m_tasks.spawn(awaitRemoveGrant(connectionId));
}

QCoro::Task<bool> KovGrantsModel::awaitRemoveGrant(QString connectionId)
{
    return doRemoveGrant(std::move(connectionId), m_tasks.token());
}

QCoro::Task<bool> KovGrantsModel::doRemoveGrant(QString connectionId, CancelToken cancel)
{
    if (!m_grants.contains(connectionId) || m_saving.contains(connectionId))
        co_return false;
    m_saving.insert(connectionId);
    m_errors.remove(connectionId);
    Q_EMIT changed();
    const Outcome<void> removed = co_await removeOnService(connectionId, cancel);
    if (removed.isCancelled())
        co_return false;
    if (!removed)
        fail(removed.failure(), connectionId);
    m_saving.remove(connectionId);
    Q_EMIT changed();
    co_return removed.succeeded();
}

QCoro::Task<Outcome<void>> KovGrantsModel::removeOnService(QString connectionId, CancelToken cancel)
{
    const Outcome<void> removed =
        co_await m_account.session->attempt(m_services.api->removeGrant(m_kovId, connectionId, cancel), cancel);
    if (removed.isCancelled())
        co_return removed;
    const APIError *error = removed.apiError();
    const bool gone = removed.succeeded() ||
                      (error && error->kind() == APIError::Kind::server && error->code() == APIErrorCode::notFound);
    if (!gone)
        co_return removed;
    m_grants.remove(connectionId);
    m_drafts.insert(connectionId, ungrantedDraft());
    co_return Outcome<void>(std::monostate{});
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void KovGrantsModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void KovGrantsModel::setLoadError(const QString &text)
{
    if (m_loadError == text)
        return;
    m_loadError = text;
    Q_EMIT loadErrorChanged();
}

} // namespace kov

#include "moc_kovgrantsmodel.cpp"
