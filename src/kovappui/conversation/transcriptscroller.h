#pragma once

// What the transcript's list view needs beyond laying out: which rows the user can see (for read
// reporting) and where the view should jump (the newest end, or the "New messages" divider).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("conversation/conversationmodel.h")

namespace kov {

class ConversationModel;

// Where the transcript jumps. It opens at the newest end; the user's own new message brings the end back into
// view, unless the "New messages" divider is placed; a divider that is placed (at the first look too) brings its
// message to the top. Nothing else moves the view: a reply that comes or grows stays in view while the view
// follows the end (its anchor keeps it there), and moves nothing while the user reads elsewhere. Older messages
// put on top move nothing either.
class TranscriptScroller : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY conversationChanged FINAL)

public:
    explicit TranscriptScroller(QObject *parent = nullptr);

    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);

Q_SIGNALS:
    void conversationChanged();
    // Show the end of the transcript.
    void toEnd();
    // Put the row at the top of the view.
    void toRow(int row);

private:
    // The id of the last row, when it is the user's own message.
    std::optional<QString> lastOwn() const;
    void lastMayHaveChanged();
    void dividerChanged();
    void requestDivider();
    void requestEnd();

    QPointer<ConversationModel> m_conversation;
    QList<QMetaObject::Connection> m_connections;
    QString m_last;
    bool m_endQueued = false;
};

} // namespace kov
