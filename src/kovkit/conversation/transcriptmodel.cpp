#include "conversation/transcriptmodel.h"

#include "core/coding.h"

namespace kov {

namespace {

QStringList namesOf(const QList<FileRef> &files)
{
    QStringList names;
    names.reserve(files.size());
    for (const FileRef &file : files)
        names.append(file.name);
    return names;
}

} // namespace

TranscriptModel::TranscriptModel(QObject *parent)
    : ListModel<ChatMessage>(
          QMetaEnum::fromType<Role>(), [](const ChatMessage &row) { return row.id; }, parent)
{}

QVariant TranscriptModel::roleData(const ChatMessage &row, int role) const
{
    switch (Role(role)) {
    case IdRole: return row.id;
    case RoleRole: return encode(row.role).toString();
    case ContentRole: return row.content;
    case SequenceRole: return row.sequence.value_or(-1);
    case RunIdRole: return row.runId.value_or(QString());
    case StatusRole: return encode(row.status).toString();
    case CreatedAtRole: return row.createdAt;
    case IsPendingRole: return row.isPending;
    case AttachmentsRole: return namesOf(row.attachments);
    case ArtifactsRole: return namesOf(row.artifacts);
    case CitationCountRole: return int(row.citations.size());
    case ToolCallCountRole: return int(row.toolCalls.size());
    case ProposalCountRole: return int(row.proposals.size());
    case DelegationCountRole: return int(row.delegations.size());
    case SuggestionCountRole: return int(row.connectionSuggestions.size());
    case SkillNameRole: return row.skillRef ? row.skillRef->name : QString();
    case IsUnreadRole: return row.readState == MessageReadState::unread;
    case AuthorKovIdRole: return row.authorKovId.value_or(QString());
    case IsGroupNoteRole: return row.isGroupNote();
    case BlocksRole: return QVariant::fromValue<QObject *>(m_blocks.value(row.id));
    }
    return {};
}

void TranscriptModel::makeBlocks(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        const ChatMessage &row = rows().at(i);
        // The text block reads the row's text where the row keeps it: a copy would make each streamed
        // piece copy the whole text.
        auto *blocks = new MessageBlockListModel(this);
        blocks->setText([this, id = row.id] {
            const ChatMessage *message = this->message(id);
            return message ? message->content : QString();
        });
        blocks->relist(row, true);
        m_blocks.insert(row.id, blocks);
    }
}

void TranscriptModel::release(const QList<MessageBlockListModel *> &blocks)
{
    // A view's delegate may still hold a list until it is taken down itself.
    for (MessageBlockListModel *list : blocks)
        if (list)
            list->deleteLater();
}

void TranscriptModel::beginInsert(int first, int last)
{
    m_inserting = {first, last};
    ListModel::beginInsert(first, last);
}

void TranscriptModel::endInsert()
{
    // Before the views hear of the rows, so a new row's delegate finds its blocks.
    makeBlocks(m_inserting.first, m_inserting.second);
    ListModel::endInsert();
}

void TranscriptModel::beginRemove(int first, int last)
{
    for (int i = first; i <= last; ++i)
        m_leaving.append(rows().at(i).id);
    ListModel::beginRemove(first, last);
}

void TranscriptModel::endRemove()
{
    // Off the index before the views hear of it, so nothing finds a leaving row's blocks.
    QList<MessageBlockListModel *> leaving;
    for (const QString &id : std::exchange(m_leaving, {}))
        leaving.append(m_blocks.take(id));
    ListModel::endRemove();
    release(leaving);
}

void TranscriptModel::replaced(int row, const QList<int> &roles)
{
    // Also when none of the row's roles changed: a card's state lives in its block only.
    const ChatMessage &message = rows().at(row);
    MessageBlockListModel *blocks = m_blocks.value(message.id);
    if (!blocks)
        return;
    // A streamed piece names its one role: nothing but the text can have changed.
    if (roles.size() == 1 && roles.constFirst() == ContentRole)
        blocks->textChanged();
    else
        blocks->relist(message, roles.contains(ContentRole));
}

void TranscriptModel::beginReset()
{
    for (const QString &id : m_blocks.keys())
        m_leaving.append(id);
    ListModel::beginReset();
}

void TranscriptModel::endReset()
{
    // The old rows' lists go once the views let go of them; the new rows get lists of their own.
    const QStringList leaving = std::exchange(m_leaving, {});
    QList<MessageBlockListModel *> old;
    for (const QString &id : leaving)
        old.append(m_blocks.take(id));
    makeBlocks(0, int(rows().size()) - 1);
    ListModel::endReset();
    release(old);
}

} // namespace kov

#include "moc_transcriptmodel.cpp"
