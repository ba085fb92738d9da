#pragma once

// What the delegation block under a reply shows: who answered and who helped, a caution when some of the
// supporting work did not finish, one card per task the reply handed to another Kov (its symbol, colour
// and bar by how the task stands), and the way to the reply's task tree.

#include "conversation/chatmessage.h"
#include "conversation/messageblocks.h"
#include "delegation/delegationcard.h"
#include "delegation/delegationcardlistmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class ConversationModel;

class DelegationBlockPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString messageId READ messageId WRITE setMessageId NOTIFY sourceChanged FINAL)
    // The row's block list, which the row is read from.
    Q_PROPERTY(kov::MessageBlockListModel *blocks READ blocks WRITE setBlocks NOTIFY sourceChanged FINAL)

    Q_PROPERTY(bool hasBlock READ hasBlock NOTIFY changed FINAL)
    Q_PROPERTY(QString ownerLine READ ownerLine NOTIFY changed FINAL)
    Q_PROPERTY(QString caution READ caution NOTIFY changed FINAL)
    Q_PROPERTY(QString runId READ runId NOTIFY changed FINAL)
    Q_PROPERTY(kov::DelegationCardListModel *cards READ cards CONSTANT FINAL)
    Q_PROPERTY(QString treeText READ treeText CONSTANT FINAL)
    Q_PROPERTY(QString openHint READ openHint CONSTANT FINAL)

public:
    explicit DelegationBlockPresentation(QObject *parent = nullptr);

    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);
    QString messageId() const { return m_messageId; }
    void setMessageId(const QString &messageId);
    MessageBlockListModel *blocks() const;
    void setBlocks(MessageBlockListModel *blocks);

    bool hasBlock() const { return m_summary.has_value(); }
    QString ownerLine() const { return m_summary ? m_summary->ownerLine : QString(); }
    QString caution() const { return m_summary ? m_summary->caution.value_or(QString()) : QString(); }
    // Empty when the reply has no run: then there is no tree to open.
    QString runId() const { return m_runId; }
    DelegationCardListModel *cards() const { return m_cards; }

    static QString treeText() { return tr("Task tree and Stop all"); }
    static QString openHint() { return tr("Opens the task"); }

Q_SIGNALS:
    void sourceChanged();
    void changed();

private:
    void rewire();
    void reload();

    QPointer<ConversationModel> m_conversation;
    QString m_messageId;
    QList<QMetaObject::Connection> m_connections;
    QPointer<MessageBlockListModel> m_blocks;
    std::optional<ChatMessage> m_message;
    std::optional<DelegationSummary> m_summary;
    QString m_runId;
    DelegationCardListModel *m_cards;
};

} // namespace kov
