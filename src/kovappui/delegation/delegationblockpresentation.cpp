#include "delegationblockpresentation.h"

#include "conversation/conversationmodel.h"
#include "shell/panelmodels.h"

using namespace Qt::StringLiterals;

namespace kov {

DelegationBlockPresentation::DelegationBlockPresentation(QObject *parent)
    : QObject(parent)
    , m_cards(new DelegationCardListModel(this))
{}

void DelegationBlockPresentation::setConversation(ConversationModel *conversation)
{
    if (conversation == m_conversation)
        return;
    m_conversation = conversation;
    Q_EMIT sourceChanged();
    rewire();
}

void DelegationBlockPresentation::setMessageId(const QString &messageId)
{
    if (messageId == m_messageId)
        return;
    m_messageId = messageId;
    Q_EMIT sourceChanged();
}

MessageBlockListModel *DelegationBlockPresentation::blocks() const
{
    return m_blocks;
}

void DelegationBlockPresentation::setBlocks(MessageBlockListModel *blocks)
{
    if (!followModel(this, m_blocks, blocks, &DelegationBlockPresentation::reload,
                     {&MessageBlockListModel::messageChanged}))
        return;
    Q_EMIT sourceChanged();
    m_message.reset();
    reload();
}

void DelegationBlockPresentation::rewire()
{
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    if (m_conversation) {
        const auto ofTasks = [this] {
            if (m_message && !m_message->delegations.isEmpty()) {
                m_message.reset();
                reload();
            }
        };
        if (DelegationsModel *tasks = m_conversation->delegations())
            m_connections.append(connect(tasks, &DelegationsModel::tasksChanged, this, ofTasks));
        m_connections.append(connect(m_conversation, &ConversationModel::kovNameChanged, this, ofTasks));
    }
    m_message.reset();
    reload();
}

void DelegationBlockPresentation::reload()
{
    const std::optional<ChatMessage> row = m_conversation && m_blocks ? m_blocks->message() : std::nullopt;
    const ChatMessage *found = row ? &*row : nullptr;
    // Only the references and the run matter here: a streamed text changes nothing.
    if (found && m_message && found->delegations == m_message->delegations && found->runId == m_message->runId)
        return;
    m_message = row;
    const QList<DelegationCard> cards = found && !found->delegations.isEmpty()
                                            ? m_conversation->cards()->delegationCards(*found)
                                            : QList<DelegationCard>();
    m_summary = found && !cards.isEmpty() ? m_conversation->cards()->delegationSummary(*found) : std::nullopt;
    m_runId = found ? found->runId.value_or(QString()) : QString();
    m_cards->store().replaceAll(cards);
    Q_EMIT changed();
}

ConversationModel *DelegationBlockPresentation::conversation() const
{
    return m_conversation;
}

} // namespace kov

#include "moc_delegationblockpresentation.cpp"
