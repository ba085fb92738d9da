#pragma once

// A row of the transcript's list, as the view's helpers find it among the list's content: the message it
// shows. The list's header, footer and the rows it keeps hidden for later are not rows the helpers count.

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class TranscriptRow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString messageId READ messageId WRITE setMessageId NOTIFY messageIdChanged FINAL)

public:
    explicit TranscriptRow(QQuickItem *parent = nullptr);

    QString messageId() const { return m_messageId; }
    void setMessageId(const QString &id);

    // `item` as a row that shows a message now, or null.
    static TranscriptRow *shown(QQuickItem *item);

Q_SIGNALS:
    void messageIdChanged();

private:
    QString m_messageId;
};

} // namespace kov
