#include "delegationblockpresentation.h"

#include "conversation/conversationmodel.h"
#include "files/filespresentation.h"
#include "shell/panelrouter.h"

#include <QCoreApplication>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kov {

DelegationLook DelegationLook::of(DelegationTone tone)
{
    switch (tone) {
    case DelegationTone::waiting: return {u"clock"_s, u"muted"_s, 0.12, BarStyle::Running};
    case DelegationTone::working: return {u"arrow.triangle.2.circlepath"_s, u"emberText"_s, 0.5, BarStyle::Running};
    case DelegationTone::attention: return {u"hourglass"_s, u"emberText"_s, 0.5, BarStyle::Running};
    case DelegationTone::success: return {u"checkmark.circle"_s, u"pass"_s, 1.0, BarStyle::Done};
    case DelegationTone::failure: return {u"xmark.octagon"_s, u"alert"_s, 1.0, BarStyle::Failed};
    case DelegationTone::stopped: return {u"stop.circle"_s, u"muted"_s, 1.0, BarStyle::Running};
    case DelegationTone::unknown: break;
    }
    return {u"questionmark.circle"_s, u"muted"_s, 0.12, BarStyle::Running};
}

QString DelegationLook::accessibilityText(const DelegationCard &card)
{
    return QStringList{QCoreApplication::translate("DelegationLook", "Delegated task to %1").arg(card.recipientName),
                       card.statusText, card.objective, card.detail.value_or(QString())}
        .join(u". "_s);
}

DelegationCardListModel::DelegationCardListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const DelegationCard &card) { return card.taskId; }, parent)
{}

QVariant DelegationCardListModel::roleData(const DelegationCard &row, int role) const
{
    return cardData(row, role);
}

QVariant DelegationCardListModel::cardData(const DelegationCard &row, int role)
{
    switch (Role(role)) {
    case TaskIdRole: return row.taskId;
    case RecipientNameRole: return row.recipientName;
    case StatusTextRole: return row.statusText;
    case ObjectiveRole: return row.objective;
    case HasDetailRole: return row.detail.has_value();
    case DetailRole: return row.detail.value_or(QString());
    case SymbolRole: return DelegationLook::of(row.tone).symbol;
    case ToneRole: return DelegationLook::of(row.tone).tone;
    case BarFractionRole: return DelegationLook::of(row.tone).fraction;
    case BarStyleRole: return int(DelegationLook::of(row.tone).bar);
    case IsFailureRole: return row.tone == DelegationTone::failure;
    case AccessibilityTextRole: return DelegationLook::accessibilityText(row);
    }
    return {};
}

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
    if (blocks == m_blocks)
        return;
    QObject::disconnect(m_blocksConnection);
    m_blocks = blocks;
    if (m_blocks)
        m_blocksConnection =
            connect(m_blocks, &MessageBlockListModel::messageChanged, this, &DelegationBlockPresentation::reload);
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
