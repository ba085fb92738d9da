#pragma once

// What the transcript's list view needs beyond laying out: which rows the user can see (for read
// reporting) and where the view should jump (the newest end, or the "New messages" divider).

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE(<QtQuick / private / qquickflickable_p.h>)

class QQuickFlickable;

namespace kov {

// Keeps the keyboard's Tab order through the transcript the order on screen, top to bottom. Tab follows
// the order of the list's content children, and the list adds a row as it makes it: at the end, wherever the
// row is shown. Rows, the header and the footer are put in the order of their places once the list has laid
// them out.
class TranscriptTabOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The transcript's list view (any Flickable).
    Q_PROPERTY(QQuickFlickable *view READ view WRITE setView NOTIFY viewChanged FINAL)

public:
    explicit TranscriptTabOrder(QObject *parent = nullptr);

    QQuickFlickable *view() const;
    void setView(QQuickFlickable *view);

    // Puts the children of `content` in the order of their places, top to bottom; returns whether any moved.
    static bool order(QQuickItem *content);

Q_SIGNALS:
    void viewChanged();

private:
    void scheduleOrder();

    QPointer<QQuickFlickable> m_view;
    QPointer<QQuickItem> m_content;
    QMetaObject::Connection m_connection;
    bool m_queued = false;
};

} // namespace kov
