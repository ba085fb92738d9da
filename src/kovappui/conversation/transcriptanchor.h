#pragma once

// Keeps what the user reads where it is while the transcript's rows settle. A list laid out from the bottom up
// keeps its newest row still, but a row made as the view moves gets its height a moment later, and the list
// then places the rows again from whichever row it holds lowest: what showed moved by the difference (a Page
// Up that went 40 pixels short). The anchor is the row at the bottom of the view and the distance from its
// end to the view's: once the user has moved the view, each time the rows move it puts the view back at that
// distance. While the view is pinned to an end, the end is what stays.

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class TranscriptAnchor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    // The transcript's list (a Flickable whose content item holds rows with a `messageId`).
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
    // False while the view follows an end of the transcript.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)

public:
    explicit TranscriptAnchor(QQuickItem *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    bool active() const { return m_active; }
    void setActive(bool active);

    // Moves the view by `distance` (down when positive) from the rows it shows: a row it showed stands that
    // much higher or lower, however the rows the list makes on the way settle. Within the list's extent.
    Q_INVOKABLE void moveBy(qreal distance);

    // The row held, for tests.
    QString rowId() const { return m_rowId; }

Q_SIGNALS:
    void viewChanged();
    void activeChanged();

protected:
    void updatePolish() override;

private Q_SLOTS:
    void viewMoved();
    void rowsMoved();

private:
    void watchRows();
    // The row the view's edge at `y` (in the list's content) falls in, or the nearest inside the view.
    QQuickItem *rowAt(qreal y) const;
    void scrollTo(qreal contentY);
    void capture();
    void restore();

    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_content;
    QList<QMetaObject::Connection> m_viewConnections;
    QHash<QQuickItem *, QList<QMetaObject::Connection>> m_rowConnections;
    bool m_active = true;
    bool m_restoring = false;
    bool m_captureDue = false;
    QString m_rowId;
    qreal m_offset = 0;
    // The last correction made, and where the held row ended then.
    qreal m_lastCorrection = 0;
    qreal m_correctedBottom = 0;
};

} // namespace kov
