#pragma once

// What the transcript's list view needs beyond laying out: which rows the user can see (for read
// reporting) and where the view should jump (the newest end, or the "New messages" divider).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("conversation/conversationmodel.h")

namespace kov {

class ConversationModel;

// Where the transcript jumps. It opens at the newest end; a new last message or a growing last message
// brings the end back into view, unless the "New messages" divider is placed; a divider that is placed
// (at the first look too) brings its message to the top. Older messages put on top move nothing.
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
    // The last row: its id and the length of its text. The text itself is not held: a copy held here would
    // make each streamed piece copy the whole text to add itself to it. A change of the text that keeps its
    // length is told by the change's role.
    struct Last
    {
        QString id;
        qsizetype length = 0;
        friend bool operator==(const Last &, const Last &) = default;
    };

    Last last() const;
    void lastMayHaveChanged(bool textChanged);
    void dividerChanged();
    void requestDivider();
    void requestEnd();

    QPointer<ConversationModel> m_conversation;
    QList<QMetaObject::Connection> m_connections;
    Last m_last;
    bool m_endQueued = false;
};

} // namespace kov
