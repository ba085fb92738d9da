#include "conversation/messageblocks.h"

#include "core/coding.h"

#include <QMetaMethod>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QStringList blockFileNames(const QList<FileRef> &files)
{
    QStringList names;
    names.reserve(files.size());
    for (const FileRef &file : files)
        names.append(file.name);
    return names;
}

MessageBlock emptyBlock(MessageBlockKind::Kind kind, const QString &key)
{
    MessageBlock block;
    block.kind = kind;
    block.key = key;
    return block;
}

} // namespace

QList<MessageBlock> MessageBlock::of(const ChatMessage &message)
{
    QList<MessageBlock> blocks;
    blocks.reserve(4 + message.proposals.size() + message.connectionSuggestions.size());

    MessageBlock text = emptyBlock(MessageBlockKind::Text, u"text"_s);
    text.status = encode(message.status).toString();
    text.isUser = message.role == MessageRole::user;
    text.isPending = message.isPending;
    blocks.append(text);

    if (!message.attachments.isEmpty()) {
        MessageBlock block = emptyBlock(MessageBlockKind::Attachments, u"attachments"_s);
        block.files = message.attachments;
        blocks.append(std::move(block));
    }
    // The work log sums up the reply: its tool calls, sources, files made, skill, delegated tasks and
    // proposals are its steps, and its status its phase.
    const bool hasSteps = !message.toolCalls.isEmpty() || !message.citations.isEmpty() ||
                          !message.artifacts.isEmpty() || message.skillRef || !message.delegations.isEmpty() ||
                          !message.proposals.isEmpty();
    if (hasSteps) {
        MessageBlock block = emptyBlock(MessageBlockKind::WorkLog, u"workLog"_s);
        block.status = text.status;
        block.text = message.skillRef ? message.skillRef->name : QString();
        block.files = message.artifacts;
        block.toolCalls = message.toolCalls;
        block.citations = message.citations;
        block.delegations = message.delegations;
        block.proposals = message.proposals;
        blocks.append(std::move(block));
    }
    if (!message.artifacts.isEmpty()) {
        MessageBlock block = emptyBlock(MessageBlockKind::Artifacts, u"artifacts"_s);
        block.files = message.artifacts;
        blocks.append(std::move(block));
    }
    if (!message.citations.isEmpty()) {
        MessageBlock block = emptyBlock(MessageBlockKind::Sources, u"sources"_s);
        block.citations = message.citations;
        blocks.append(std::move(block));
    }
    if (message.skillRef) {
        MessageBlock block = emptyBlock(MessageBlockKind::Skill, u"skill"_s);
        block.text = message.skillRef->name;
        blocks.append(std::move(block));
    }
    // One approval card per tool call that waits, or waited, for the user.
    for (const ToolCallSummary &call : message.toolCalls) {
        if (!call.approvalId || call.approvalId->isEmpty())
            continue;
        MessageBlock block = emptyBlock(MessageBlockKind::Approval, u"approval:"_s + *call.approvalId);
        block.text = *call.approvalId;
        block.toolCalls = {call};
        if (std::none_of(blocks.cbegin(), blocks.cend(), [&](const MessageBlock &b) { return b.key == block.key; }))
            blocks.append(std::move(block));
    }
    for (const kov::Proposal &proposal : message.proposals) {
        MessageBlock block = emptyBlock(MessageBlockKind::Proposal, u"proposal:"_s + proposal.id);
        block.status = encode(proposal.status).toString();
        block.proposal = proposal;
        blocks.append(std::move(block));
    }
    for (const ConnectionSuggestion &suggestion : message.connectionSuggestions) {
        MessageBlock block = emptyBlock(MessageBlockKind::Suggestion, u"suggestion:"_s + suggestion.id());
        block.suggestion = suggestion;
        blocks.append(std::move(block));
    }
    if (!message.delegations.isEmpty()) {
        MessageBlock block = emptyBlock(MessageBlockKind::Delegation, u"delegation"_s);
        block.delegations = message.delegations;
        blocks.append(std::move(block));
    }
    return blocks;
}

MessageBlockListModel::MessageBlockListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const MessageBlock &block) { return block.key; }, parent)
{}

namespace {

// What a list's watchers listen to.
const std::array<QMetaMethod, 6> &signalsHeard()
{
    static const std::array heard = {QMetaMethod::fromSignal(&QAbstractItemModel::rowsInserted),
                                     QMetaMethod::fromSignal(&QAbstractItemModel::modelReset),
                                     QMetaMethod::fromSignal(&QAbstractItemModel::dataChanged),
                                     QMetaMethod::fromSignal(&MessageBlockListModel::countChanged),
                                     QMetaMethod::fromSignal(&MessageBlockListModel::relisted),
                                     QMetaMethod::fromSignal(&MessageBlockListModel::messageChanged)};
    return heard;
}

} // namespace

bool MessageBlockListModel::isWatched() const
{
    const auto &heard = signalsHeard();
    return std::any_of(heard.begin(), heard.end(),
                       [this](const QMetaMethod &method) { return isSignalConnected(method); });
}

void MessageBlockListModel::disconnectNotify(const QMetaMethod &signal)
{
    const auto &heard = signalsHeard();
    if (m_listenerGone && std::find(heard.begin(), heard.end(), signal) != heard.end())
        m_listenerGone();
}

QVariant MessageBlockListModel::roleData(const MessageBlock &row, int role) const
{
    switch (Role(role)) {
    case KindRole: return int(row.kind);
    case KeyRole: return row.key;
    case TextRole: return row.kind == MessageBlockKind::Text && m_text ? m_text() : row.text;
    case StatusRole: return row.status;
    case IsUserRole: return row.isUser;
    case IsPendingRole: return row.isPending;
    case ItemIdRole:
        if (row.kind == MessageBlockKind::Approval)
            return row.text;
        if (row.proposal)
            return row.proposal->id;
        return row.suggestion ? row.suggestion->id() : QString();
    case FileNamesRole: return blockFileNames(row.files);
    case FilesRole: return QVariant::fromValue(row.files);
    case ToolCallsRole: return QVariant::fromValue(row.toolCalls);
    case CitationsRole: return QVariant::fromValue(row.citations);
    case ProposalRole: return row.proposal ? QVariant::fromValue(*row.proposal) : QVariant();
    case SuggestionRole: return row.suggestion ? QVariant::fromValue(*row.suggestion) : QVariant();
    case DelegationsRole: return QVariant::fromValue(row.delegations);
    case CountRole:
        return int(row.files.size() + row.toolCalls.size() + row.citations.size() + row.delegations.size() +
                   row.proposals.size());
    case ProposalsRole: return QVariant::fromValue(row.proposals);
    }
    return {};
}

QList<int> MessageBlockListModel::changedRoles(const MessageBlock &before, const MessageBlock &after)
{
    QList<int> roles;
    const auto itemId = [](const MessageBlock &block) {
        return block.proposal ? block.proposal->id : block.suggestion ? block.suggestion->id() : QString();
    };
    const auto count = [](const MessageBlock &block) {
        return block.files.size() + block.toolCalls.size() + block.citations.size() + block.delegations.size() +
               block.proposals.size();
    };
    const auto add = [&roles](bool differs, Role role) {
        if (differs)
            roles.append(role);
    };
    add(before.kind != after.kind, KindRole);
    add(before.key != after.key, KeyRole);
    add(before.text != after.text, TextRole);
    add(before.status != after.status, StatusRole);
    add(before.isUser != after.isUser, IsUserRole);
    add(before.isPending != after.isPending, IsPendingRole);
    add(itemId(before) != itemId(after), ItemIdRole);
    add(blockFileNames(before.files) != blockFileNames(after.files), FileNamesRole);
    add(before.files != after.files, FilesRole);
    add(before.toolCalls != after.toolCalls, ToolCallsRole);
    add(before.citations != after.citations, CitationsRole);
    add(before.proposal != after.proposal, ProposalRole);
    add(before.suggestion != after.suggestion, SuggestionRole);
    add(before.delegations != after.delegations, DelegationsRole);
    add(count(before) != count(after), CountRole);
    add(before.proposals != after.proposals, ProposalsRole);
    return roles;
}

void MessageBlockListModel::relist(const ChatMessage &message, bool textChanged)
{
    // Kept without the text, so the row's text stays the row's own and a streamed piece appends in place.
    ChatMessage source = message;
    source.content = QString();
    bool changed = false;
    const bool otherChanged = m_source != source;
    if (otherChanged) {
        m_source = std::move(source);
        changed = relist(MessageBlock::of(message));
    }
    if (textChanged && !rows().isEmpty() && rows().constFirst().kind == MessageBlockKind::Text) {
        changed = true;
        Q_EMIT dataChanged(index(0), index(0), {TextRole});
    }
    if (changed)
        Q_EMIT relisted();
    if (changed || otherChanged)
        Q_EMIT messageChanged();
}

void MessageBlockListModel::textChanged()
{
    if (rows().isEmpty() || rows().constFirst().kind != MessageBlockKind::Text)
        return;
    // Made once: this runs for every streamed piece.
    static const QList<int> roles{TextRole};
    Q_EMIT dataChanged(index(0), index(0), roles);
    Q_EMIT relisted();
    Q_EMIT messageChanged();
}

void MessageBlockListModel::leave()
{
    if (!m_source)
        return;
    m_source.reset();
    // A row of the same id listed later is another row, with a list of its own.
    m_text = nullptr;
    Q_EMIT messageChanged();
}

std::optional<ChatMessage> MessageBlockListModel::message() const
{
    if (!m_source)
        return std::nullopt;
    ChatMessage message = *m_source;
    message.content = text();
    return message;
}

QString MessageBlockListModel::text() const
{
    return m_source && m_text ? m_text() : QString();
}

bool MessageBlockListModel::relist(const QList<MessageBlock> &blocks)
{
    bool sameKeys = blocks.size() == rows().size();
    for (qsizetype i = 0; sameKeys && i < blocks.size(); ++i)
        sameKeys = blocks.at(i).key == rows().at(i).key;
    if (!sameKeys) {
        store().replaceAll(blocks);
        return true;
    }
    // The usual change (a streamed piece, a card's state): each block compared once, no role read.
    bool changed = false;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const MessageBlock &next = blocks.at(i);
        if (rows().at(i) == next)
            continue;
        const QList<int> roles = changedRoles(rows().at(i), next);
        store().update(
            next.key, [&next](MessageBlock &block) { block = next; }, roles);
        changed = true;
    }
    return changed;
}

} // namespace kov

#include "moc_messageblocks.cpp"
