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
{
    m_sweeper.setInterval(sweepInterval);
    connect(&m_sweeper, &QTimer::timeout, this, &TranscriptModel::sweep);
}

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
    case ToolCallCountRole: return int(row.toolCalls.size());
    case SkillNameRole: return row.skillRef ? row.skillRef->name : QString();
    case IsUnreadRole: return row.readState == MessageReadState::unread;
    case AuthorKovIdRole: return row.authorKovId.value_or(QString());
    case IsGroupNoteRole: return row.isGroupNote();
    // Comparing two versions of a row must not make its list: only data() does.
    case BlocksRole: return QVariant::fromValue<QObject *>(m_blocks.value(row.id));
    }
    return {};
}

QVariant TranscriptModel::data(const QModelIndex &index, int role) const
{
    if (role == BlocksRole && index.isValid() && index.model() == this && index.row() < rows().size() &&
        index.column() == 0)
        return QVariant::fromValue<QObject *>(blocks(rows().at(index.row()).id));
    return ListModel::data(index, role);
}

MessageBlockListModel *TranscriptModel::blocks(const QString &id) const
{
    m_askedSinceSweep.insert(id);
    if (MessageBlockListModel *made = m_blocks.value(id))
        return made;
    const ChatMessage *row = message(id);
    if (!row)
        return nullptr;
    // The text block reads the row's text where the row keeps it: a copy would make each streamed piece copy
    // the whole text.
    auto *self = const_cast<TranscriptModel *>(this);
    auto *blocks = new MessageBlockListModel(self);
    blocks->setText([self, id] {
        const ChatMessage *message = self->message(id);
        return message ? message->content : QString();
    });
    blocks->relist(*row, true);
    // The sweeps rest while every list held is watched; a list left by its last watcher wakes them.
    blocks->setOnListenerGone([self] {
        if (!self->m_sweeper.isActive())
            self->m_sweeper.start();
    });
    m_blocks.insert(id, blocks);
    if (!m_sweeper.isActive())
        m_sweeper.start();
    return blocks;
}

void TranscriptModel::sweep()
{
    // Only what nothing watched at two sweeps in a row and nobody asked for since the last: a list asked for by a
    // delegate still being made is never taken from it, while a view that keeps moving (one older page after
    // another, each shown at the top) lets go of the rows it has left behind instead of holding every list
    // made on its way.
    const QSet<QString> asked = std::exchange(m_askedSinceSweep, {});
    QSet<QString> unwatched;
    QList<MessageBlockListModel *> leaving;
    bool allWatched = true;
    for (auto it = m_blocks.begin(); it != m_blocks.end();) {
        if (it.value()->isWatched()) {
            ++it;
        } else if (asked.contains(it.key())) {
            allWatched = false;
            ++it;
        } else if (m_unwatched.contains(it.key())) {
            leaving.append(it.value());
            it = m_blocks.erase(it);
        } else {
            allWatched = false;
            unwatched.insert(it.key());
            ++it;
        }
    }
    m_unwatched = std::move(unwatched);
    // Nothing to let go while every list held is watched: the timer rests (a shown conversation would wake
    // the process every second for nothing) until a list made or one left by a watcher starts it again.
    if (allWatched)
        m_sweeper.stop();
    release(leaving);
}

void TranscriptModel::release(const QList<MessageBlockListModel *> &blocks)
{
    // A view's delegate may still hold a list until it is taken down itself.
    for (MessageBlockListModel *list : blocks)
        if (list) {
            list->setOnListenerGone({});
            list->leave();
            list->deleteLater();
        }
}

TranscriptModel::~TranscriptModel()
{
    // The lists are children, deleted after the sweeps' timer: none may wake it then.
    for (MessageBlockListModel *list : std::as_const(m_blocks))
        list->setOnListenerGone({});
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
    for (const QString &id : std::exchange(m_leaving, {})) {
        leaving.append(m_blocks.take(id));
        m_unwatched.remove(id);
    }
    ListModel::endRemove();
    release(leaving);
}

void TranscriptModel::replaced(int row, const QList<int> &roles)
{
    // Also when none of the row's roles changed: a card's state lives in its block only. A list not made yet
    // is made from the row as it then is.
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

void TranscriptModel::endReset()
{
    // The old rows' lists go once the views let go of them; the new rows get lists of their own when asked.
    const QList<MessageBlockListModel *> old = std::exchange(m_blocks, {}).values();
    m_unwatched.clear();
    ListModel::endReset();
    release(old);
}

} // namespace kov

#include "moc_transcriptmodel.cpp"
