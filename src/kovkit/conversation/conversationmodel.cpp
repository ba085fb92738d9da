#include "conversation/conversationmodel.h"

#include "account/sessionwatch.h"
#include "connections/approvalsmodel.h"
#include "delegation/delegationsmodel.h"
#include "files/uploadmanager.h"
#include "networking/api/kovapi.h"
#include "networking/eventstream.h"
#include "skills/skillcomposermodel.h"

#include <QLoggingCategory>

namespace kov {

ConversationModel::ConversationModel(Services services, const Kov &kov, AccountCache cache, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_cache(std::move(cache))
    , m_conversationId(kov.conversationId)
    , m_kovId(kov.id)
    , m_kovName(kov.name)
    , m_isArchived(kov.isArchived())
{
    if (!m_services.session)
        m_services.session = std::make_shared<SessionWatch>();

    // Shared collaborators are used as given; a missing one is this conversation's own.
    m_uploads = m_services.uploads;
    if (!m_uploads) {
        UploadManager::Services uploads;
        uploads.api = m_services.api;
        uploads.session = m_services.session;
        m_uploads = new UploadManager(std::move(uploads), this);
    }
    m_approvals = m_services.approvals;
    if (!m_approvals) {
        ApprovalsModel::Services approvals;
        approvals.api = m_services.api;
        approvals.pollsActions = true;
        approvals.session = m_services.session;
        m_approvals = new ApprovalsModel(std::move(approvals), this);
    }
    m_delegations = m_services.delegations;
    if (!m_delegations) {
        DelegationsModel::Services delegations;
        delegations.api = m_services.api;
        delegations.session = m_services.session;
        m_delegations = new DelegationsModel(std::move(delegations), this);
    }
    m_skillComposer = m_services.skillComposer;
    if (!m_skillComposer) {
        SkillComposerModel::Services composer;
        composer.api = m_services.api;
        composer.connections = m_services.api;
        composer.files = m_services.api;
        composer.session = m_services.session;
        m_skillComposer = new SkillComposerModel(std::move(composer), m_kovId, this);
    }

    // The cached draft is taken as it is, not written back.
    m_draft = m_cache.draft(m_conversationId);

    m_reads = new ReadReporter(this);
    if (kov.unread)
        m_reads->noteServer(kov.unread->lastReadSequence);
    m_openUnreadCount = kov.unread ? kov.unread->count : 0;
}

ConversationModel::~ConversationModel() = default;

void ConversationModel::setIsGroupActive(bool active)
{
    if (m_isGroupActive == active)
        return;
    m_isGroupActive = active;
    Q_EMIT isGroupActiveChanged();
}

void ConversationModel::setIsReadOnly(bool readOnly)
{
    if (m_isReadOnly == readOnly)
        return;
    m_isReadOnly = readOnly;
    Q_EMIT isReadOnlyChanged();
}

void ConversationModel::setActiveRunId(const std::optional<QString> &runId)
{
    if (m_activeRunId == runId)
        return;
    m_activeRunId = runId;
    Q_EMIT activeRunIdChanged();
}

void ConversationModel::setDraft(const QString &draft)
{
    // Written on every assignment, changed or not; the cache coalesces the writes.
    m_cache.setDraft(draft, m_conversationId);
    if (m_draft == draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

void ConversationModel::configureAsGroup(std::function<QCoro::Task<>()> stop)
{
    groupStop = std::move(stop);
    if (m_isGroup)
        return;
    m_isGroup = true;
    Q_EMIT isGroupChanged();
}

void ConversationModel::update(const Kov &kov)
{
    if (m_kovName != kov.name) {
        m_kovName = kov.name;
        Q_EMIT kovNameChanged();
    }
    if (m_isArchived != kov.isArchived()) {
        m_isArchived = kov.isArchived();
        Q_EMIT isArchivedChanged();
    }
    if (kov.unread)
        m_reads->noteServer(kov.unread->lastReadSequence);
    m_openUnreadCount = std::max(m_openUnreadCount, kov.unread ? kov.unread->count : qint64(0));
}

QCoro::Task<> ConversationModel::cancelRun()
{
    if (m_isGroup && groupStop) {
        // The hook holds what it needs; this model may go while it runs.
        const auto stop = groupStop;
        co_await stop();
        co_return;
    }
    if (!m_activeRunId)
        co_return;
    co_await doCancelRun(*m_activeRunId, m_tasks.token());
}

QCoro::Task<> ConversationModel::doCancelRun(QString runId, CancelToken cancel)
{
    const auto session = m_services.session;
    const Outcome<Run> run = co_await session->attempt(m_services.api->cancelRun(runId, cancel), cancel);
    if (run.isCancelled() || !run)
        co_return;
    if (isTerminal(run->status) && m_activeRunId == run->id)
        setActiveRunId(std::nullopt);
}

void ConversationModel::startListening(bool asReconnect)
{
    Q_UNUSED(asReconnect);
    QPointer<ConversationModel> self(this);
    m_listenTask = TaskHandle::start([self](CancelToken cancel) -> QCoro::Task<> {
        if (self)
            co_await self->listen(cancel);
    });
}

void ConversationModel::stopListening()
{
    m_listenTask.cancel();
    m_listenTask = TaskHandle();
}

QCoro::Task<> ConversationModel::listen(CancelToken cancel)
{
    const QPointer<ConversationModel> self(this);
    EventChannel channel = m_services.events->events(m_conversationId, std::nullopt);
    while (true) {
        std::optional<EventEnvelope> envelope;
        try {
            envelope = co_await channel.next(cancel);
        } catch (...) {
            co_return;
        }
        if (!envelope || !self || cancel.isCancelled())
            co_return;
        self->apply(*envelope);
    }
}

void ConversationModel::apply(const EventEnvelope &envelope)
{
    const EventPayload &payload = envelope.payload;
    switch (payload.type()) {
    case EventType::fileUpdated:
        if (const File *file = payload.as<File>(); file && onFileUpdated)
            onFileUpdated(*file);
        break;
    case EventType::connectionUpdated:
        if (const Connection *connection = payload.as<Connection>(); connection && onConnectionUpdated)
            onConnectionUpdated(*connection);
        break;
    case EventType::mcpConnectionUpdated:
        if (const McpConnection *connection = payload.as<McpConnection>(); connection && onMcpConnectionUpdated)
            onMcpConnectionUpdated(*connection);
        break;
    case EventType::groupUpdated:
        if (const KovGroup *group = payload.as<KovGroup>(); group && onGroupUpdated)
            onGroupUpdated(*group);
        break;
    case EventType::routineUpdated:
        if (const Routine *routine = payload.as<Routine>(); routine && onRoutineUpdated)
            onRoutineUpdated(*routine);
        break;
    case EventType::occurrenceUpdated:
        if (const Occurrence *occurrence = payload.as<Occurrence>(); occurrence && onOccurrenceUpdated)
            onOccurrenceUpdated(*occurrence);
        break;
    case EventType::kovUnread:
        if (const KovUnreadEvent *unread = payload.as<KovUnreadEvent>(); unread && onKovUnread)
            onKovUnread(*unread);
        break;
    case EventType::conversationRead:
        if (const ReadState *read = payload.as<ReadState>(); read && onConversationRead)
            onConversationRead(*read);
        break;
    default:
        // The conversation's own events belong to the engine.
        break;
    }
}

} // namespace kov
