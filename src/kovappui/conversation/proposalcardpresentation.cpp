#include "proposalcardpresentation.h"

#include "conversation/conversationmodel.h"
#include "shell/panelmodels.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

const MemoryProposal *memoryOf(const Proposal &proposal)
{
    return std::get_if<MemoryProposal>(&proposal.payload);
}

const SkillDefinition *skillOf(const Proposal &proposal)
{
    return std::get_if<SkillDefinition>(&proposal.payload);
}

} // namespace

ProposalCardPresentation::ProposalCardPresentation(QObject *parent)
    : QObject(parent)
{}

ProposalCardPresentation::Kind ProposalCardPresentation::kindOf(const Proposal &proposal)
{
    if (proposal.status == ProposalStatus::unknown)
        return Kind::None;
    switch (proposal.kind) {
    case ProposalKind::memory: return Kind::Memory;
    case ProposalKind::skill: return Kind::Skill;
    case ProposalKind::unknown: return Kind::None;
    }
    return Kind::None;
}

QString ProposalCardPresentation::memoryText(const Proposal &proposal)
{
    const MemoryProposal *memory = memoryOf(proposal);
    return memory ? memory->content : QString();
}

QString ProposalCardPresentation::outcomeText(const Proposal &proposal)
{
    switch (proposal.status) {
    case ProposalStatus::saved:
        return proposal.kind == ProposalKind::skill ? tr("Saved as a skill") : tr("Saved to memory");
    case ProposalStatus::dismissed: return tr("Dismissed. Nothing was saved.");
    case ProposalStatus::pending:
    case ProposalStatus::unknown: break;
    }
    return QString();
}

void ProposalCardPresentation::setConversation(ConversationModel *conversation)
{
    if (conversation == m_conversation)
        return;
    m_conversation = conversation;
    Q_EMIT sourceChanged();
    rewire();
}

void ProposalCardPresentation::setMessageId(const QString &messageId)
{
    if (messageId == m_messageId)
        return;
    m_messageId = messageId;
    Q_EMIT sourceChanged();
}

MessageBlockListModel *ProposalCardPresentation::blocks() const
{
    return m_blocks;
}

void ProposalCardPresentation::setBlocks(MessageBlockListModel *blocks)
{
    if (!followModel(this, m_blocks, blocks, &ProposalCardPresentation::reload,
                     {&MessageBlockListModel::messageChanged}))
        return;
    Q_EMIT sourceChanged();
    reload();
}

void ProposalCardPresentation::setProposalId(const QString &proposalId)
{
    if (proposalId == m_proposalId)
        return;
    m_proposalId = proposalId;
    Q_EMIT sourceChanged();
    reload();
}

void ProposalCardPresentation::rewire()
{
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    if (m_conversation) {
        const auto redraw = [this] { Q_EMIT changed(); };
        m_connections.append(
            connect(m_conversation->proposalActions(), &ProposalActions::memoryDraftsChanged, this, redraw));
        m_connections.append(connect(m_conversation->proposalActions(), &ProposalActions::busyChanged, this, redraw));
        m_connections.append(connect(m_conversation->proposalActions(), &ProposalActions::issuesChanged, this, redraw));
        m_connections.append(connect(m_conversation->proposalActions(), &ProposalActions::memorySaveEnded, this,
                                     [this](const QString &proposalId) {
                                         if (m_savesStarted.remove(proposalId))
                                             Q_EMIT saveFinished();
                                     }));
    }
    reload();
}

void ProposalCardPresentation::reload()
{
    // The proposal's own block of the row; none once the row left or no longer lists it.
    const MessageBlock *block =
        m_blocks && m_blocks->isListed() ? m_blocks->block(u"proposal:"_s + m_proposalId) : nullptr;
    const std::optional<Proposal> found = block ? block->proposal : std::nullopt;
    if (found == m_proposal)
        return;
    m_proposal = found;
    Q_EMIT changed();
}

ProposalCardPresentation::Status ProposalCardPresentation::status() const
{
    if (m_proposal && m_proposal->status == ProposalStatus::saved)
        return Status::Saved;
    if (m_proposal && m_proposal->status == ProposalStatus::dismissed)
        return Status::Dismissed;
    return Status::Open;
}

QString ProposalCardPresentation::title() const
{
    switch (kind()) {
    case Kind::Memory: return tr("Remember this?");
    case Kind::Skill: return tr("Save as a skill?");
    case Kind::None: break;
    }
    return QString();
}

QString ProposalCardPresentation::symbol() const
{
    switch (kind()) {
    case Kind::Memory: return u"brain"_s;
    case Kind::Skill: return u"wand.and.stars"_s;
    case Kind::None: break;
    }
    return QString();
}

QString ProposalCardPresentation::shownText() const
{
    if (kind() != Kind::Memory)
        return QString();
    return status() == Status::Open ? draftText() : memoryText(*m_proposal);
}

QString ProposalCardPresentation::skillName() const
{
    const SkillDefinition *skill = m_proposal ? skillOf(*m_proposal) : nullptr;
    return skill ? skill->name : QString();
}

QString ProposalCardPresentation::skillDescription() const
{
    const SkillDefinition *skill = m_proposal ? skillOf(*m_proposal) : nullptr;
    return skill ? skill->description : QString();
}

QString ProposalCardPresentation::draftText() const
{
    return m_conversation && m_proposal ? m_conversation->proposalActions()->memoryDraft(*m_proposal).content
                                        : QString();
}

bool ProposalCardPresentation::workspaceScope() const
{
    return m_conversation && m_proposal &&
           m_conversation->proposalActions()->memoryDraft(*m_proposal).scope == MemoryScope::workspace;
}

bool ProposalCardPresentation::suggestsWorkspace() const
{
    return m_proposal && ProposalActions::suggestedScope(*m_proposal) == MemoryScope::workspace;
}

QString ProposalCardPresentation::validation() const
{
    if (!m_conversation || !m_proposal || kind() != Kind::Memory)
        return QString();
    return m_conversation->proposalActions()->memoryValidation(*m_proposal).value_or(QString());
}

bool ProposalCardPresentation::busy() const
{
    return m_conversation && m_conversation->proposalActions()->busy().contains(m_proposalId);
}

QString ProposalCardPresentation::issue() const
{
    return m_conversation ? m_conversation->proposalActions()->issues().value(m_proposalId).message : QString();
}

bool ProposalCardPresentation::issuePointsToConnections() const
{
    return m_conversation && m_conversation->proposalActions()->issues().value(m_proposalId).pointsToConnections;
}

QString ProposalCardPresentation::accessibilityText() const
{
    if (kind() == Kind::None)
        return QString();
    QStringList parts{title()};
    if (kind() == Kind::Memory)
        parts.append(shownText());
    else if (!skillName().isEmpty())
        parts.append(skillName());
    if (!outcomeText().isEmpty())
        parts.append(outcomeText());
    if (!issue().isEmpty())
        parts.append(issue());
    return parts.join(u". "_s);
}

void ProposalCardPresentation::setDraftText(const QString &text)
{
    if (m_conversation && m_proposal && kind() == Kind::Memory && text != draftText())
        m_conversation->proposalActions()->setMemoryContent(text, *m_proposal);
}

void ProposalCardPresentation::setWorkspaceScope(bool workspace)
{
    if (m_conversation && m_proposal && kind() == Kind::Memory && workspace != workspaceScope())
        m_conversation->proposalActions()->setMemoryScope(workspace ? MemoryScope::workspace : MemoryScope::kov,
                                                          *m_proposal);
}

void ProposalCardPresentation::save()
{
    if (!m_conversation || !m_proposal)
        return;
    // The save runs in the conversation's scope and outlives the card (its row may scroll away); the card tells
    // of the end of the saves it started while it is here.
    m_savesStarted.insert(m_proposal->id);
    m_conversation->proposalActions()->saveMemory(*m_proposal);
}

void ProposalCardPresentation::dismiss()
{
    if (!m_conversation || !m_proposal)
        return;
    m_conversation->proposalActions()->dismiss(*m_proposal);
}

ConversationModel *ProposalCardPresentation::conversation() const
{
    return m_conversation;
}

} // namespace kov

#include "moc_proposalcardpresentation.cpp"
