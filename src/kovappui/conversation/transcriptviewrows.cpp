#include "transcriptviewrows.h"

#include "conversation/conversationmodel.h"
#include "messageviewstates.h"

namespace kov {

namespace {

// The transcript's roles that an author or a note is made from.
bool speakerChanged(const QList<int> &roles)
{
    return roles.contains(TranscriptModel::RoleRole) || roles.contains(TranscriptModel::AuthorKovIdRole) ||
           roles.contains(TranscriptModel::IsGroupNoteRole);
}

} // namespace

TranscriptViewRows::TranscriptViewRows(QObject *parent)
    : ReversedRows(parent)
{}

void TranscriptViewRows::setVoices(TranscriptVoices *voices)
{
    if (voices == m_voices)
        return;
    disconnect(m_voicesConnection);
    m_voices = voices;
    if (voices)
        m_voicesConnection = connect(voices, &TranscriptVoices::changed, this, [this] {
            allChanged({AuthorRole, NoteRole});
        });
    Q_EMIT voicesChanged();
    allChanged({AuthorRole, NoteRole});
}

void TranscriptViewRows::setViewStates(MessageViewStates *states)
{
    if (states == m_viewStates)
        return;
    disconnect(m_statesConnection);
    m_viewStates = states;
    if (states)
        m_statesConnection =
            connect(states, &MessageViewStates::messagesChanged, this, &TranscriptViewRows::messagesChanged);
    Q_EMIT viewStatesChanged();
    allChanged({ViewStateRole});
}

TranscriptModel *TranscriptViewRows::transcript() const
{
    return conversation() && source() == conversation()->transcript() ? conversation()->transcript() : nullptr;
}

QVariant TranscriptViewRows::data(const QModelIndex &index, int role) const
{
    if (role != AuthorRole && role != NoteRole && role != ViewStateRole)
        return ReversedRows::data(index, role);
    const TranscriptModel *rows = transcript();
    if (!rows || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = toSource(index.row());
    if (row < 0 || row >= rows->rowCount())
        return {};
    const ChatMessage &message = rows->messages().at(row);
    switch (Role(role)) {
    case AuthorRole: return QVariant::fromValue(m_voices ? m_voices->author(message) : TranscriptAuthor{});
    case NoteRole: return QVariant::fromValue(m_voices ? m_voices->note(message) : TranscriptNote{});
    case ViewStateRole: return m_viewStates ? m_viewStates->states(message.id) : QVariantMap{};
    }
    return {};
}

QHash<int, QByteArray> TranscriptViewRows::roleNames() const
{
    QHash<int, QByteArray> names = ReversedRows::roleNames();
    names.insert(AuthorRole, "author");
    names.insert(NoteRole, "note");
    names.insert(ViewStateRole, "viewState");
    return names;
}

QList<int> TranscriptViewRows::rolesChanged(const QList<int> &roles) const
{
    if (roles.isEmpty() || !speakerChanged(roles))
        return roles;
    return roles + QList<int>{AuthorRole, NoteRole};
}

void TranscriptViewRows::allChanged(const QList<int> &roles)
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), roles);
}

void TranscriptViewRows::messagesChanged(const QStringList &messageIds)
{
    const TranscriptModel *rows = transcript();
    if (!rows)
        return;
    for (const QString &id : messageIds)
        if (const std::optional<int> row = rows->rowOf(id)) {
            const QModelIndex at = index(fromSource(*row));
            Q_EMIT dataChanged(at, at, {ViewStateRole});
        }
}

std::optional<int> TranscriptViewRows::rowOf(const QString &id) const
{
    TranscriptModel *rows = transcript();
    const std::optional<int> row = rows ? rows->rowOf(id) : std::nullopt;
    return row ? std::optional(fromSource(*row)) : std::nullopt;
}

} // namespace kov

#include "moc_transcriptviewrows.cpp"
