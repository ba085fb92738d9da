#include "taskdetailscreen.h"

#include "connections/approvalsmodel.h"
#include "connections/toolpresentation.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationlook.h"
#include "delegation/delegationsmodel.h"
#include "delegation/taskdetailmodel.h"
#include "shell/panelrouter.h"
#include "shell/textlistmodel.h"

#include <QDesktopServices>

namespace kov {

using namespace Qt::StringLiterals;

TaskDetailScreen::TaskDetailScreen(QObject *parent)
    : QObject(parent)
    , m_sources(new EvidenceListModel(this))
    , m_evidence(new EvidenceListModel(this))
    , m_grants(new TaskGrantListModel(this))
    , m_messages(new TaskMessageListModel(this))
    , m_approvalIds(new TextListModel(this))
{}

TaskDetailScreen::~TaskDetailScreen() = default;

TaskDetailModel *TaskDetailScreen::model() const
{
    return m_model;
}

void TaskDetailScreen::open(DelegationFeature *feature, ApprovalsModel *approvals, PanelRouter *panels)
{
    const std::optional<InspectorPanel> shown = panels ? panels->current() : std::nullopt;
    if (!feature || !shown || shown->kind() != InspectorPanel::Kind::Task)
        return;
    TaskDetailModel *detail = feature->delegations()->detail(shown->key());
    if (!detail)
        return;
    show(detail);
    // The task first, then the account's approvals, so the cards show what the task waits for now. The
    // load is this panel's: closing the panel ends it.
    m_tasks.spawn(
        [](QPointer<TaskDetailModel> task, QPointer<ApprovalsModel> approvals, CancelToken cancel) -> QCoro::Task<> {
            if (task)
                co_await task->awaitLoad(cancel);
            if (cancel.isCancelled())
                co_return;
            if (approvals)
                co_await approvals->awaitLoad();
        }(detail, approvals, m_tasks.token()));
}

void TaskDetailScreen::reload()
{
    if (m_model)
        m_tasks.spawn(m_model->awaitLoad(m_tasks.token()));
}

void TaskDetailScreen::show(TaskDetailModel *model)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_model = model;
    m_status.reset();
    if (m_model) {
        if (const std::optional<Delegation> task = m_model->task())
            m_status = task->status.rawValue();
        const auto update = [this] { refresh(); };
        m_connections.append(connect(m_model, &TaskDetailModel::taskChanged, this, [this] {
            noteTask();
            refresh();
        }));
        m_connections.append(connect(m_model, &TaskDetailModel::messagesChanged, this, update));
        m_connections.append(connect(m_model, &TaskDetailModel::fileNamesChanged, this, update));
        m_connections.append(connect(m_model, &TaskDetailModel::isLoadingMessagesChanged, this, update));
        m_connections.append(connect(m_model, &TaskDetailModel::pendingApprovalsChanged, this, update));
    }
    Q_EMIT modelChanged();
    refresh();
}

// A new status (a first task counts) may have brought messages: the newest page is fetched again, unless a
// load runs, which fetches it next anyway.
void TaskDetailScreen::noteTask()
{
    const std::optional<Delegation> task = m_model ? m_model->task() : std::nullopt;
    const std::optional<QString> status = task ? std::optional(task->status.rawValue()) : std::nullopt;
    if (status == m_status)
        return;
    m_status = status;
    if (status && !m_model->isLoading())
        m_model->requestRefreshMessages();
}

void TaskDetailScreen::refresh()
{
    m_card = m_model ? m_model->card() : std::nullopt;
    m_sources->store().replaceAll(m_model ? m_model->sourceRefs() : QList<EvidenceItem>());
    m_evidence->store().replaceAll(m_model ? m_model->evidence() : QList<EvidenceItem>());
    refreshGrants();
    QList<TaskMessageRow> rows;
    if (m_model) {
        const QList<Message> messages = m_model->messages();
        const QString sender = m_model->senderName();
        const QString recipient = m_model->recipientName();
        rows.reserve(messages.size());
        for (const Message &message : messages)
            rows.append({message.id, message.role == MessageRole::user ? sender : recipient, message.content});
    }
    m_messages->store().replaceAll(std::move(rows));
    refreshApprovals();
    Q_EMIT changed();
}

void TaskDetailScreen::refreshGrants()
{
    QList<TaskGrantRow> rows;
    if (m_model) {
        const QList<TaskDetailModel::GrantedFile> files = m_model->grantedFiles();
        for (const TaskDetailModel::GrantedFile &file : files)
            rows.append({u"file:"_s + file.id, u"doc.text"_s, file.name, {}, {}, false});
        const QList<ConnectionResourceGrant> connections = m_model->grantedConnections();
        for (const ConnectionResourceGrant &grant : connections) {
            QStringList operations;
            for (const QString &operation : grant.operations)
                operations.append(ToolNames::displayName(operation));
            // The connection's own name is not shown: the grant is of what the account reaches.
            rows.append({u"connection:"_s + grant.connectionId, u"link"_s, tr("Connected account"),
                         grant.repositories.join(u", "_s), operations.join(u", "_s), false});
        }
        const QList<McpResourceGrant> servers = m_model->grantedMcp();
        for (const McpResourceGrant &grant : servers)
            rows.append({u"mcp:"_s + grant.connectionId,
                         u"server.rack"_s,
                         m_model->mcpServerName(grant.connectionId),
                         {},
                         grant.tools.join(u", "_s),
                         true});
    }
    m_grants->store().replaceAll(std::move(rows));
}

// The task's pending approvals, only while it waits for one.
void TaskDetailScreen::refreshApprovals()
{
    QStringList ids;
    const std::optional<Delegation> task = m_model ? m_model->task() : std::nullopt;
    if (task && task->status == DelegationStatusCase::awaitingApproval) {
        const QList<Approval> pending = m_model->pendingApprovals();
        for (const Approval &approval : pending)
            ids.append(approval.id);
    }
    m_approvalIds->setTexts(ids);
}

QString TaskDetailScreen::symbol() const
{
    return m_card ? DelegationLook::of(m_card->tone).symbol : QString();
}

QString TaskDetailScreen::tone() const
{
    return DelegationLook::of(m_card ? m_card->tone : DelegationTone::unknown).tone;
}

QString TaskDetailScreen::askedBy() const
{
    const QString sender = m_model ? m_model->senderName() : QString();
    return tr("Asked by %1. %1 stays responsible for the final answer.").arg(sender);
}

QString TaskDetailScreen::headerAccessibilityText() const
{
    if (!m_card)
        return {};
    QStringList parts{m_model->recipientName(), m_card->statusText};
    if (m_card->detail)
        parts.append(*m_card->detail);
    parts.append(askedBy());
    return parts.join(u". "_s);
}

QString TaskDetailScreen::objective() const
{
    const std::optional<Delegation> task = m_model ? m_model->task() : std::nullopt;
    return task ? task->brief.objective : QString();
}

QString TaskDetailScreen::requiredOutput() const
{
    const std::optional<Delegation> task = m_model ? m_model->task() : std::nullopt;
    return task ? task->brief.requiredOutput : QString();
}

TaskDetailScreen::Result TaskDetailScreen::result() const
{
    if (!m_model)
        return Result::NoneYet;
    if (m_model->resultSummary())
        return Result::Summary;
    if (m_model->failureReason())
        return Result::Failure;
    const std::optional<Delegation> task = m_model->task();
    if (task && isTerminal(task->status))
        return Result::EndedWithout;
    return Result::NoneYet;
}

QString TaskDetailScreen::conversationFooter() const
{
    return tr("You cannot write here. This conversation is separate from your chat with %1.")
        .arg(m_model ? m_model->recipientName() : QString());
}

bool TaskDetailScreen::showsEmptyConversation() const
{
    return m_model && m_model->messages().isEmpty() && !m_model->isLoadingMessages();
}

QString TaskDetailScreen::olderTitle() const
{
    return m_model && m_model->isLoadingMessages() ? tr("Loading") : tr("Load earlier messages");
}

QUrl TaskDetailScreen::linkTarget(const QString &address)
{
    return EvidenceItem::safeURL(address.trimmed());
}

bool TaskDetailScreen::openLink(const QString &address)
{
    const QUrl url = linkTarget(address);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

} // namespace kov

#include "moc_taskdetailscreen.cpp"
