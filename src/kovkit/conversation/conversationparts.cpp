#include "conversation/conversationparts.h"

#include "networking/api/readapi.h"
#include "networking/api/skillsmemoryapi.h"

#include <QSet>

namespace kov {

ConversationParts::ConversationParts(QObject &owner, const AccountContext &context, ConversationServices services,
                                     const Kov &kov, AccountCache cache_)
    : QObject(&owner)
    , identity{kov.conversationId, kov.id, kov.name, kov.isArchived()}
    , cache(std::move(cache_))
{
    status = new ConversationStatus(this);

    // Shared collaborators are used as given; a missing one is this conversation's own.
    uploads = services.uploads;
    if (!uploads)
        uploads = new UploadManager(context, {services.filesAPI}, this);
    approvals = services.approvals;
    if (!approvals)
        approvals = new ApprovalsModel(context, {services.approvalsAPI, true}, this);
    delegations = services.delegations;
    if (!delegations) {
        DelegationsModel::Services delegationServices;
        delegationServices.api = services.delegationAPI;
        delegations = new DelegationsModel(context, std::move(delegationServices), this);
    }
    skillComposer = services.skillComposer;
    if (!skillComposer) {
        skillComposer = new SkillComposerModel(AccountContext::watchedBy(context.session),
                                               {services.memoryAPI, services.connectionsAPI, services.filesAPI},
                                               identity.kovId, this);
    }

    store = new TranscriptStore(this);
    QFuture<QList<Message>> cached = cache.messagesAside(identity.conversationId);
    // The message that did not go out is shown with the files of the rows it was written beside: it waits
    // for them.
    if (cached.isFinished() || cache.pendingOperation(identity.conversationId)) {
        store->takeCachedRows(cached.result());
    } else {
        m_cachedRows = new QFutureWatcher<QList<Message>>(this);
        connect(m_cachedRows, &QFutureWatcherBase::finished, this, [this] { takeCachedRows(m_cachedRows->result()); });
        m_cachedRows->setFuture(std::move(cached));
    }
    m_savedRuns = cache.runs(identity.conversationId);
    takeSavedRuns();
    draft = new ComposerDraft(cache, identity.conversationId, uploads, skillComposer, this);
    controls = new RunControls(context, {services.conversationAPI}, *this, *store, *draft, this);
    outbox = new Outbox(context, {services.conversationAPI, identity.conversationId, services.backoff}, cache, *this,
                        *store, *draft, *controls, this);
    sync = new TranscriptSync(context, {services.conversationAPI, services.backoff, identity.conversationId}, *store,
                              *controls, *outbox, this);
    feed = std::make_unique<LiveFeed>(
        context, LiveFeed::Services{services.events, services.maxReconnectAttempts, services.backoff},
        static_cast<LiveFeed::Conversation &>(*this), *sync);
    links = new TranscriptLinks(*store, *sync, approvals, delegations, this);
    suggestions = new SuggestionCards(*store, this);
    cards = std::make_unique<RowCards>(*store, delegations, approvals, [this] { return identity.kovName; });
    makeReadTracking(context, services.readAPI, kov);
    wireSync();
    makeProposalActions(context, services.memoryAPI);
}

ConversationParts::~ConversationParts() = default;

void ConversationParts::makeReadTracking(const AccountContext &context, std::shared_ptr<ReadAPI> api, const Kov &kov)
{
    // Reports wait while the conversation is offline or its live connection is being re-made.
    auto canReport = [this] {
        const ConnectionState connection = feed->state();
        return !status->isOffline() && !status->sessionEnded() &&
               (connection == ConnectionState::connecting || connection == ConnectionState::connected);
    };
    reading = new ReadTracking(context, {std::move(api), identity.conversationId, std::move(canReport)}, *store, this);
    if (kov.unread)
        reading->noteUnread(kov.unread->lastReadSequence, kov.unread->count);
    connect(reading, &ReadTracking::sessionRefused, status, &ConversationStatus::handle);
}

void ConversationParts::makeProposalActions(const AccountContext &context, std::shared_ptr<SkillsMemoryAPI> api)
{
    proposalActions = new ProposalActions(context, {std::move(api), identity.kovId}, this);
    connect(proposalActions, &ProposalActions::proposalAnswered, this, [this](const Proposal &proposal) {
        if (store->takeProposal(proposal))
            saveTranscript();
    });
    connect(proposalActions, &ProposalActions::sessionRefused, status, &ConversationStatus::endSession);
}

void ConversationParts::wireSync()
{
    const auto save = [this] { saveTranscript(); };
    // A run ends, or its steps' tokens arrive, after the reply's last row came.
    const auto saveRunsOnly = [this] {
        if (m_cachedRows)
            m_saveDue = true;
        else
            saveRuns(committedMessages());
    };
    connect(store, &TranscriptStore::runsChanged, this, saveRunsOnly);
    connect(store, &TranscriptStore::stepUsageChanged, this, saveRunsOnly);
    connect(sync, &TranscriptSync::failed, status, &ConversationStatus::handle);
    // Whatever came from the service (an answer or a live event) shows the conversation is not offline.
    connect(sync, &TranscriptSync::reached, this, [this] { status->setOffline(false); });
    connect(sync, &TranscriptSync::refreshed, this, [this] {
        status->setOffline(false);
        clearErrorKeepingUnsent();
        reading->connectionRestored();
    });
    connect(sync, &TranscriptSync::loaded, reading, &ReadTracking::resolveDivider);
    connect(sync, &TranscriptSync::olderLoaded, this, [this] { status->setErrorMessage(std::nullopt); });
    connect(sync, &TranscriptSync::transcriptChanged, this, save);
    connect(sync, &TranscriptSync::connectionUpdated, suggestions,
            qOverload<const Connection &>(&SuggestionCards::take));
    connect(sync, &TranscriptSync::mcpConnectionUpdated, suggestions,
            qOverload<const McpConnection &>(&SuggestionCards::take));
    connect(suggestions, &SuggestionCards::transcriptChanged, this, save);
    connect(links, &TranscriptLinks::transcriptChanged, this, save);
    connect(sync, &TranscriptSync::readStateUpdated, reading, &ReadTracking::noteReadState);
}

void ConversationParts::clearErrorKeepingUnsent()
{
    status->setErrorMessage(outbox->takeStandingError());
}

void ConversationParts::takeSavedRuns()
{
    // Only finished runs are kept: a cached running one would make a run look active that ended meanwhile.
    for (const Run &run : std::as_const(m_savedRuns))
        if (isTerminal(run.status))
            store->takeRun(run, false);
}

void ConversationParts::takeCachedRows(const QList<Message> &messages)
{
    store->takeCachedRows(messages);
    // The rows of a run that ended unfinished are marked so once they are there.
    takeSavedRuns();
    std::exchange(m_cachedRows, nullptr)->deleteLater();
    if (std::exchange(m_saveDue, false))
        saveTranscript();
    if (cachedRowsTaken)
        cachedRowsTaken();
}

void ConversationParts::saveTranscript()
{
    if (m_cachedRows) {
        m_saveDue = true;
        return;
    }
    const QList<Message> messages = committedMessages();
    cache.saveMessages(messages, identity.conversationId);
    saveRuns(messages);
}

void ConversationParts::saveRuns(const QList<Message> &messages)
{
    QList<Run> finished;
    QSet<QString> seen;
    for (const Message &message : messages) {
        if (!message.runId || seen.contains(*message.runId))
            continue;
        seen.insert(*message.runId);
        const auto run = store->runs().constFind(*message.runId);
        if (run == store->runs().cend() || !isTerminal(run->status))
            continue;
        Run kept = *run;
        const QList<StepUsage> steps = store->stepUsage().value(kept.id);
        if (!kept.usage && !steps.isEmpty()) {
            Usage total;
            for (const StepUsage &step : steps) {
                total.inputTokens += step.inputTokens;
                total.outputTokens += step.outputTokens;
            }
            kept.usage = total;
        }
        finished.append(kept);
    }
    if (finished == m_savedRuns)
        return;
    m_savedRuns = finished;
    cache.saveRuns(finished, identity.conversationId);
}

QList<Message> ConversationParts::committedMessages() const
{
    return store->committedMessages(identity.conversationId, AccountCache::messageLimit);
}

void ConversationParts::feedConnected()
{
    reading->connectionRestored();
    outbox->connectionBack();
}

} // namespace kov
