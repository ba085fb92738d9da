#pragma once

// The transcript of one conversation as the screens list it. The conversation model is its only writer:
// a snapshot lists the rows anew with the fewest row changes (never a reset, which would send the view
// back to the top), a page of older messages is one insert at the top, and a
// single message, streamed text or status change is one row's change with its roles. Each lookup by id
// goes through the store's index, so a change costs the same whatever the transcript's length.

#include "conversation/chatmessage.h"
#include "core/listmodel.h"

namespace kov {

class TranscriptModel : public ListModel<ChatMessage>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        RoleRole, // "user", "assistant" or "unknown"
        ContentRole,
        SequenceRole, // -1 while not confirmed
        RunIdRole,
        StatusRole, // "complete", "streaming", "partial" or "unknown"
        CreatedAtRole,
        IsPendingRole,
        AttachmentsRole, // the attached files' names
        ArtifactsRole,   // the created files' names
        CitationCountRole,
        ToolCallCountRole,
        ProposalCountRole,
        DelegationCountRole,
        SuggestionCountRole,
        SkillNameRole,
        IsUnreadRole,
        AuthorKovIdRole,
        IsGroupNoteRole,
        // Rows: changes whenever what the row's cards and work log show changes (tool calls, proposals,
        // suggestions, delegated tasks, sources, files, skill), so a card sees a status change that no
        // count or name above reflects. Opaque: compare it, do not read it.
        CardsRole,
    };
    Q_ENUM(Role)

    explicit TranscriptModel(QObject *parent = nullptr);

    const QList<ChatMessage> &messages() const { return rows(); }
    const ChatMessage *message(const QString &id) const { return store().find(id); }
    std::optional<int> rowOf(const QString &id) const { return store().indexOf(id); }

protected:
    QVariant roleData(const ChatMessage &row, int role) const override;
};

} // namespace kov
