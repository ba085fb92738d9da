#include "messagerowpresentation.h"

#include "connections/approvalsmodel.h"
#include "conversation/citationlistmodel.h"
#include "conversation/conversationmodel.h"
#include "conversation/transcriptfurniture.h"
#include "conversation/worklogpresentation.h"
#include "core/logging.h"
#include "files/filepresentation.h"
#include "modelchoice/displaypreferences.h"
#include "modelchoice/modelcatalogmodel.h"
#include "shell/panelmodels.h"
#include "shell/replytext.h"
#include "skills/skilltexts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

// ---- Rules ----

MessageRowPresentation::Actions MessageRowPresentation::actions(const ChatMessage &message, bool readOnly,
                                                                bool archived, bool group)
{
    if (message.role == MessageRole::user) {
        const bool schedule = !message.isPending && !message.content.isEmpty() && !readOnly && !archived && !group;
        return {schedule, false, false};
    }
    // A group's reply is one member's turn in a round: it is saved as no skill and explains no run.
    if (message.role != MessageRole::assistant || !message.runId || group)
        return {};
    switch (message.status) {
    case MessageStatus::complete: return {false, true, true};
    case MessageStatus::streaming: return {};
    case MessageStatus::partial:
    case MessageStatus::unknown: return {false, false, true};
    }
    return {};
}

std::optional<QString> MessageRowPresentation::modelCaption(bool showModels, const ChatMessage &message,
                                                            const QStringList &modelIds,
                                                            const std::function<QString(const QString &)> &name,
                                                            bool group)
{
    if (!showModels || group || message.role != MessageRole::assistant || message.status == MessageStatus::streaming ||
        !message.runId)
        return std::nullopt;
    QStringList names;
    for (const QString &id : modelIds)
        names.append(name(id));
    if (names.isEmpty())
        return std::nullopt;
    return names.join(u", "_s);
}

std::optional<QString> MessageRowPresentation::statusText(const ChatMessage &message, const std::optional<Run> &run)
{
    if (message.isPending)
        return tr("Sending");
    if (message.status != MessageStatus::partial)
        return std::nullopt;
    if (run && run->status == RunStatus::failed)
        return tr("Failed. Partial response.");
    if (run && run->status == RunStatus::cancelled)
        return tr("Stopped. Partial response.");
    return tr("Interrupted. Partial response.");
}

QString MessageRowPresentation::sender(const ChatMessage &message, const QString &kovName,
                                       const std::function<std::optional<QString>(const QString &)> &memberName)
{
    if (message.role == MessageRole::user)
        return tr("You");
    if (memberName && message.authorKovId && !message.authorKovId->isEmpty() && !message.isGroupNote())
        return TranscriptFurniture::authorName(memberName(*message.authorKovId));
    return kovName;
}

QString MessageRowPresentation::accessibilityText(const ChatMessage &message, const QString &sender,
                                                  const std::optional<QString> &statusText)
{
    if (message.status == MessageStatus::streaming)
        return tr("%1 is replying").arg(sender);
    // Not the text: a screen reader reads that from the row's text item, by the line or the word, and a reply
    // can be megabytes.
    QStringList parts{tr("%1 said").arg(sender)};
    if (statusText)
        parts.append(*statusText);
    return parts.join(u". "_s);
}

// ---- The row ----

MessageRowPresentation::MessageRowPresentation(QObject *parent)
    : QObject(parent)
    , m_workLog(new WorkLogPresentation(this))
    , m_attachments(new AttachmentChipListModel(this))
    , m_artifacts(new ArtifactCardListModel(this))
    , m_proposals(new ProposalListModel(this))
    , m_citations(new CitationListModel(this))
    , m_rowBlocks(new MessageRowBlocks({m_attachments, m_workLog, m_artifacts, m_citations,
                                        [this](int kind) { return shows(kind); }, [this] { return skillMarker(); },
                                        [this](const QString &suggestionId) { return suggestionCard(suggestionId); }},
                                       this))
{}

void MessageRowPresentation::setConversation(ConversationModel *conversation)
{
    if (conversation == m_conversation)
        return;
    m_conversation = conversation;
    Q_EMIT sourceChanged();
    rewire();
}

void MessageRowPresentation::setMessageId(const QString &messageId)
{
    if (messageId == m_messageId)
        return;
    m_messageId = messageId;
    Q_EMIT sourceChanged();
    refreshDivider();
}

MessageBlockListModel *MessageRowPresentation::blocks() const
{
    return m_blocks;
}

void MessageRowPresentation::setBlocks(MessageBlockListModel *blocks)
{
    if (!followModel(this, m_blocks, blocks, &MessageRowPresentation::reload, {&MessageBlockListModel::messageChanged}))
        return;
    Q_EMIT sourceChanged();
    reload();
    m_rowBlocks->setSourceModel(m_blocks);
}

void MessageRowPresentation::setDisplay(DisplayPreferences *display)
{
    if (display == m_display)
        return;
    QObject::disconnect(m_displayConnection);
    m_display = display;
    if (m_display)
        m_displayConnection = connect(m_display, &DisplayPreferences::showModelOnRepliesChanged, this,
                                      &MessageRowPresentation::refreshCaption);
    Q_EMIT sourceChanged();
    refreshCaption();
}

void MessageRowPresentation::setCatalog(ModelCatalogModel *catalog)
{
    if (catalog == m_catalog)
        return;
    QObject::disconnect(m_catalogConnection);
    m_catalog = catalog;
    if (m_catalog)
        m_catalogConnection =
            connect(m_catalog, &ModelCatalogModel::catalogChanged, this, &MessageRowPresentation::refreshCaption);
    Q_EMIT sourceChanged();
    refreshCaption();
}

void MessageRowPresentation::rewire()
{
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    if (m_conversation) {
        ConversationModel *model = m_conversation;
        const auto ofRun = [this] {
            if (m_message && m_message->runId)
                refresh(false);
        };
        m_connections.append(connect(model, &ConversationModel::runsChanged, this, ofRun));
        m_connections.append(connect(model->store(), &TranscriptStore::stepUsageChanged, this, ofRun));
        const auto whole = [this] { refresh(false); };
        m_connections.append(connect(model, &ConversationModel::kovNameChanged, this, whole));
        // The work log shows the statuses of the tasks the reply delegated.
        if (DelegationsModel *tasks = model->delegations())
            m_connections.append(connect(tasks, &DelegationsModel::tasksChanged, this, [this] {
                if (m_message && !m_message->delegations.isEmpty())
                    refresh(false);
            }));
        // And how the writes of the reply's calls ended, as the account's approvals know it.
        if (ApprovalsModel *approvals = model->approvals())
            m_connections.append(connect(approvals, &ApprovalsModel::changed, this, [this] {
                if (m_message && std::any_of(m_message->toolCalls.cbegin(), m_message->toolCalls.cend(),
                                             [](const ToolCallSummary &call) { return call.actionId.has_value(); }))
                    refresh(false);
            }));
        m_connections.append(connect(model, &ConversationModel::isReadOnlyChanged, this, whole));
        m_connections.append(connect(model, &ConversationModel::isArchivedChanged, this, whole));
        m_connections.append(connect(model->suggestions(), &SuggestionCards::changed, this, [this] {
            if (m_message && !m_message->connectionSuggestions.isEmpty())
                m_rowBlocks->refresh();
        }));
        m_connections.append(
            connect(model, &ConversationModel::unreadDividerIdChanged, this, &MessageRowPresentation::refreshDivider));
        const auto ifPending = [this] {
            if (m_message && m_message->isPending)
                Q_EMIT rowChanged();
        };
        m_connections.append(connect(model, &ConversationModel::hasUnsentMessageChanged, this, ifPending));
        m_connections.append(connect(model, &ConversationModel::isSendingChanged, this, ifPending));
    }
    m_message.reset();
    reload();
    refreshDivider();
}

void MessageRowPresentation::reload()
{
    std::optional<ChatMessage> found = m_blocks ? m_blocks->message() : std::nullopt;
    if (!found) {
        if (!m_message)
            return;
        // A row drawn with no blocks: its list went (the row left, or was swept) while a view still showed it.
        qCDebug(logScreens, "A shown row lost its blocks: message %s", qUtf8Printable(m_message->id));
        m_message.reset();
        m_hasText = false;
        refresh(false);
        return;
    }
    m_hasText = !found->content.isEmpty();
    found->content = QString();
    // Unchanged but for the text, which is not held to compare: a streamed piece, or nothing at all.
    const bool textOnly = m_message && *found == *m_message;
    m_message = std::move(found);
    refresh(textOnly);
}

std::optional<Run> MessageRowPresentation::run() const
{
    if (!m_conversation || !m_message || !m_message->runId)
        return std::nullopt;
    const auto found = m_conversation->store()->runs().constFind(*m_message->runId);
    return found == m_conversation->store()->runs().cend() ? std::nullopt : std::optional<Run>(*found);
}

void MessageRowPresentation::refresh(bool textOnly)
{
    const bool readOnly = m_conversation && m_conversation->isReadOnly();
    const bool archived = m_conversation && m_conversation->isArchived();
    const bool group = m_conversation && m_conversation->isGroup();
    m_actions = m_message ? actions(withText(), readOnly, archived, group) : Actions{};
    m_statusText = m_message ? statusText(*m_message, run()) : std::nullopt;
    if (!textOnly) {
        if (m_message && m_conversation) {
            const ChatMessage &message = *m_message;
            m_workLog->setLog(m_conversation->cards()->workLog(message));
            m_attachments->store().replaceAll(message.attachments);
            QList<ArtifactCardRow> cards;
            for (const ArtifactCard &card : m_conversation->cards()->artifactCards(message)) {
                std::optional<FileRef> file;
                for (const FileRef &ref : message.artifacts)
                    if (ref.fileId == card.fileId) {
                        file = ref;
                        break;
                    }
                cards.append({card, file});
            }
            m_artifacts->store().replaceAll(cards);
            m_citations->setItems(m_conversation->store()->citationItems(message));
            QList<Proposal> proposals;
            for (const Proposal &proposal : message.proposals)
                if (ProposalListModel::hasCard(proposal))
                    proposals.append(proposal);
            m_proposals->store().replaceAll(proposals);
        } else {
            m_workLog->setLog(std::nullopt);
            m_attachments->store().replaceAll({});
            m_artifacts->store().replaceAll({});
            m_citations->setItems({});
            m_proposals->store().replaceAll({});
        }
        refreshCaption(); // emits rowChanged, tells the blocks
        return;
    }
    Q_EMIT rowChanged();
    m_rowBlocks->refresh();
}

void MessageRowPresentation::refreshCaption()
{
    std::optional<QString> caption;
    if (m_message && m_conversation && m_display) {
        const ModelCatalogModel *catalog = m_catalog;
        caption = modelCaption(
            m_display->showModelOnReplies(), *m_message,
            m_message->runId ? m_conversation->store()->modelIds(*m_message->runId) : QStringList(),
            [catalog](const QString &id) { return catalog ? catalog->displayName(id) : ModelNames::shortName(id); },
            m_conversation->isGroup());
    }
    m_modelCaption = caption;
    Q_EMIT rowChanged();
    m_rowBlocks->refresh();
}

std::optional<SuggestionCard> MessageRowPresentation::suggestionCard(const QString &suggestionId) const
{
    if (!m_message || !m_conversation)
        return std::nullopt;
    for (const ConnectionSuggestion &suggestion : m_message->connectionSuggestions)
        if (suggestion.id() == suggestionId)
            return SuggestionCardPresentation::card(suggestion, m_conversation->suggestions()->state(suggestion));
    return std::nullopt;
}

bool MessageRowPresentation::shows(int kind) const
{
    switch (MessageBlockKind::Kind(kind)) {
    case MessageBlockKind::Text: return isUser() || showProse() || showPlaceholder();
    case MessageBlockKind::Attachments: return m_attachments->count() > 0;
    case MessageBlockKind::WorkLog: return m_workLog->hasLog();
    case MessageBlockKind::Artifacts: return m_artifacts->count() > 0;
    case MessageBlockKind::Sources: return m_citations->count() > 0;
    case MessageBlockKind::Skill: return !skillMarker().isEmpty();
    // The cards decide for themselves.
    case MessageBlockKind::Proposal:
    case MessageBlockKind::Approval:
    case MessageBlockKind::Suggestion:
    case MessageBlockKind::Delegation: return true;
    }
    return false;
}

void MessageRowPresentation::refreshDivider()
{
    const bool shows =
        m_conversation && !m_messageId.isEmpty() && m_conversation->reading()->dividerId() == m_messageId;
    if (shows == m_showsDivider)
        return;
    m_showsDivider = shows;
    Q_EMIT showsDividerChanged();
}

QString MessageRowPresentation::content() const
{
    return m_message && m_blocks ? m_blocks->text() : QString();
}

ChatMessage MessageRowPresentation::withText() const
{
    ChatMessage message = *m_message;
    message.content = content();
    return message;
}

bool MessageRowPresentation::isUser() const
{
    return m_message && m_message->role == MessageRole::user;
}

bool MessageRowPresentation::showProse() const
{
    return m_message && !isUser() && m_hasText;
}

bool MessageRowPresentation::showPlaceholder() const
{
    return m_message && !isUser() && !m_hasText && m_message->status == MessageStatus::streaming;
}

bool MessageRowPresentation::showReplying() const
{
    return m_message && m_message->status == MessageStatus::streaming && !m_workLog->hasLog();
}

bool MessageRowPresentation::showCopy() const
{
    return m_message && m_message->status != MessageStatus::streaming && m_hasText;
}

QString MessageRowPresentation::skillMarker() const
{
    if (!m_message || !m_message->skillRef || m_workLog->hasLog())
        return QString();
    return SkillTexts::usedText(*m_message->skillRef);
}

QString MessageRowPresentation::accessibilityText() const
{
    if (!m_message)
        return QString();
    std::function<std::optional<QString>(const QString &)> memberName;
    if (m_conversation && m_conversation->isGroup())
        memberName = [conversation = m_conversation.data()](const QString &kovId) {
            return conversation->memberName(kovId);
        };
    return accessibilityText(*m_message,
                             sender(*m_message, m_conversation ? m_conversation->kovName() : QString(), memberName),
                             m_statusText);
}

bool MessageRowPresentation::hasMeta() const
{
    return m_statusText || showReplying() || m_modelCaption || showCopy() || m_actions.schedule ||
           m_actions.saveAsSkill || m_actions.showContext || canSendAgain();
}

bool MessageRowPresentation::canSendAgain() const
{
    return m_conversation && m_message && m_message->isPending && !m_conversation->isSending() &&
           m_conversation->unsentMessageId() == m_message->id;
}

void MessageRowPresentation::sendAgain()
{
    if (canSendAgain())
        m_conversation->sendAgain();
}

void MessageRowPresentation::copy() const
{
    ReplyText::copy(content());
}

void MessageRowPresentation::connectSuggestion(const QString &suggestionId)
{
    if (!m_conversation || !m_message)
        return;
    for (const ConnectionSuggestion &suggestion : m_message->connectionSuggestions)
        if (suggestion.id() == suggestionId) {
            m_conversation->connectSuggested(suggestion);
            return;
        }
}

ConversationModel *MessageRowPresentation::conversation() const
{
    return m_conversation;
}

DisplayPreferences *MessageRowPresentation::display() const
{
    return m_display;
}

ModelCatalogModel *MessageRowPresentation::catalog() const
{
    return m_catalog;
}

} // namespace kov

#include "moc_messagerowpresentation.cpp"
