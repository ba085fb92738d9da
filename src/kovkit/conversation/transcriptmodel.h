#pragma once

// The transcript of one conversation as the screens list it. The conversation model is its only writer:
// a snapshot lists the rows anew with the fewest row changes (never a reset, which would send the view
// back to the top), a page of older messages is one insert at the top, and a
// single message, streamed text or status change is one row's change with its roles. Each lookup by id
// goes through the store's index, so a change costs the same whatever the transcript's length.
//
// Each row has its list of blocks (what the row draws, typed), made with the row, listed anew from the row
// at each of its changes and let go (deleted later, as a view may still hold it) when the row leaves.

#include "conversation/chatmessage.h"
#include "conversation/messageblocks.h"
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
        BlocksRole, // the row's MessageBlockListModel, the same object for as long as the row is listed
    };
    Q_ENUM(Role)

    explicit TranscriptModel(QObject *parent = nullptr);

    const QList<ChatMessage> &messages() const { return rows(); }
    const ChatMessage *message(const QString &id) const { return store().find(id); }
    std::optional<int> rowOf(const QString &id) const { return store().indexOf(id); }
    // The blocks of the row of that id; null when no such row is listed.
    Q_INVOKABLE kov::MessageBlockListModel *blocks(const QString &id) const { return m_blocks.value(id); }

protected:
    QVariant roleData(const ChatMessage &row, int role) const override;

    void beginInsert(int first, int last) override;
    void endInsert() override;
    void beginRemove(int first, int last) override;
    void endRemove() override;
    void replaced(int row, const QList<int> &roles) override;
    void beginReset() override;
    void endReset() override;

private:
    void makeBlocks(int first, int last);
    static void release(const QList<MessageBlockListModel *> &blocks);

    QHash<QString, MessageBlockListModel *> m_blocks;
    std::pair<int, int> m_inserting{0, -1};
    QStringList m_leaving;
};

} // namespace kov
