#pragma once

// What one transcript row shows of its message: the command block or the prose, attachment chips, work
// log, artifact cards, sources, skill marker, the meta row with its status text, model caption and actions,
// and the cards placed under the row (proposals, connection suggestions). Follows the row through the row's
// block list, which carries the row and tells each change of it, so another row's change costs nothing;
// reads the conversation model for the run and the state it shows.

#include "conversation/artifactcardlistmodel.h"
#include "conversation/attachmentchiplistmodel.h"
#include "conversation/chatmessage.h"
#include "conversation/messageblocks.h"
#include "conversation/messagerowblocks.h"
#include "conversation/proposallistmodel.h"
#include "conversation/suggestioncardpresentation.h"
#include "records/run.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace kov {

class CitationListModel;
class ConversationModel;
class DisplayPreferences;
class ModelCatalogModel;
class WorkLogPresentation;

class MessageRowPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString messageId READ messageId WRITE setMessageId NOTIFY sourceChanged FINAL)
    // The row's block list, which the row is read from.
    Q_PROPERTY(kov::MessageBlockListModel *blocks READ blocks WRITE setBlocks NOTIFY sourceChanged FINAL)
    // Whether replies name their model, and the names the account's catalogue gives; no caption without the
    // preferences.
    Q_PROPERTY(kov::DisplayPreferences *display READ display WRITE setDisplay NOTIFY sourceChanged FINAL)
    Q_PROPERTY(kov::ModelCatalogModel *catalog READ catalog WRITE setCatalog NOTIFY sourceChanged FINAL)

    Q_PROPERTY(bool exists READ exists NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool isUser READ isUser NOTIFY rowChanged FINAL)
    Q_PROPERTY(QString content READ content NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool isPending READ isPending NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool showProse READ showProse NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY rowChanged FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool showReplying READ showReplying NOTIFY rowChanged FINAL)
    Q_PROPERTY(QString modelCaption READ modelCaption NOTIFY rowChanged FINAL)
    Q_PROPERTY(QString modelCaptionAccessibleText READ modelCaptionAccessibleText NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool showCopy READ showCopy NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool canSchedule READ canSchedule NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool canSaveAsSkill READ canSaveAsSkill NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool canShowContext READ canShowContext NOTIFY rowChanged FINAL)
    Q_PROPERTY(QString runId READ runId NOTIFY rowChanged FINAL)
    Q_PROPERTY(QString skillMarker READ skillMarker NOTIFY rowChanged FINAL)
    Q_PROPERTY(QString accessibilityText READ accessibilityText NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool hasMeta READ hasMeta NOTIFY rowChanged FINAL)
    Q_PROPERTY(bool showsDivider READ showsDivider NOTIFY showsDividerChanged FINAL)
    Q_PROPERTY(bool canSendAgain READ canSendAgain NOTIFY rowChanged FINAL)

    Q_PROPERTY(kov::WorkLogPresentation *workLog READ workLog CONSTANT FINAL)
    Q_PROPERTY(kov::AttachmentChipListModel *attachments READ attachments CONSTANT FINAL)
    Q_PROPERTY(kov::ArtifactCardListModel *artifacts READ artifacts CONSTANT FINAL)
    Q_PROPERTY(kov::ProposalListModel *proposals READ proposals CONSTANT FINAL)
    Q_PROPERTY(kov::CitationListModel *citations READ citations CONSTANT FINAL)
    // The row's blocks as its views draw them, each block's content as its roles.
    Q_PROPERTY(kov::MessageRowBlocks *rowBlocks READ rowBlocks CONSTANT FINAL)

    Q_PROPERTY(QString replyingText READ replyingText CONSTANT FINAL)
    Q_PROPERTY(QString copyText READ copyText CONSTANT FINAL)
    Q_PROPERTY(QString copyAccessibleText READ copyAccessibleText CONSTANT FINAL)
    Q_PROPERTY(QString scheduleText READ scheduleText CONSTANT FINAL)
    Q_PROPERTY(QString scheduleHint READ scheduleHint CONSTANT FINAL)
    Q_PROPERTY(QString saveAsSkillText READ saveAsSkillText CONSTANT FINAL)
    Q_PROPERTY(QString saveAsSkillHint READ saveAsSkillHint CONSTANT FINAL)
    Q_PROPERTY(QString showContextText READ showContextText CONSTANT FINAL)
    Q_PROPERTY(QString showContextHint READ showContextHint CONSTANT FINAL)
    Q_PROPERTY(QString sendAgainText READ sendAgainText CONSTANT FINAL)

public:
    // Which of the three optional actions a row offers.
    struct Actions
    {
        bool schedule = false;
        bool saveAsSkill = false;
        bool showContext = false;
        friend bool operator==(const Actions &, const Actions &) = default;
    };

    explicit MessageRowPresentation(QObject *parent = nullptr);

    // A group's conversation offers none of them: a routine belongs to one Kov, and a group's reply is one
    // member's turn.
    static Actions actions(const ChatMessage &message, bool readOnly, bool archived, bool group = false);
    // Names the models of a finished reply's run, when the user asked to see them; `name` turns an id into
    // its display name. A group's replies name none.
    static std::optional<QString> modelCaption(bool showModels, const ChatMessage &message, const QStringList &modelIds,
                                               const std::function<QString(const QString &)> &name, bool group = false);
    static std::optional<QString> statusText(const ChatMessage &message, const std::optional<Run> &run);
    // "You" for the user's own message, else the Kov's name: in a group's conversation, the member's that wrote
    // it (`memberName`, nothing when the account no longer lists that Kov), not the group's.
    static QString sender(const ChatMessage &message, const QString &kovName,
                          const std::function<std::optional<QString>(const QString &)> &memberName = {});
    // What a screen reader calls the row: who said it, or who is replying, and how it ended; not its text.
    static QString accessibilityText(const ChatMessage &message, const QString &sender,
                                     const std::optional<QString> &statusText);

    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);
    QString messageId() const { return m_messageId; }
    void setMessageId(const QString &messageId);
    MessageBlockListModel *blocks() const;
    void setBlocks(MessageBlockListModel *blocks);
    DisplayPreferences *display() const;
    void setDisplay(DisplayPreferences *display);
    ModelCatalogModel *catalog() const;
    void setCatalog(ModelCatalogModel *catalog);

    bool exists() const { return m_message.has_value(); }
    bool isUser() const;
    QString content() const;
    bool isPending() const { return m_message && m_message->isPending; }
    bool showProse() const;
    bool showPlaceholder() const;
    QString statusText() const { return m_statusText.value_or(QString()); }
    bool showReplying() const;
    bool isStreaming() const { return m_message && m_message->status == MessageStatus::streaming; }
    // Whether the row's text is final: the transcript adds no delta to a complete or partial message.
    bool isFinished() const
    {
        return m_message &&
               (m_message->status == MessageStatus::complete || m_message->status == MessageStatus::partial);
    }
    QString modelCaption() const { return m_modelCaption.value_or(QString()); }
    QString modelCaptionAccessibleText() const
    {
        return m_modelCaption ? tr("Model %1").arg(*m_modelCaption) : QString();
    }
    bool showCopy() const;
    bool canSchedule() const { return m_actions.schedule; }
    bool canSaveAsSkill() const { return m_actions.saveAsSkill; }
    bool canShowContext() const { return m_actions.showContext; }
    QString runId() const { return m_message ? m_message->runId.value_or(QString()) : QString(); }
    QString skillMarker() const;
    QString accessibilityText() const;
    bool hasMeta() const;
    bool showsDivider() const { return m_showsDivider; }
    // The message that did not go out before the app last closed, while it is not on its way.
    bool canSendAgain() const;

    WorkLogPresentation *workLog() const { return m_workLog; }
    AttachmentChipListModel *attachments() const { return m_attachments; }
    ArtifactCardListModel *artifacts() const { return m_artifacts; }
    ProposalListModel *proposals() const { return m_proposals; }
    CitationListModel *citations() const { return m_citations; }
    MessageRowBlocks *rowBlocks() const { return m_rowBlocks; }
    // The card of the row's connection suggestion of that id, with the state the conversation keeps for it.
    std::optional<SuggestionCard> suggestionCard(const QString &suggestionId) const;

    static QString replyingText() { return tr("Replying"); }
    static QString copyText() { return tr("Copy"); }
    static QString copyAccessibleText() { return tr("Copy message"); }
    static QString scheduleText() { return tr("Schedule this"); }
    static QString scheduleHint() { return tr("Opens a form to review before a routine is created"); }
    static QString saveAsSkillText() { return tr("Save as skill"); }
    static QString saveAsSkillHint() { return tr("Opens a form to review before anything is saved"); }
    static QString showContextText() { return tr("Why this reply?"); }
    static QString showContextHint() { return tr("Shows the saved memory and skill revision this reply used"); }
    static QString sendAgainText() { return tr("Send again"); }

    // Puts the message's stored text on the clipboard.
    Q_INVOKABLE void copy() const;
    // Sends the unsent message again, with its files, under its own operation id.
    Q_INVOKABLE void sendAgain();
    // Starts connecting what the suggestion of that id offers; its card shows how it goes.
    Q_INVOKABLE void connectSuggestion(const QString &suggestionId);

Q_SIGNALS:
    void sourceChanged();
    void rowChanged();
    void showsDividerChanged();

private:
    void rewire();
    void reload();
    // The row as last listed, with its text; only while it is listed.
    ChatMessage withText() const;
    void refresh(bool textOnly);
    void refreshCaption();
    void refreshDivider();
    // Whether the row's block of that kind draws anything.
    bool shows(int kind) const;
    std::optional<Run> run() const;

    QPointer<ConversationModel> m_conversation;
    QPointer<DisplayPreferences> m_display;
    QPointer<ModelCatalogModel> m_catalog;
    QString m_messageId;
    QList<QMetaObject::Connection> m_connections;
    QPointer<MessageBlockListModel> m_blocks;
    QMetaObject::Connection m_displayConnection;
    QMetaObject::Connection m_catalogConnection;

    // The row as last listed, without its text (content() reads it where the transcript keeps it): a copy held
    // here would make the next streamed piece copy the whole text to add itself to it.
    std::optional<ChatMessage> m_message;
    bool m_hasText = false;
    std::optional<QString> m_statusText;
    std::optional<QString> m_modelCaption;
    Actions m_actions;
    bool m_showsDivider = false;

    WorkLogPresentation *m_workLog;
    AttachmentChipListModel *m_attachments;
    ArtifactCardListModel *m_artifacts;
    ProposalListModel *m_proposals;
    CitationListModel *m_citations;
    MessageRowBlocks *m_rowBlocks;
};

} // namespace kov
