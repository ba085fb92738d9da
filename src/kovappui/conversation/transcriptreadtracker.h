#pragma once

// What the transcript's list view needs beyond laying out: which rows the user can see (for read
// reporting) and where the view should jump (the newest end, or the "New messages" divider).

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("conversation/conversationmodel.h")
Q_MOC_INCLUDE(<QtQuick / private / qquickflickable_p.h>)

class QQuickFlickable;

namespace kov {

class ConversationModel;

// Tells the conversation model which of the transcript's rows are on screen. A row counts while its
// rectangle overlaps the list's viewport and the window is the active one; a delegate that the list made
// ahead of scrolling (its cache buffer) lies outside the viewport and does not count. Rows are the
// `TranscriptRow`s among the children of the list's content item.
class TranscriptReadTracker : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The transcript's list view (any Flickable).
    Q_PROPERTY(QQuickFlickable *view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(
        kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY conversationChanged FINAL)

public:
    explicit TranscriptReadTracker(QObject *parent = nullptr);
    ~TranscriptReadTracker() override;

    // Whether a row at `row` (in the view's coordinates) counts as seen in a viewport of `viewport`.
    static bool isSeen(const QRectF &row, const QRectF &viewport, bool windowActive);

    QQuickFlickable *view() const;
    void setView(QQuickFlickable *view);
    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);

    // The ids counted as seen now.
    QSet<QString> seen() const { return m_seen; }

public Q_SLOTS:
    // Looks again on the next turn of the event loop (changes come in bursts while the list lays out).
    void scheduleUpdate();
    void update();

Q_SIGNALS:
    void viewChanged();
    void conversationChanged();

private:
    // Watches the view's window, as the view names it: it does so while it is destroyed too, when it is a
    // Flickable no more.
    void watchWindow(QQuickWindow *window);
    void watchContent();
    void report(const QSet<QString> &now);

    QPointer<QQuickFlickable> m_view;
    QPointer<QQuickItem> m_content;
    QPointer<QWindow> m_window;
    QPointer<ConversationModel> m_conversation;
    QList<QMetaObject::Connection> m_viewConnections;
    QMetaObject::Connection m_windowConnection;
    QHash<QQuickItem *, QMetaObject::Connection> m_rowConnections;
    QSet<QString> m_seen;
    bool m_queued = false;
};

} // namespace kov
