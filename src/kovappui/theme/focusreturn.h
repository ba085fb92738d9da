#pragma once

// Gives the keys back to the control that opened a popup, a sheet or a confirmation once it closes. Qt 6.4
// leaves them nowhere: a popup that closes hands them to the window's root, and a box that hides keeps them
// on its hidden button. The control that had them when the holder opened gets them back with its focus ring,
// or, when it went meanwhile (the row a deleted file stood in), its nearest neighbour. A control that took
// the keys meanwhile (the composer of a conversation the choice opened) keeps them.
//
// A control of a menu stands for the control the menu opened from: "Archive…" in a Kov's menu gives the
// keys back to the menu's button.
//
//   FocusReturn {
//       id: keys
//       holder: sheet             // the popup or the item whose controls have the keys while it shows
//   }
//   onAboutToShow: keys.remember()  // before the holder takes the keys
//   onClosed: keys.giveBack()

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace kov {

class FocusReturn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *holder READ holder WRITE setHolder NOTIFY holderChanged FINAL)

public:
    explicit FocusReturn(QObject *parent = nullptr);
    ~FocusReturn() override;

    QObject *holder() const { return m_holder; }
    void setHolder(QObject *holder);

    // The control with the keys now is the one they go back to; nothing while the holder has them already.
    Q_INVOKABLE void remember();
    // Back to the remembered control, or its nearest neighbour, unless a control outside the holder has them.
    Q_INVOKABLE void giveBack();

    // The control a focused item stands for: itself, or for an item of a menu or another popup, the control
    // that popup opened from.
    static QQuickItem *standingFor(QQuickItem *item);

Q_SIGNALS:
    void holderChanged();

private:
    QQuickWindow *window() const;
    bool inHolder(const QQuickItem *item) const;
    // Whether the keys are where no one chose to put them: nowhere, on the window's root, in the holder or on
    // a control that cannot take them.
    bool keysAreFree() const;
    QQuickItem *target() const;
    void place();

    QPointer<QObject> m_holder;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_opener;
    // The items around the opener, innermost first, and the controls before and after it in Tab order.
    QList<QPointer<QQuickItem>> m_places;
    QList<QPointer<QQuickItem>> m_after;
    QList<QPointer<QQuickItem>> m_before;
    // Counts what was remembered, so that a return that comes late leaves a newer memory alone.
    int m_generation = 0;
    // While the opener, hidden as the holder closed, may show again in the same change.
    QMetaObject::Connection m_shows;
};

} // namespace kov
