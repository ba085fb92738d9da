#pragma once

// The transcript of one conversation as the screens list it. The conversation model is its only writer:
// a snapshot lists the rows anew with the fewest row changes (never a reset, which would send the view
// back to the top), a page of older messages is one insert at the top, and a
// single message, streamed text or status change is one row's change with its roles. Each lookup by id
// goes through the store's index, so a change costs the same whatever the transcript's length.
//
// Each row has its list of blocks (what the row draws, typed), made from the row when first asked for (a view
// asks only for the rows it draws), listed anew from the row at each of its changes from then on, and let go
// (deleted later, as a view may still hold it) when the row leaves, or once nothing has watched it for two
// sweeps in a row: a row scrolled far out of view keeps nothing made for its delegate, so a long transcript
// holds lists only for the rows its views draw. A row asked for again gets a new list, made from the row.

#include "conversation/chatmessage.h"
#include "conversation/messageblocks.h"
#include "core/listmodel.h"

#include <QSet>
#include <QTimer>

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
        ToolCallCountRole,
        SkillNameRole,
        IsUnreadRole,
        AuthorKovIdRole,
        IsGroupNoteRole,
        BlocksRole, // the row's MessageBlockListModel, the same object for as long as the row is listed
    };
    Q_ENUM(Role)

    explicit TranscriptModel(QObject *parent = nullptr);
    ~TranscriptModel() override;

    const QList<ChatMessage> &messages() const { return rows(); }
    const ChatMessage *message(const QString &id) const { return store().find(id); }
    std::optional<int> rowOf(const QString &id) const { return store().indexOf(id); }
    // The blocks of the row of that id, made on first asking; null when no such row is listed.
    Q_INVOKABLE kov::MessageBlockListModel *blocks(const QString &id) const;
    // How many rows' lists have been made (and not let go).
    qsizetype madeBlockLists() const { return m_blocks.size(); }
    // Whether the sweeps run: while any list held may be unwatched.
    bool isSweeping() const { return m_sweeper.isActive(); }
    // Lets go of the lists that nothing watched at the last sweep nor since and nothing asked for since; a
    // timer runs it every `sweepInterval` while any list held may be unwatched.
    void sweep();
    static constexpr int sweepInterval = 1000;
    // As the base reads it, except that asking for a row's blocks makes them.
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    QVariant roleData(const ChatMessage &row, int role) const override;

    void beginRemove(int first, int last) override;
    void endRemove() override;
    void replaced(int row, const QList<int> &roles) override;
    void endReset() override;

private:
    static void release(const QList<MessageBlockListModel *> &blocks);

    // Made from a const read, as a view asks for them; owned by this model.
    mutable QHash<QString, MessageBlockListModel *> m_blocks;
    mutable QSet<QString> m_askedSinceSweep;
    QSet<QString> m_unwatched; // at the last sweep
    mutable QTimer m_sweeper;
    QStringList m_leaving;
};

} // namespace kov
