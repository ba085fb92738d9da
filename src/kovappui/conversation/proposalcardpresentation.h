#pragma once

// What one proposal card shows and does: a memory proposal ("Remember this?") with its editable draft and
// scope, or a skill proposal ("Save as a skill?") handed to the skill editor; the outcome once saved or
// dismissed, and why the last save or dismiss failed. Every change goes through the conversation model,
// which keeps the drafts, the requests in flight and the failures, so a card made anew shows the same.

#include "conversation/messageblocks.h"
#include "records/runcontext.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("conversation/conversationmodel.h")

namespace kov {

class ConversationModel;

class ProposalCardPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString messageId READ messageId WRITE setMessageId NOTIFY sourceChanged FINAL)
    // The row's block list, which holds the proposal as the row now has it.
    Q_PROPERTY(kov::MessageBlockListModel *blocks READ blocks WRITE setBlocks NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString proposalId READ proposalId WRITE setProposalId NOTIFY sourceChanged FINAL)

    Q_PROPERTY(int kind READ kindValue NOTIFY changed FINAL)
    Q_PROPERTY(int status READ statusValue NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed FINAL)
    Q_PROPERTY(QString shownText READ shownText NOTIFY changed FINAL)
    Q_PROPERTY(QString outcomeText READ outcomeText NOTIFY changed FINAL)
    Q_PROPERTY(QString skillName READ skillName NOTIFY changed FINAL)
    Q_PROPERTY(QString skillDescription READ skillDescription NOTIFY changed FINAL)
    Q_PROPERTY(QString draftText READ draftText NOTIFY changed FINAL)
    Q_PROPERTY(bool workspaceScope READ workspaceScope NOTIFY changed FINAL)
    Q_PROPERTY(bool suggestsWorkspace READ suggestsWorkspace NOTIFY changed FINAL)
    Q_PROPERTY(QString validation READ validation NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed FINAL)
    Q_PROPERTY(QString issue READ issue NOTIFY changed FINAL)
    Q_PROPERTY(bool issuePointsToConnections READ issuePointsToConnections NOTIFY changed FINAL)
    Q_PROPERTY(QString accessibilityText READ accessibilityText NOTIFY changed FINAL)

    Q_PROPERTY(QString scopeLabel READ scopeLabel CONSTANT FINAL)
    Q_PROPERTY(QString kovScopeText READ kovScopeText CONSTANT FINAL)
    Q_PROPERTY(QString workspaceScopeText READ workspaceScopeText CONSTANT FINAL)
    Q_PROPERTY(QString suggestedWorkspaceText READ suggestedWorkspaceText CONSTANT FINAL)
    Q_PROPERTY(QString workspaceWarning READ workspaceWarning CONSTANT FINAL)
    Q_PROPERTY(QString saveText READ saveText CONSTANT FINAL)
    Q_PROPERTY(QString editText READ editText CONSTANT FINAL)
    Q_PROPERTY(QString doneEditingText READ doneEditingText CONSTANT FINAL)
    Q_PROPERTY(QString dismissText READ dismissText CONSTANT FINAL)
    Q_PROPERTY(QString reviewText READ reviewText CONSTANT FINAL)
    Q_PROPERTY(QString openConnectionsText READ openConnectionsText CONSTANT FINAL)
    Q_PROPERTY(QString memoryTextLabel READ memoryTextLabel CONSTANT FINAL)
    Q_PROPERTY(QString memoryScopeLabel READ memoryScopeLabel CONSTANT FINAL)

public:
    // Capitalised: QML reads only enumerators that start with a capital letter.
    enum class Kind { None, Memory, Skill };
    Q_ENUM(Kind)
    enum class Status { Open, Saved, Dismissed };
    Q_ENUM(Status)

    explicit ProposalCardPresentation(QObject *parent = nullptr);

    static Kind kindOf(const Proposal &proposal);
    // The text a memory card shows: the draft while open; once decided, the text the proposal carries
    // (for a saved memory, the text that was saved).
    static QString memoryText(const Proposal &proposal);
    static QString outcomeText(const Proposal &proposal);

    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);
    QString messageId() const { return m_messageId; }
    void setMessageId(const QString &messageId);
    MessageBlockListModel *blocks() const;
    void setBlocks(MessageBlockListModel *blocks);
    QString proposalId() const { return m_proposalId; }
    void setProposalId(const QString &proposalId);

    Kind kind() const { return m_proposal ? kindOf(*m_proposal) : Kind::None; }
    int kindValue() const { return int(kind()); }
    Status status() const;
    int statusValue() const { return int(status()); }
    QString title() const;
    QString symbol() const;
    QString shownText() const;
    QString outcomeText() const { return m_proposal ? outcomeText(*m_proposal) : QString(); }
    QString skillName() const;
    QString skillDescription() const;
    QString draftText() const;
    bool workspaceScope() const;
    bool suggestsWorkspace() const;
    QString validation() const;
    bool busy() const;
    bool canSave() const { return kind() == Kind::Memory && validation().isEmpty() && !busy(); }
    QString issue() const;
    bool issuePointsToConnections() const;
    QString accessibilityText() const;

    static QString scopeLabel() { return tr("Remember for"); }
    static QString kovScopeText() { return tr("This Kov only"); }
    static QString workspaceScopeText() { return tr("All Kovs"); }
    static QString suggestedWorkspaceText()
    {
        return tr("The Kov suggested all Kovs. Choose it only if you want that.");
    }
    static QString workspaceWarning() { return tr("Every Kov in your workspace will use this."); }
    static QString saveText() { return tr("Save"); }
    static QString editText() { return tr("Edit"); }
    static QString doneEditingText() { return tr("Done editing"); }
    static QString dismissText() { return tr("Dismiss"); }
    static QString reviewText() { return tr("Review and save"); }
    static QString openConnectionsText() { return tr("Open Connections settings"); }
    static QString memoryTextLabel() { return tr("Memory text"); }
    static QString memoryScopeLabel() { return tr("Memory scope"); }

    Q_INVOKABLE void setDraftText(const QString &text);
    Q_INVOKABLE void setWorkspaceScope(bool workspace);
    // Each starts the model's operation and returns; saveFinished() follows when a save has ended.
    Q_INVOKABLE void save();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void sourceChanged();
    void changed();
    void saveFinished();

private:
    void rewire();
    void reload();

    QPointer<ConversationModel> m_conversation;
    QString m_messageId;
    QString m_proposalId;
    QList<QMetaObject::Connection> m_connections;
    QPointer<MessageBlockListModel> m_blocks;
    std::optional<Proposal> m_proposal;
    QSet<QString> m_savesStarted; // by proposal id, until the actions tell of their end
};

} // namespace kov
