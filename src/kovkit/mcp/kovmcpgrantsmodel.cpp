#include "mcp/kovmcpgrantsmodel.h"

#include "networking/api/mcpapi.h"
#include "networking/apierror.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QList<McpConnection> byCreation(QList<McpConnection> connections)
{
    std::stable_sort(connections.begin(), connections.end(), [](const McpConnection &a, const McpConnection &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    return connections;
}

QHash<QString, KovMcpGrant> grantsByConnection(const QList<KovMcpGrant> &grants)
{
    QHash<QString, KovMcpGrant> index;
    for (const KovMcpGrant &grant : grants)
        index.insert(grant.connectionId, grant); // a later grant for the same server wins
    return index;
}

QString reconnectFirstText()
{
    return QCoreApplication::translate("KovMcpGrantsModel", "Reconnect this server before the Kov can use it.");
}

bool isServerCode(const APIError *error, APIErrorCode code)
{
    return error && error->kind() == APIError::Kind::server && error->code() == code;
}

} // namespace

// ----------------------------------------------------------------------------------------------------
// Tool rows

std::optional<QString> KovMcpGrantsModel::ToolRow::readOnlyNote() const
{
    return isReadOnly ? std::optional(readOnlyText()) : std::nullopt;
}

std::optional<QString> KovMcpGrantsModel::ToolRow::destructiveWarning() const
{
    return isDestructive ? std::optional(destructiveText()) : std::nullopt;
}

std::optional<QString> KovMcpGrantsModel::ToolRow::pausedNote() const
{
    return isPaused ? std::optional(pausedText()) : std::nullopt;
}

QString KovMcpGrantsModel::ToolRow::readOnlyText()
{
    return QCoreApplication::translate("KovMcpGrantsModel", "The server says this tool only reads.");
}

QString KovMcpGrantsModel::ToolRow::destructiveText()
{
    return QCoreApplication::translate(
        "KovMcpGrantsModel",
        "The server says this tool can change or delete data. Keep it on Ask every time unless you are sure.");
}

QString KovMcpGrantsModel::ToolRow::pausedText()
{
    return QCoreApplication::translate("KovMcpGrantsModel", "Changed by the server — review and save again");
}

// ----------------------------------------------------------------------------------------------------

KovMcpGrantsModel::KovMcpGrantsModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

KovMcpGrantsModel::KovMcpGrantsModel(QString kovId, Services services, QList<McpConnection> connections,
                                     QList<KovMcpGrant> grants, QObject *parent)
    : KovMcpGrantsModel(AccountContext{}, std::move(services), std::move(kovId), parent)
{
    m_connections = std::move(connections);
    m_grants = grantsByConnection(grants);
    for (const McpConnection &connection : std::as_const(m_connections)) {
        const auto grant = m_grants.constFind(connection.id);
        m_drafts.insert(connection.id,
                        draftFor(grant == m_grants.cend() ? std::nullopt : std::optional(*grant), connection.tools));
    }
    m_hasLoaded = true;
}

KovMcpGrantsModel::~KovMcpGrantsModel() = default;

void KovMcpGrantsModel::stop()
{
    m_tasks.cancelAll();
    if (!m_saving.isEmpty()) {
        m_saving.clear();
        Q_EMIT contentChanged();
    }
    setIsLoading(false);
}

McpToolMode KovMcpGrantsModel::defaultMode(const McpTool &tool)
{
    const bool readOnly = tool.annotations.readOnlyHint.value_or(false);
    const bool destructive = tool.annotations.destructiveHint.value_or(false);
    return readOnly && !destructive ? McpToolMode::runWithoutAsking : McpToolMode::ask;
}

KovMcpGrantsModel::Draft KovMcpGrantsModel::draftFor(const std::optional<KovMcpGrant> &grant,
                                                     const std::optional<QList<McpTool>> &available)
{
    Draft draft;
    if (!grant)
        return draft;
    draft.enabled = true;
    QSet<QString> offered;
    if (available)
        for (const McpTool &tool : *available)
            offered.insert(tool.name);
    for (const KovMcpGrantTool &tool : grant->tools) {
        if (available && !offered.contains(tool.name))
            continue;
        draft.tools.insert(tool.name, tool.mode == McpToolMode::runWithoutAsking ? McpToolMode::runWithoutAsking
                                                                                 : McpToolMode::ask);
    }
    return draft;
}

const McpConnection *KovMcpGrantsModel::find(const QString &id) const
{
    const auto found = std::find_if(m_connections.cbegin(), m_connections.cend(),
                                    [&id](const McpConnection &connection) { return connection.id == id; });
    return found == m_connections.cend() ? nullptr : &*found;
}

std::optional<QList<McpTool>> KovMcpGrantsModel::toolsOf(const QString &connectionId) const
{
    const McpConnection *connection = find(connectionId);
    return connection ? connection->tools : std::nullopt;
}

// ----------------------------------------------------------------------------------------------------
// Reading

int KovMcpGrantsModel::chosenCount() const
{
    int count = 0;
    for (const Draft &draft : m_drafts)
        if (draft.enabled)
            count += int(draft.tools.size());
    return count;
}

QString KovMcpGrantsModel::counterText() const
{
    return QCoreApplication::translate("KovMcpGrantsModel", "%1 of %2 tools chosen")
        .arg(chosenCount())
        .arg(McpLimits::toolsPerKov);
}

QSet<QString> KovMcpGrantsModel::pausedNames(const QString &connectionId) const
{
    QSet<QString> names;
    const auto grant = m_grants.constFind(connectionId);
    if (grant != m_grants.cend()) {
        QSet<QString> granted;
        for (const KovMcpGrantTool &tool : grant->tools) {
            granted.insert(tool.name);
            if (tool.paused)
                names.insert(tool.name);
        }
        if (const std::optional<QList<McpTool>> tools = toolsOf(connectionId))
            for (const McpTool &tool : *tools)
                if (tool.changedSinceGrant && granted.contains(tool.name))
                    names.insert(tool.name);
    }
    const Draft chosen = draft(connectionId);
    names.removeIf([&chosen](const QString &name) { return !chosen.tools.contains(name); });
    return names;
}

QList<KovMcpGrantsModel::ToolRow> KovMcpGrantsModel::rows(const QString &connectionId) const
{
    QList<ToolRow> list;
    const McpConnection *connection = find(connectionId);
    if (!connection || !connection->tools)
        return list;
    const Draft chosen = draft(connectionId);
    const QSet<QString> paused = pausedNames(connectionId);
    for (const McpTool &tool : *connection->tools) {
        ToolRow row;
        row.name = tool.name;
        row.title = tool.displayTitle();
        if (tool.description && !tool.description->isEmpty())
            row.description = tool.description;
        row.isSelected = chosen.tools.contains(tool.name);
        row.mode = row.isSelected ? chosen.tools.value(tool.name) : defaultMode(tool);
        row.isPaused = paused.contains(tool.name);
        row.isReadOnly = tool.annotations.readOnlyHint.value_or(false);
        row.isDestructive = tool.annotations.destructiveHint.value_or(false);
        list.append(row);
    }
    return list;
}

bool KovMcpGrantsModel::hasChanges(const QString &connectionId) const
{
    const Draft current = draft(connectionId);
    const auto grant = m_grants.constFind(connectionId);
    if (grant == m_grants.cend())
        return current.enabled;
    if (!current.enabled)
        return true; // saving removes the grant
    if (!pausedNames(connectionId).isEmpty())
        return true; // the grant must be saved again
    return current.tools != draftFor(*grant, toolsOf(connectionId)).tools;
}

std::optional<QString> KovMcpGrantsModel::validationMessage(const QString &connectionId) const
{
    const Draft current = draft(connectionId);
    if (!current.enabled)
        return std::nullopt;
    if (const McpConnection *connection = find(connectionId); connection && !connection->isConnected())
        return reconnectFirstText();
    if (current.tools.isEmpty())
        return QCoreApplication::translate("KovMcpGrantsModel", "Choose at least one tool.");
    if (isOverLimit())
        return QCoreApplication::translate("KovMcpGrantsModel", "A Kov can use at most %1 MCP tools. Turn some off.")
            .arg(McpLimits::toolsPerKov);
    return std::nullopt;
}

bool KovMcpGrantsModel::canSave(const QString &connectionId) const
{
    return !m_saving.contains(connectionId) && hasChanges(connectionId) && !validationMessage(connectionId);
}

QList<McpGrantToolRequest> KovMcpGrantsModel::requestTools(const QString &connectionId) const
{
    QList<McpGrantToolRequest> list;
    const Draft current = draft(connectionId);
    // A QMap walks its keys in ascending order already.
    for (auto it = current.tools.cbegin(); it != current.tools.cend(); ++it)
        list.append(
            {it.key(), it.value() == McpToolMode::runWithoutAsking ? McpToolMode::runWithoutAsking : McpToolMode::ask});
    return list;
}

// ----------------------------------------------------------------------------------------------------
// Editing

void KovMcpGrantsModel::setEnabled(const QString &connectionId, bool enabled)
{
    Draft changed = draft(connectionId);
    changed.enabled = enabled;
    setDraft(connectionId, changed);
    setLimitMessage({});
}

bool KovMcpGrantsModel::toggleTool(const QString &connectionId, const QString &toolName)
{
    Draft changed = draft(connectionId);
    if (changed.tools.remove(toolName) > 0) {
        setDraft(connectionId, changed);
        setLimitMessage({});
        return true;
    }
    if (chosenCount() >= McpLimits::toolsPerKov) {
        setLimitMessage(QCoreApplication::translate("KovMcpGrantsModel",
                                                    "A Kov can use at most %1 MCP tools. Turn another tool off first.")
                            .arg(McpLimits::toolsPerKov));
        return false;
    }
    McpToolMode mode = McpToolMode::ask;
    if (const std::optional<QList<McpTool>> tools = toolsOf(connectionId)) {
        const auto tool = std::find_if(tools->cbegin(), tools->cend(),
                                       [&toolName](const McpTool &entry) { return entry.name == toolName; });
        if (tool != tools->cend())
            mode = defaultMode(*tool);
    }
    changed.tools.insert(toolName, mode);
    setDraft(connectionId, changed);
    setLimitMessage({});
    return true;
}

void KovMcpGrantsModel::setMode(const QString &connectionId, const QString &toolName, McpToolMode mode)
{
    Draft changed = draft(connectionId);
    if (!changed.tools.contains(toolName))
        return;
    changed.tools.insert(toolName,
                         mode == McpToolMode::runWithoutAsking ? McpToolMode::runWithoutAsking : McpToolMode::ask);
    setDraft(connectionId, changed);
}

void KovMcpGrantsModel::apply(const McpConnection &connection)
{
    const auto held = std::find_if(m_connections.begin(), m_connections.end(),
                                   [&connection](const McpConnection &entry) { return entry.id == connection.id; });
    if (held == m_connections.end() || connection.updatedAt < held->updatedAt)
        return;
    McpConnection taken = connection;
    if (!taken.tools)
        taken.tools = held->tools;
    if (*held == taken)
        return;
    *held = std::move(taken);
    Q_EMIT contentChanged();
}

// ----------------------------------------------------------------------------------------------------
// Requests

void KovMcpGrantsModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> KovMcpGrantsModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> KovMcpGrantsModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    const auto session = m_account.session;
    const auto api = m_services.api;
    // The grants request can be called off on its own when the connections fail.
    CancelSource grantsSource;
    CancelRegistration forward = cancel.onCancel([grantsSource]() mutable { grantsSource.cancel(); });
    const CancelToken grantsToken = grantsSource.token();
    QCoro::Task<Outcome<QList<McpConnection>>> connectionsCall = session->attempt(api->mcpConnections(cancel), cancel);
    QCoro::Task<Outcome<QList<KovMcpGrant>>> grantsCall =
        session->attempt(api->kovMcpGrants(m_kovId, grantsToken), grantsToken);
    const Outcome<QList<McpConnection>> listed = co_await std::move(connectionsCall);
    if (!listed)
        grantsSource.cancel();
    const Outcome<QList<KovMcpGrant>> granted = co_await std::move(grantsCall);
    forward.reset();
    if (cancel.isCancelled())
        co_return;
    if (!listed || !granted) {
        handle(listed ? granted.failure() : listed.failure(), std::nullopt);
        setIsLoading(false);
        setHasLoaded(true);
        co_return;
    }

    const QHash<QString, KovMcpGrant> grants = grantsByConnection(granted.value());
    QList<McpConnection> kept;
    for (const McpConnection &connection : listed.value())
        if (connection.isConnected() || grants.contains(connection.id))
            kept.append(connection);
    kept = byCreation(std::move(kept));

    // Each shown server again, all at once, for its tool list; a failed one keeps the list's copy.
    std::vector<QCoro::Task<Outcome<McpConnection>>> fetches;
    for (const McpConnection &connection : std::as_const(kept))
        fetches.push_back(session->attempt(api->mcpConnection(connection.id, cancel), cancel));
    QHash<QString, McpConnection> fetched;
    for (QCoro::Task<Outcome<McpConnection>> &fetch : fetches) {
        const Outcome<McpConnection> one = co_await std::move(fetch);
        if (one)
            fetched.insert(one->id, one.value());
    }
    if (cancel.isCancelled())
        co_return;

    // One step, so no screen draws the new list with old drafts.
    for (McpConnection &connection : kept)
        if (const auto copy = fetched.constFind(connection.id); copy != fetched.cend())
            connection = *copy;
    m_connections = kept;
    m_grants = grants;
    m_drafts.clear();
    for (const McpConnection &connection : std::as_const(m_connections)) {
        const auto grant = m_grants.constFind(connection.id);
        m_drafts.insert(connection.id,
                        draftFor(grant == m_grants.cend() ? std::nullopt : std::optional(*grant), connection.tools));
    }
    Q_EMIT contentChanged();
    setLoadError({});
    setIsLoading(false);
    setHasLoaded(true);
}

void KovMcpGrantsModel::save(const QString &connectionId)
{
    m_tasks.spawn(awaitSave(connectionId));
}

QCoro::Task<bool> KovMcpGrantsModel::awaitSave(QString connectionId)
{
    return doSave(std::move(connectionId), m_tasks.token());
}

QCoro::Task<bool> KovMcpGrantsModel::doSave(QString connectionId, CancelToken cancel)
{
    if (!canSave(connectionId))
        co_return false;
    const Draft sending = draft(connectionId);
    setSaving(connectionId, true);
    setError(connectionId, std::nullopt);

    if (!sending.enabled) {
        const Outcome<void> removed = co_await removeOnServer(connectionId, cancel);
        if (removed.isCancelled())
            co_return false;
        if (removed)
            setLimitMessage({});
        else
            handle(removed.failure(), connectionId);
        setSaving(connectionId, false);
        co_return removed.succeeded();
    }

    const Outcome<KovMcpGrant> saved = co_await m_account.session->attempt(
        m_services.api->setKovMcpGrant(m_kovId, connectionId, requestTools(connectionId), cancel), cancel);
    if (saved.isCancelled())
        co_return false;
    if (!saved) {
        handle(saved.failure(), connectionId);
        setSaving(connectionId, false);
        co_return false;
    }
    const KovMcpGrant &grant = saved.value();
    m_grants.insert(connectionId, grant);
    markReviewed(connectionId, grant.tools);
    m_drafts.insert(connectionId, draftFor(grant, toolsOf(connectionId)));
    Q_EMIT contentChanged();
    setLimitMessage({});
    setSaving(connectionId, false);
    co_return true;
}

void KovMcpGrantsModel::removeGrant(const QString &connectionId)
{
    m_tasks.spawn(awaitRemoveGrant(connectionId));
}

QCoro::Task<bool> KovMcpGrantsModel::awaitRemoveGrant(QString connectionId)
{
    return doRemoveGrant(std::move(connectionId), m_tasks.token());
}

QCoro::Task<bool> KovMcpGrantsModel::doRemoveGrant(QString connectionId, CancelToken cancel)
{
    if (!m_grants.contains(connectionId) || m_saving.contains(connectionId))
        co_return false;
    setSaving(connectionId, true);
    setError(connectionId, std::nullopt);
    const Outcome<void> removed = co_await removeOnServer(connectionId, cancel);
    if (removed.isCancelled())
        co_return false;
    if (!removed)
        handle(removed.failure(), connectionId);
    setSaving(connectionId, false);
    co_return removed.succeeded();
}

QCoro::Task<Outcome<void>> KovMcpGrantsModel::removeOnServer(QString connectionId, CancelToken cancel)
{
    Outcome<void> removed =
        co_await m_account.session->attempt(m_services.api->removeKovMcpGrant(m_kovId, connectionId, cancel), cancel);
    if (removed.isCancelled())
        co_return removed;
    if (!removed && !isServerCode(removed.apiError(), APIErrorCode::notFound))
        co_return removed;
    m_grants.remove(connectionId);
    m_drafts.insert(connectionId, Draft{});
    Q_EMIT contentChanged();
    co_return Outcome<void>(std::monostate{});
}

void KovMcpGrantsModel::handle(const Failure *failure, const std::optional<QString> &connectionId)
{
    if (!connectionId) {
        if (const std::optional<QString> text = errorToShow(failure))
            setLoadError(*text);
        return;
    }
    const std::optional<QString> text = errorToShow(failure, [](const APIError &error) {
        if (isServerCode(&error, APIErrorCode::conflict))
            return reconnectFirstText();
        if (isServerCode(&error, APIErrorCode::notFound))
            return QCoreApplication::translate("KovMcpGrantsModel", "This server was disconnected. Reload the list.");
        return error.userMessage();
    });
    if (text)
        setError(*connectionId, *text);
}

void KovMcpGrantsModel::markReviewed(const QString &connectionId, const QList<KovMcpGrantTool> &tools)
{
    const auto held = std::find_if(m_connections.begin(), m_connections.end(),
                                   [&connectionId](const McpConnection &entry) { return entry.id == connectionId; });
    if (held == m_connections.end() || !held->tools)
        return;
    QSet<QString> names;
    for (const KovMcpGrantTool &tool : tools)
        names.insert(tool.name);
    for (McpTool &tool : *held->tools)
        if (names.contains(tool.name))
            tool.changedSinceGrant = false;
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void KovMcpGrantsModel::setDraft(const QString &connectionId, const Draft &draft)
{
    const auto held = m_drafts.constFind(connectionId);
    if (held != m_drafts.cend() && *held == draft)
        return;
    m_drafts.insert(connectionId, draft);
    Q_EMIT contentChanged();
}

void KovMcpGrantsModel::setSaving(const QString &connectionId, bool saving)
{
    if (m_saving.contains(connectionId) == saving)
        return;
    if (saving)
        m_saving.insert(connectionId);
    else
        m_saving.remove(connectionId);
    Q_EMIT contentChanged();
}

void KovMcpGrantsModel::setError(const QString &connectionId, const std::optional<QString> &text)
{
    if (!text) {
        if (m_errors.remove(connectionId) > 0)
            Q_EMIT contentChanged();
        return;
    }
    if (m_errors.value(connectionId) == *text && m_errors.contains(connectionId))
        return;
    m_errors.insert(connectionId, *text);
    Q_EMIT contentChanged();
}

void KovMcpGrantsModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void KovMcpGrantsModel::setHasLoaded(bool value)
{
    if (m_hasLoaded == value)
        return;
    m_hasLoaded = value;
    Q_EMIT hasLoadedChanged();
}

void KovMcpGrantsModel::setLoadError(const QString &text)
{
    if (m_loadError == text)
        return;
    m_loadError = text;
    Q_EMIT loadErrorChanged();
}

void KovMcpGrantsModel::setLimitMessage(const QString &text)
{
    if (m_limitMessage == text)
        return;
    m_limitMessage = text;
    Q_EMIT limitMessageChanged();
}

} // namespace kov

#include "moc_kovmcpgrantsmodel.cpp"
