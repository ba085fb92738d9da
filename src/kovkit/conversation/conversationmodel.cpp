#include "conversation/conversationmodel.h"

#include "account/sessionwatch.h"
#include "connections/approvalsmodel.h"
#include "delegation/delegationsmodel.h"
#include "files/uploadmanager.h"
#include "networking/api/kovapi.h"
#include "networking/eventstream.h"
#include "skills/skillcomposermodel.h"

#include "core/limits.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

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
    if (!m_services.workspaceEvents)
        m_services.workspaceEvents = std::make_shared<WorkspaceEvents>();

    LiveFeed::Services feed;
    feed.events = m_services.events;
    feed.session = m_services.session;
    feed.sleep = m_services.sleep;
    feed.maxReconnectAttempts = m_services.maxReconnectAttempts;
    feed.backoff = m_services.backoff;
    m_feed = std::make_unique<LiveFeed>(std::move(feed), static_cast<LiveFeed::Conversation &>(*this));
    connect(m_feed.get(), &LiveFeed::stateChanged, this, &ConversationModel::connectionChanged);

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
        m_skillComposer =
            new SkillComposerModel(AccountContext::watchedBy(m_services.session), std::move(composer), m_kovId, this);
    }

    // The cached draft is taken as it is, not written back.
    m_draft = m_cache.draft(m_conversationId);
    m_pendingOperation = m_cache.pendingOperation(m_conversationId);
    QList<ChatMessage> rows;
    const QList<Message> cached = m_cache.messages(m_conversationId);
    rows.reserve(cached.size());
    for (const Message &message : cached)
        rows.append(ChatMessage::from(message));
    m_transcript = new TranscriptModel(this);
    m_transcript->store().reset(std::move(rows));
    if (m_pendingOperation && (m_pendingOperation->attachments || m_pendingOperation->skill))
        restoreUnsent(*m_pendingOperation);

    m_proposalActions = makeProposalActions();
    m_divider = new UnreadDivider(m_services.sleep, this);
    connect(m_divider, &UnreadDivider::idChanged, this, &ConversationModel::unreadDividerIdChanged);
    m_reads = makeReadReporter();
    if (kov.unread)
        m_reads->noteServer(kov.unread->lastReadSequence);
    m_openUnreadCount = kov.unread ? kov.unread->count : 0;
    wireDerivedState();
}

ConversationModel::~ConversationModel() = default;

void ConversationModel::restoreUnsent(const PendingOperation &operation)
{
    ChatMessage row;
    row.id = QStringLiteral("local-") + operation.operationId;
    row.role = MessageRole::user;
    row.content = operation.content;
    row.status = MessageStatus::complete;
    row.createdAt = m_services.now();
    row.isPending = true;
    row.readState = MessageReadState::read;
    for (const QString &fileId : operation.attachments.value_or(QList<QString>())) {
        FileRef file;
        file.fileId = fileId;
        row.attachments.append(file);
    }
    m_transcript->store().upsert(row);
    setHasUnsentMessage(true);
    setErrorMessage(unsentSentence());
}

QString ConversationModel::unsentSentence()
{
    return QCoreApplication::translate("ConversationModel",
                                       "Your last message was not sent. Send it again when you are ready.");
}

void ConversationModel::clearErrorKeepingUnsent()
{
    setErrorMessage(m_hasUnsentMessage ? std::optional(unsentSentence()) : std::nullopt);
}

QString ConversationModel::unsentMessageId() const
{
    return m_hasUnsentMessage && m_pendingOperation ? QStringLiteral("local-") + m_pendingOperation->operationId
                                                    : QString();
}

void ConversationModel::sendAgain()
{
    m_tasks.spawn(resendUnsent());
}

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
    if (m_persistDraft)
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

void ConversationModel::setHasMore(bool hasMore)
{
    if (m_hasMore == hasMore)
        return;
    m_hasMore = hasMore;
    Q_EMIT hasMoreChanged();
}

void ConversationModel::setQueue(QList<Submission> queue)
{
    if (m_queue == queue)
        return;
    m_queue = std::move(queue);
    Q_EMIT queueChanged();
}

void ConversationModel::setSteers(QList<Steer> steers)
{
    if (m_steers == steers)
        return;
    m_steers = std::move(steers);
    Q_EMIT steersChanged();
}

void ConversationModel::setIsSending(bool sending)
{
    if (m_isSending == sending)
        return;
    m_isSending = sending;
    Q_EMIT isSendingChanged();
}

void ConversationModel::setIsSteering(bool steering)
{
    if (m_isSteering == steering)
        return;
    m_isSteering = steering;
    Q_EMIT isSteeringChanged();
}

void ConversationModel::setIsOffline(bool offline)
{
    if (m_isOffline == offline)
        return;
    m_isOffline = offline;
    Q_EMIT isOfflineChanged();
}

void ConversationModel::setSessionEnded(bool ended)
{
    if (m_sessionEnded == ended)
        return;
    m_sessionEnded = ended;
    Q_EMIT sessionEndedChanged();
}

void ConversationModel::setIsLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void ConversationModel::setIsLoadingOlder(bool loading)
{
    if (m_isLoadingOlder == loading)
        return;
    m_isLoadingOlder = loading;
    Q_EMIT isLoadingOlderChanged();
}

void ConversationModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void ConversationModel::clearError()
{
    setErrorMessage(std::nullopt);
}

void ConversationModel::setLooseToolCalls(QList<ToolCallSummary> calls)
{
    if (m_looseToolCalls == calls)
        return;
    m_looseToolCalls = std::move(calls);
    Q_EMIT looseToolCallsChanged();
}

void ConversationModel::announce(const QString &text)
{
    m_announcement = Announcement{++m_announcementCounter, text};
    Q_EMIT announcementChanged();
}

void ConversationModel::handle(const Failure &failure)
{
    if (const std::optional<APIError> &error = failure.api) {
        setIsOffline(error->isNetwork());
        if (error->isNetwork())
            return;
        if (error->isSessionExpiry()) {
            // The session watch reports the end of the session; this conversation only stops.
            setSessionEnded(true);
            stopListening();
            return;
        }
    }
    setErrorMessage(failureSentence(failure));
}

void ConversationModel::saveTranscript()
{
    m_cache.saveMessages(committedMessages(), m_conversationId);
}

QList<Message> ConversationModel::committedMessages() const
{
    // Only what the cache keeps is built, walking back from the newest row.
    const QList<ChatMessage> &rows = messages();
    QList<Message> newestFirst;
    for (qsizetype i = rows.size() - 1; i >= 0 && newestFirst.size() < AccountCache::messageLimit; --i) {
        const ChatMessage &row = rows.at(i);
        if (!row.isPending && row.sequence)
            newestFirst.append(row.toMessage(m_conversationId));
    }
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
}

bool ConversationModel::hasDraftText() const
{
    for (const QChar c : m_draft)
        if (!c.isSpace())
            return true;
    return false;
}

bool ConversationModel::draftTooLong() const
{
    // Only a draft of more code units than the limit can have more user-perceived characters.
    if (m_draft.size() <= Limits::inputMax)
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, m_draft);
    qint64 count = 0;
    while (graphemes.toNextBoundary() >= 0)
        if (++count > Limits::inputMax)
            return true;
    return false;
}

bool ConversationModel::isQueueFull() const
{
    return m_queue.size() >= Limits::maxQueuedSubmissions;
}

QString ConversationModel::queueFullText()
{
    static const QString text =
        QCoreApplication::translate("ConversationModel", "The queue is full (%1 messages are waiting). Wait "
                                                         "for one to start, or withdraw one.")
            .arg(Limits::maxQueuedSubmissions);
    return text;
}

bool ConversationModel::canSend() const
{
    const bool skillReady = m_skillComposer && m_skillComposer->canSubmit();
    if (m_isSending || m_isArchived || m_isReadOnly)
        return false;
    if (!hasDraftText() && !skillReady)
        return false;
    if (draftTooLong())
        return false;
    if (m_activeRunId && isQueueFull())
        return false;
    if (m_uploads && !m_uploads->allReady())
        return false;
    return !(m_skillComposer && m_skillComposer->selected()) || skillReady;
}

bool ConversationModel::canSteer() const
{
    return m_activeRunId && !isStopping() && !m_isSteering && !m_isArchived && !m_isReadOnly && !m_isGroup &&
           hasDraftText() && !draftTooLong();
}

bool ConversationModel::canRetry() const
{
    if (m_isSending || m_isArchived || m_activeRunId)
        return false;
    const std::optional<Run> last = lastRun();
    if (!last || (last->status != RunStatus::failed && last->status != RunStatus::interrupted))
        return false;
    return retryContent(last->id).has_value();
}

bool ConversationModel::isStopping() const
{
    const std::optional<Run> run = activeRun();
    return run && run->status == RunStatus::cancelling;
}

std::optional<Run> ConversationModel::activeRun() const
{
    if (!m_activeRunId)
        return std::nullopt;
    const auto found = m_runs.constFind(*m_activeRunId);
    return found == m_runs.cend() ? std::nullopt : std::optional<Run>(*found);
}

std::optional<Run> ConversationModel::lastRun() const
{
    const Run *best = nullptr;
    for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it) {
        const Run &run = it.value();
        if (!best || run.createdAt > best->createdAt ||
            (run.createdAt == best->createdAt && m_runOrder.value(run.id) > m_runOrder.value(best->id)))
            best = &run;
    }
    return best ? std::optional<Run>(*best) : std::nullopt;
}

std::optional<QString> ConversationModel::lastRunId() const
{
    const QList<ChatMessage> &rows = messages();
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (rows.at(i).runId)
            return rows.at(i).runId;
    return std::nullopt;
}

std::optional<QString> ConversationModel::retryContent(const QString &runId) const
{
    const QList<ChatMessage> &rows = messages();
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const ChatMessage &row = rows.at(i);
        if (row.runId == runId && row.role == MessageRole::user && !row.isPending)
            return row.content;
    }
    return std::nullopt;
}

bool ConversationModel::pendingOperationMatchesComposer(const PendingOperation &operation) const
{
    QString text = m_draft;
    if (!hasDraftText() && m_skillComposer)
        text = m_skillComposer->defaultContent().value_or(m_draft);
    if (text != operation.content)
        return false;
    QList<QString> ready;
    if (m_uploads)
        for (const FileRef &file : m_uploads->readyRefs())
            ready.append(file.fileId);
    if (operation.attachments.value_or(QList<QString>()) != ready)
        return false;
    const std::optional<SkillInvocation> skill =
        m_skillComposer ? m_skillComposer->invocation() : std::optional<SkillInvocation>();
    return operation.skill == skill;
}

QStringList ConversationModel::referencedApprovalIds() const
{
    QStringList ids;
    for (const ChatMessage &row : messages())
        for (const ToolCallSummary &call : row.toolCalls)
            if (call.approvalId)
                ids.append(*call.approvalId);
    for (const ToolCallSummary &call : m_looseToolCalls)
        if (call.approvalId)
            ids.append(*call.approvalId);
    return ids;
}

} // namespace kov

#include "moc_conversationmodel.cpp"
