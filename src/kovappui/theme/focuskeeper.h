#pragma once

// Keeps the keyboard with the user when the control that has it goes. Qt 6.4 hands the keys of a control
// that is disabled or deleted to the focus scope around it: a panel's loader, or the transcript's list, from
// whose place the next Tab starts (the sidebar, the oldest message); one that is hidden keeps them, and what
// is typed goes to a control no one sees. A keeper watches the controls in
// its `area`: when the one with the keys goes that way, they go to the nearest control that stays in the
// area, the next in Tab order or else the one before it. With none left, the keeper says so (`emptied`),
// or, when nothing listens to that, the keeper around it chooses from the area's place. Keepers nest: the
// innermost whose area held the control chooses first.
//
// Whatever takes the keys inside a keeper's area is also brought into view in every list or scrolled page
// that holds it, as it takes them and again once the layouts have placed it (a form or card that grew a
// field for it); not keys that a press of the pointer gave (what it pressed would move away from under it),
// and not in a list whose place has an owner that brings its items into view itself, which says so:
//
//   ListView {
//       FocusKeeper.revealsOwnItems: true   // the transcript: its anchor reveals a row's focused control
//   }
//
// A keeper also gives the keys to its area's first control (`focusFirst`), or to the control at an address
// it gave out before (`addressOf`: a panel gone back to, made anew); while the area has no control yet (a
// panel that loads) the keys wait in the area itself, and the first control that shows takes them. Where
// the area opens with a group of choices, the first control is the one taken (the chosen access of two).
// Once the area's content has loaded (`loaded`, which its owner says) with no control in it, keys waiting
// there go on (`nothingToPress`): typed into the area, they would be lost.
//
// No control that goes leaves the keys on a choice the user has not made (an unticked tool, a radio row not
// taken) while another control is near: a stray Space there would make it. A control that saves the choices
// around it says so, and once it goes (disabled as it saves, and after, with nothing left to save) the keys go
// where the area starts, as it opens, rather than to a choice beside it, where Space would change what was
// just saved; where the start is itself such a choice (a box to untick), the keeper says so (`saveLeft`):
//
//   PrimaryButton {
//       FocusKeeper.saves: true      // a Kov's MCP tools' Save
//   }
//
// A question that stands in an area (a file's delete confirmation) says so: while it shows, Escape answers it
// as its Cancel does, wherever the keys have gone meanwhile, as a dialog's Escape does, rather than closing
// what is around it (`escapeQuestion`):
//
//   Rectangle {
//       FocusKeeper.asks: visible
//       FocusKeeper.onEscaped: root.cancelled()
//   }
//
//   FocusKeeper {
//       area: body                  // what it keeps
//       onEmptied: root.focusFirst()  // nothing left in the area
//   }

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace kov {

// What a list or scrolled page says to the keepers: `FocusKeeper.revealsOwnItems`.
class FocusKeeperAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The view brings its own items into view as they take the keys: keepers never move it.
    Q_PROPERTY(bool revealsOwnItems READ revealsOwnItems WRITE setRevealsOwnItems NOTIFY revealsOwnItemsChanged FINAL)
    // The control saves the choices around it: gone with the keys, it leaves them where its area starts.
    Q_PROPERTY(bool saves READ saves WRITE setSaves NOTIFY savesChanged FINAL)
    // The item is a question that stands open: Escape answers it (`escaped`).
    Q_PROPERTY(bool asks READ asks WRITE setAsks NOTIFY asksChanged FINAL)

public:
    explicit FocusKeeperAttached(QObject *parent);

    bool revealsOwnItems() const { return m_revealsOwnItems; }
    void setRevealsOwnItems(bool reveals);
    bool saves() const { return m_saves; }
    void setSaves(bool saves);
    bool asks() const { return m_asks; }
    void setAsks(bool asks);

Q_SIGNALS:
    void revealsOwnItemsChanged();
    void savesChanged();
    void asksChanged();
    // Escape came while the question stood open: it closes as its Cancel does.
    void escaped();

private:
    bool m_revealsOwnItems = false;
    bool m_saves = false;
    bool m_asks = false;
};

class FocusKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(kov::FocusKeeperAttached)
    Q_PROPERTY(QQuickItem *area READ area WRITE setArea NOTIFY areaChanged FINAL)
    // False: a control that goes leaves the choice to `emptied` at once, with no neighbour looked for.
    Q_PROPERTY(bool findsNeighbour READ findsNeighbour WRITE setFindsNeighbour NOTIFY findsNeighbourChanged FINAL)
    // The area's content has loaded what it shows (or failed to): from then on it has no control to wait for.
    Q_PROPERTY(bool loaded READ loaded WRITE setLoaded NOTIFY loadedChanged FINAL)

public:
    explicit FocusKeeper(QObject *parent = nullptr);
    ~FocusKeeper() override;

    QQuickItem *area() const { return m_area; }
    void setArea(QQuickItem *area);
    bool findsNeighbour() const { return m_findsNeighbour; }
    void setFindsNeighbour(bool finds);
    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded);

    // Whether `emptied` has a listener: without one the keeper around this one chooses.
    bool listensForEmpty() const;
    // Whether `saveLeft` has a listener: without one the keeper around this one chooses.
    bool listensForSaveLeft() const;
    // The control the keys left while it works (disabled or hidden): the area keeps them until it is done,
    // however little else the area offers.
    void setWorking(QQuickItem *control) { m_working = control; }

    // Where `control` stands in the area, to find its like again in the area's content made anew: its kind,
    // name and text, which of its likes it is, and its place in Tab order. Empty outside the area.
    Q_INVOKABLE QString addressOf(QQuickItem *control) const;
    // Gives the keys to the control at `address` once it shows, else the area's first control; while the area
    // has none, the keys wait in the area. The wait ends once a control has them, or where the keys went
    // meanwhile. The area's start holds the keys until the control at `address` comes, or until as many
    // controls show as stood before it: the one that then stands there takes them, unless it is a choice the
    // user has not made, when the start keeps them. The first control keeps them while it stays first: one
    // that comes before it (a section above it loaded) takes them, until the user presses a key or a button
    // or turns the wheel.
    Q_INVOKABLE void focusFirst(const QString &address = QString());
    // Answers the question that stands open in the area as Escape does; false when none does.
    Q_INVOKABLE bool escapeQuestion();

    // Whether `item` lies in `area` (or is it).
    static bool holds(const QQuickItem *area, const QQuickItem *item);
    // The control Tab reaches after `from` inside `area`, else the one before it; null with neither.
    static QQuickItem *neighbour(QQuickItem *from, QQuickItem *area);
    // Gives the keys of `control`, gone from where it stood (`places`: the items around it, innermost first,
    // with the controls remembered after and before it), as the keepers of that place choose; false when no
    // keeper keeps it.
    static bool handOn(QQuickItem *control, const QList<QPointer<QQuickItem>> &places,
                       const QList<QPointer<QQuickItem>> &after, const QList<QPointer<QQuickItem>> &before);

    static FocusKeeperAttached *qmlAttachedProperties(QObject *object);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void areaChanged();
    void findsNeighbourChanged();
    void loadedChanged();
    // The control with the keys went and none stays in the area; `deleted` when it went for good, not hidden
    // or disabled while it works.
    void emptied(bool deleted);
    // A control that saves went with the keys, and the area starts with a choice Space would change: the owner
    // gives them to where the user goes on.
    void saveLeft();
    // The keys wait in the area, whose content has loaded with no control to take them.
    void nothingToPress();

private:
    void follow();
    void settleFirst();
    void stopWaiting();
    // Says `nothingToPress` when the keys wait in the loaded area and its content, laid out, has no control.
    bool leaveIfNothing();

    QPointer<QQuickItem> m_area;
    QMetaObject::Connection m_windowConnection;
    bool m_findsNeighbour = true;
    bool m_loaded = false;
    QPointer<QQuickItem> m_working;
    // While focusFirst waits: the address looked for.
    QString m_wanted;
    // Where the keys were put while it waits: the control given them, or the area; whether they were put.
    QPointer<QQuickItem> m_holding;
    bool m_held = false;
    bool m_waiting = false;
    QMetaObject::Connection m_frames;
    // The window whose input ends the wait once a first control has the keys.
    QPointer<QQuickWindow> m_watched;
};

} // namespace kov
