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

// What a row's cards and work log read besides its text and status.
struct RowCards
{
    QList<ToolCallSummary> toolCalls;
    QList<Proposal> proposals;
    QList<ConnectionSuggestion> suggestions;
    QList<DelegationRef> delegations;
    QList<Citation> citations;
    QList<FileRef> attachments;
    QList<FileRef> artifacts;
    std::optional<SkillRef> skillRef;
    friend bool operator==(const RowCards &, const RowCards &) = default;
};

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
    case CardsRole:
        return QVariant::fromValue(RowCards{row.toolCalls, row.proposals, row.connectionSuggestions, row.delegations,
                                            row.citations, row.attachments, row.artifacts, row.skillRef});
    }
    return {};
}

} // namespace kov

#include "moc_transcriptmodel.cpp"
