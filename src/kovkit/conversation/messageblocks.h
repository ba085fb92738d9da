#pragma once

// What one transcript row draws, as a list of typed blocks in the order they stand: the text, the files
// attached, the work log, the files made, the sources, the skill used, then a block per tool call's approval,
// per proposal, per connection suggestion and one for the tasks handed to other Kovs. The transcript owns one
// list per row, from when a view first asks for it for as long as the row is listed, and lists it anew from
// the row at every change of the row, so a change of one block is one change of that block's roles (a
// streamed piece of text touches the text block only) and a block that appears or goes is one insert or
// remove. The list also carries the row itself: whatever draws a row follows its list and never looks the
// row up again.

#include "conversation/chatmessage.h"
#include "core/listmodel.h"

#include <functional>
#include <optional>

namespace kov {

// What a block is; a view picks the block's component from it. New kinds go at the end.
namespace MessageBlockKind {
Q_NAMESPACE
enum Kind {
    Text,
    Attachments,
    WorkLog,
    Artifacts,
    Sources,
    Skill,
    Proposal,
    Approval,
    Suggestion,
    Delegation,
};
Q_ENUM_NS(Kind)
} // namespace MessageBlockKind

struct MessageBlock
{
    MessageBlockKind::Kind kind = MessageBlockKind::Text;
    QString key;  // unique in its row: the kind, and for a block per item, the item's id
    QString text; // skill, work log: the skill's name; approval: the approval's id (the text block reads the message's
                  // text)
    QString status; // text, work log: the message's status; proposal: the proposal's status
    bool isUser = false;
    bool isPending = false;
    QList<FileRef> files;             // attachments, artifacts, work log (the files made)
    QList<ToolCallSummary> toolCalls; // work log
    QList<Citation> citations;        // sources, work log
    std::optional<kov::Proposal> proposal;
    std::optional<ConnectionSuggestion> suggestion;
    QList<DelegationRef> delegations; // work log, delegation
    QList<kov::Proposal> proposals;   // work log

    // The blocks of a row, in the order they stand.
    static QList<MessageBlock> of(const ChatMessage &message);

    friend bool operator==(const MessageBlock &, const MessageBlock &) = default;
};

class MessageBlockListModel : public ListModel<MessageBlock>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // a MessageBlockKind::Kind
        KeyRole,
        TextRole,
        StatusRole,
        IsUserRole,
        IsPendingRole,
        ItemIdRole,      // proposal, suggestion, approval: the item's id
        FileNamesRole,   // attachments, artifacts
        FilesRole,       // attachments, artifacts: QList<FileRef>
        ToolCallsRole,   // QList<ToolCallSummary>
        CitationsRole,   // QList<Citation>
        ProposalRole,    // a Proposal
        SuggestionRole,  // a ConnectionSuggestion
        DelegationsRole, // QList<DelegationRef>
        CountRole,       // the items a block lists
        ProposalsRole,   // QList<Proposal>
    };
    Q_ENUM(Role)

    explicit MessageBlockListModel(QObject *parent = nullptr);

    const MessageBlock *block(const QString &key) const { return store().find(key); }
    // The roles whose values differ between two versions of one block, read from the fields: the same
    // roles a comparison of every role's value finds, for less.
    static QList<int> changedRoles(const MessageBlock &before, const MessageBlock &after);
    // Where the text block's text is read.
    void setText(std::function<QString()> text) { m_text = std::move(text); }
    // Lists the blocks of `message` anew: a block that changed is one change of its roles; when blocks come,
    // go or move, the fewest inserts, removes and moves. A change of only the message's text, as each
    // streamed piece is, touches the text block without listing the others.
    void relist(const ChatMessage &message, bool textChanged);
    // The message's text changed and nothing else.
    void textChanged();
    // Whether anything listens to the list: a view listing its blocks, a binding of its count, a presentation
    // following its row.
    bool isWatched() const;
    // Called when something stops listening to the list (a delegate that drew it went), which may leave it
    // watched by nothing.
    void setOnListenerGone(std::function<void()> gone) { m_listenerGone = std::move(gone); }
    // The row left the transcript: the list no longer follows a row.
    void leave();

    // The row as last listed, with its text; none before the first listing and once the row left.
    std::optional<ChatMessage> message() const;
    // Its text alone, read where the row keeps it; empty before the first listing and once the row left.
    QString text() const;
    // Whether the list follows a row: listed at least once and the row not gone.
    bool isListed() const { return m_source.has_value(); }

Q_SIGNALS:
    // After a relist that changed any block: one signal for one change of the row, however many blocks it
    // touched.
    void relisted();
    // After any change of the row, its blocks' or another of its values (its run, its read state), and when
    // the row leaves: one signal for one change.
    void messageChanged();

protected:
    QVariant roleData(const MessageBlock &row, int role) const override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    // True when any block changed.
    bool relist(const QList<MessageBlock> &blocks);

    std::function<QString()> m_text;
    std::function<void()> m_listenerGone;
    std::optional<ChatMessage> m_source; // the message last listed, without its text
};

} // namespace kov
