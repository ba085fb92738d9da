#include "delegation/taskdetailmodel.h"

#include "account/sessioncall.h"
#include "delegation/delegationtexts.h"
#include "networking/api/delegationapi.h"
#include "networking/api/filesapi.h"
#include "networking/outcome.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace kov {

TaskDetailModel::TaskDetailModel(AccountContext context, Services services, QString taskId,
                                 std::optional<Delegation> initial, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_taskId(std::move(taskId))
    , m_task(std::move(initial))
{
    // A new copy of the task may come from another run or conversation.
    connect(this, &TaskDetailModel::taskChanged, this, &TaskDetailModel::pendingApprovalsChanged);
}

TaskDetailModel::~TaskDetailModel() = default;

bool TaskDetailModel::apply(const Delegation &task)
{
    if (task.id != m_taskId)
        return false;
    const std::optional<DelegationStatus> before =
        m_task ? std::optional(m_task->status) : std::optional<DelegationStatus>();
    adopt(task);
    return !before || *before != m_task->status;
}

bool TaskDetailModel::adopt(const Delegation &task)
{
    if (m_task && (*m_task == task || !task.isNewerOrEqual(*m_task)))
        return false;
    m_task = task;
    Q_EMIT taskChanged();
    return true;
}

QCoro::Task<> TaskDetailModel::awaitLoad()
{
    return doLoad(m_scope.token());
}

QCoro::Task<> TaskDetailModel::awaitLoad(CancelToken caller)
{
    const CancelToken owner = m_scope.token();
    CancelSource either;
    const CancelRegistration ownerEnds = owner.onCancel([either]() mutable { either.cancel(); });
    const CancelRegistration callerEnds = caller.onCancel([either]() mutable { either.cancel(); });
    co_await doLoad(either.token());
    // Ended by the caller alone: the model lives on, and must not stay loading.
    if (either.isCancelled() && !owner.isCancelled()) {
        setIsLoading(false);
        setIsLoadingMessages(false);
    }
}

void TaskDetailModel::reload()
{
    m_scope.spawn(doLoad(m_scope.token()));
}

QCoro::Task<> TaskDetailModel::awaitRefreshMessages()
{
    return doRefreshMessages(m_scope.token());
}

void TaskDetailModel::requestRefreshMessages()
{
    m_scope.spawn(doRefreshMessages(m_scope.token()));
}

QCoro::Task<> TaskDetailModel::awaitLoadOlderMessages()
{
    return doLoadOlder(m_scope.token());
}

void TaskDetailModel::requestOlderMessages()
{
    m_scope.spawn(doLoadOlder(m_scope.token()));
}

QCoro::Task<> TaskDetailModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    const auto api = m_services.api;
    const Outcome<Delegation> fetched =
        co_await m_account.session->attempt(sessionCall(api->task(m_taskId, cancel)), cancel);
    if (fetched.isCancelled())
        co_return;
    if (fetched) {
        // A fetched copy older than a live update already held is dropped.
        adopt(fetched.value());
        setErrorMessage({});
    } else if (const std::optional<QString> text = errorToShow(fetched)) {
        setErrorMessage(*text);
    }
    co_await loadFileNames(cancel);
    if (cancel.isCancelled())
        co_return;
    co_await doRefreshMessages(cancel);
    if (cancel.isCancelled())
        co_return;
    setIsLoading(false);
}

QCoro::Task<> TaskDetailModel::loadFileNames(CancelToken cancel)
{
    if (!m_task || !m_services.files)
        co_return;
    // Granted files and returned ones; the brief's references are not fetched.
    QStringList ids = m_task->resourceGrants.fileIds;
    if (m_task->result) {
        for (const TaskReference &reference : m_task->result->evidence) {
            if (reference.kind == SourceRefKind(SourceRefKindCase::file))
                ids.append(reference.ref);
        }
    }
    ids.removeDuplicates();
    ids.sort();
    const auto files = m_services.files;
    for (const QString &id : std::as_const(ids)) {
        if (m_fileNames.contains(id))
            continue;
        // Quiet: a name that cannot be fetched leaves the id showing, and the next load tries again.
        const Outcome<File> file = co_await attempt(files->file(id, cancel), cancel);
        if (file.isCancelled())
            co_return;
        if (file) {
            m_fileNames.insert(id, file->originalName);
            Q_EMIT fileNamesChanged();
            Q_EMIT taskChanged(); // the granted files and evidence read the name now
        }
    }
}

QCoro::Task<> TaskDetailModel::doRefreshMessages(CancelToken cancel)
{
    setIsLoadingMessages(true);
    const auto api = m_services.api;
    const Outcome<MessagesPage> page =
        co_await m_account.session->attempt(sessionCall(api->taskMessages(m_taskId, std::nullopt, cancel)), cancel);
    if (page.isCancelled())
        co_return;
    if (page) {
        merge(page->messages);
        // When older pages were loaded, the flag they left stands.
        if (page->messages.size() >= m_messages.size())
            setHasMoreMessages(page->hasMore);
        setMessagesError({});
    } else if (const std::optional<QString> text = errorToShow(page)) {
        setMessagesError(*text);
    }
    setIsLoadingMessages(false);
}

QCoro::Task<> TaskDetailModel::doLoadOlder(CancelToken cancel)
{
    if (!m_hasMoreMessages || m_isLoadingMessages || m_messages.isEmpty())
        co_return;
    setIsLoadingMessages(true);
    const auto api = m_services.api;
    const Outcome<MessagesPage> page = co_await m_account.session->attempt(
        sessionCall(api->taskMessages(m_taskId, m_messages.first().sequence, cancel)), cancel);
    if (page.isCancelled())
        co_return;
    if (page) {
        merge(page->messages);
        setHasMoreMessages(page->hasMore);
    } else if (const std::optional<QString> text = errorToShow(page)) {
        setMessagesError(*text);
    }
    setIsLoadingMessages(false);
}

void TaskDetailModel::merge(const QList<Message> &incoming)
{
    QHash<QString, Message> byId;
    for (const Message &held : std::as_const(m_messages))
        byId.insert(held.id, held);
    for (const Message &message : incoming)
        byId.insert(message.id, message);
    QList<Message> merged = byId.values();
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Message &a, const Message &b) { return a.sequence < b.sequence; });
    if (merged == m_messages)
        return;
    m_messages = std::move(merged);
    Q_EMIT messagesChanged();
}

QString TaskDetailModel::recipientName() const
{
    const std::optional<QString> name = m_task ? m_account.queries.nameOfKov(m_task->recipientKovId) : std::nullopt;
    return name ? *name : tr("The Kov");
}

QString TaskDetailModel::senderName() const
{
    const std::optional<QString> name = m_task ? m_account.queries.nameOfKov(m_task->senderKovId) : std::nullopt;
    return name ? *name : tr("The primary Kov");
}

QString TaskDetailModel::statusText() const
{
    return m_task ? label(m_task->status) : QString();
}

std::optional<DelegationCard> TaskDetailModel::card() const
{
    if (!m_task)
        return std::nullopt;
    const QString recipient = recipientName();
    const DelegationRef ref{m_task->id, m_task->recipientKovId, recipient, m_task->brief.objective, m_task->status};
    return DelegationCard::make(ref, m_task, recipient, senderName());
}

std::optional<QString> TaskDetailModel::budgetText() const
{
    if (!m_task)
        return std::nullopt;
    const QLocale locale;
    QStringList parts;
    if (m_task->budget.maxTokens)
        parts.append(tr("Budget: up to %1 tokens.").arg(locale.toString(*m_task->budget.maxTokens)));
    if (m_task->remainingBudget)
        parts.append(tr("%1 tokens left.").arg(locale.toString(*m_task->remainingBudget)));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u' ');
}

std::optional<QString> TaskDetailModel::deadlineText() const
{
    if (!m_task || !m_task->brief.deadline)
        return std::nullopt;
    // Day, short month, hour and minute in the user's zone; a 12-hour clock where the locale uses one.
    const QLocale locale;
    const bool twelveHour = locale.timeFormat(QLocale::ShortFormat).contains(u'a', Qt::CaseInsensitive);
    const QString pattern = twelveHour ? QStringLiteral("MMM d, h:mm AP") : QStringLiteral("d MMM, HH:mm");
    return tr("Deadline: %1").arg(locale.toString(m_task->brief.deadline->toLocalTime(), pattern));
}

QList<TaskDetailModel::GrantedFile> TaskDetailModel::grantedFiles() const
{
    QList<GrantedFile> files;
    if (!m_task)
        return files;
    for (const QString &id : m_task->resourceGrants.fileIds)
        files.append(GrantedFile{id, m_fileNames.value(id, id)});
    return files;
}

QList<ConnectionResourceGrant> TaskDetailModel::grantedConnections() const
{
    return m_task ? m_task->resourceGrants.connections : QList<ConnectionResourceGrant>();
}

QList<McpResourceGrant> TaskDetailModel::grantedMcp() const
{
    return m_task ? m_task->resourceGrants.mcp : QList<McpResourceGrant>();
}

QString TaskDetailModel::mcpServerName(const QString &connectionId) const
{
    const std::optional<QString> name =
        m_services.mcpServerName ? m_services.mcpServerName(connectionId) : std::nullopt;
    return name && !name->isEmpty() ? *name : tr("MCP server");
}

bool TaskDetailModel::hasNoGrants() const
{
    return !m_task || m_task->resourceGrants.isEmpty();
}

QList<EvidenceItem> TaskDetailModel::sourceRefs() const
{
    QList<EvidenceItem> items;
    if (!m_task)
        return items;
    for (const TaskReference &reference : m_task->brief.sourceRefs) {
        const auto name = m_fileNames.constFind(reference.ref);
        items.append(EvidenceItem::make(reference, name == m_fileNames.cend() ? std::nullopt : std::optional(*name)));
    }
    return items;
}

QList<EvidenceItem> TaskDetailModel::evidence() const
{
    QList<EvidenceItem> items;
    if (!m_task || !m_task->result)
        return items;
    for (const TaskReference &reference : m_task->result->evidence) {
        const auto name = m_fileNames.constFind(reference.ref);
        items.append(EvidenceItem::make(reference, name == m_fileNames.cend() ? std::nullopt : std::optional(*name)));
    }
    return items;
}

std::optional<QString> TaskDetailModel::resultSummary() const
{
    if (!m_task || !m_task->result || m_task->result->summary.isEmpty())
        return std::nullopt;
    return m_task->result->summary;
}

bool TaskDetailModel::isResultPartial() const
{
    return m_task && m_task->result && m_task->result->partial;
}

std::optional<QString> TaskDetailModel::failureReason() const
{
    return m_task ? DelegationFailureText::reason(m_task->error) : std::nullopt;
}

QList<Approval> TaskDetailModel::pendingApprovals() const
{
    if (!m_task || !m_services.pendingApprovals)
        return {};
    return m_services.pendingApprovals(*m_task);
}

void TaskDetailModel::noteApprovalsChanged()
{
    Q_EMIT pendingApprovalsChanged();
}

void TaskDetailModel::stop()
{
    m_scope.cancelAll();
    setIsLoading(false);
    setIsLoadingMessages(false);
}

void TaskDetailModel::setHasMoreMessages(bool value)
{
    if (m_hasMoreMessages == value)
        return;
    m_hasMoreMessages = value;
    Q_EMIT messagesChanged();
}

void TaskDetailModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void TaskDetailModel::setIsLoadingMessages(bool value)
{
    if (m_isLoadingMessages == value)
        return;
    m_isLoadingMessages = value;
    Q_EMIT isLoadingMessagesChanged();
}

void TaskDetailModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void TaskDetailModel::setMessagesError(const QString &text)
{
    if (m_messagesError == text)
        return;
    m_messagesError = text;
    Q_EMIT messagesErrorChanged();
}

} // namespace kov

#include "moc_taskdetailmodel.cpp"
