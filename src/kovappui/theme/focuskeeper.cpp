#include "focuskeeper.h"

#include "theme/theme.h"

#include <QAccessible>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMetaMethod>
#include <QQuickWindow>
#include <QRectF>
#include <QtQml/qqml.h>
#include <QtQuick/private/qquickflickable_p.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kov {

namespace {

// What Tab stops at.
bool isKeysControl(const QQuickItem *item)
{
    return item && item->activeFocusOnTab();
}

bool takesKeys(const QQuickItem *item, const QQuickWindow *window)
{
    return item && item->window() == window && item->isVisible() && item->isEnabled() && item->activeFocusOnTab();
}

// The controls of `area` that take the keys now, in Tab order: the order of the items in the tree.
QList<QQuickItem *> controlsIn(QQuickItem *area)
{
    QList<QQuickItem *> found;
    if (!area || !area->window() || !area->isVisible())
        return found;
    QList<QQuickItem *> pending{area};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (!item->isVisible())
            continue;
        if (item != area && takesKeys(item, area->window()))
            found.append(item);
        const QList<QQuickItem *> children = item->childItems();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.append(*child);
    }
    return found;
}

// Whether the control is a choice (a box to tick, one of a group of radio rows or segments), and whether it is
// taken; empty for any other control. Screens mark their rows of choices for assistive technologies.
std::optional<bool> choiceOf(QQuickItem *control)
{
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control)) {
        const QAccessible::State state = accessible->state();
        if (state.checkable)
            return bool(state.checked);
    }
    if (control->inherits("QQuickAbstractButton") && control->property("checkable").toBool())
        return control->property("checked").toBool();
    return std::nullopt;
}

// Space there would make a choice the user has not made: the keys land there only when nothing else is near.
bool isUntakenChoice(QQuickItem *control)
{
    return choiceOf(control) == false;
}

// Lays out what the layouts and lists below `area` have yet to place: a list makes its rows as it is laid out.
void polishAll(QQuickItem *area)
{
    QList<QQuickItem *> pending{area};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        item->ensurePolished();
        pending.append(item->childItems());
    }
}

// Whether the control is a radio row, which stays taken when pressed again: as the screen declares it for
// assistive technologies (Qt 6.4's interface of a button says "push button" until a screen reader starts).
bool isRadio(const QQuickItem *control)
{
    if (control->inherits("QQuickRadioButton") || control->inherits("QQuickRadioDelegate"))
        return true;
    for (const QObject *child : control->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("role").toInt() == QAccessible::RadioButton;
    return false;
}

// Whether Space there changes a choice: one not made, or a box that is ticked (a taken radio row stays taken).
bool changesOnSpace(QQuickItem *control)
{
    const std::optional<bool> taken = choiceOf(control);
    return taken && (!*taken || !isRadio(control));
}

// Whether the control saves the choices around it (`FocusKeeper.saves`).
bool savesChoices(const QQuickItem *control)
{
    const auto *declared =
        control ? qobject_cast<FocusKeeperAttached *>(qmlAttachedPropertiesObject<FocusKeeper>(control, false))
                : nullptr;
    return declared && declared->saves();
}

// Where the keys start among `controls`: the first one, or where it opens a group of choices, the one taken.
QQuickItem *startOf(const QList<QQuickItem *> &controls)
{
    QQuickItem *first = controls.value(0);
    if (!first || !isUntakenChoice(first))
        return first;
    for (QQuickItem *control : controls)
        if (control->parentItem() == first->parentItem() && choiceOf(control) == true)
            return control;
    return first;
}

// The lists and scrolled pages that hold `item`, innermost first, but those that bring their items into view
// themselves: a keeper leaves their place to its owner.
QList<QQuickFlickable *> viewsOf(QQuickItem *item)
{
    QList<QQuickFlickable *> views;
    for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        auto *view = qobject_cast<QQuickFlickable *>(up);
        if (!view || !FocusKeeper::holds(view->contentItem(), item))
            continue;
        const auto *declared =
            qobject_cast<FocusKeeperAttached *>(qmlAttachedPropertiesObject<FocusKeeper>(view, false));
        if (!declared || !declared->revealsOwnItems())
            views.append(view);
    }
    return views;
}

// Scrolls `view` just enough that `item` shows whole with room for its focus ring, or its top when it is taller
// than the view.
void revealIn(QQuickFlickable *view, QQuickItem *item)
{
    QQuickItem *content = view->contentItem();
    if (!content || !item->isVisible())
        return;
    const qreal ring = Theme::spacingSmall();
    const QRectF place = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    const qreal shown = view->contentY();
    qreal wanted = shown;
    if (place.bottom() + ring > shown + view->height())
        wanted = place.bottom() + ring - view->height();
    if (place.top() - ring < wanted)
        wanted = place.top() - ring;
    const qreal least = view->originY() - view->topMargin();
    const qreal most = view->originY() + view->contentHeight() + view->bottomMargin() - view->height();
    wanted = std::clamp(wanted, least, std::max(least, most));
    if (std::abs(wanted - shown) >= 0.5)
        view->setContentY(wanted);
}

// The control whose focus ring shows for the keys on `item`: itself, or the control whose content it is (a
// spin box's text), which is what is brought into view.
QQuickItem *controlShowing(QQuickItem *item)
{
    QQuickItem *parent = item->parentItem();
    if (parent && parent->inherits("QQuickControl") && parent->property("contentItem").value<QQuickItem *>() == item)
        return parent;
    return item;
}

// What tells a control from the others of a content made anew: its kind, name and text.
QString likenessOf(const QQuickItem *control)
{
    const QString type = QString::fromLatin1(control->metaObject()->className()).section(QStringLiteral("_QML"), 0, 0);
    return type + u'/' + control->objectName() + u'/' + control->property("text").toString();
}

int depthOf(const QQuickItem *item)
{
    int depth = 0;
    for (; item; item = item->parentItem())
        ++depth;
    return depth;
}

// Where a control stood: the control, the items around it (innermost first) and the controls before and
// after it in Tab order (nearest first), for when it is deleted and has no place in Tab order any more.
struct Spot
{
    QPointer<QQuickItem> control;
    QList<QPointer<QQuickItem>> places;
    QList<QPointer<QQuickItem>> after;
    QList<QPointer<QQuickItem>> before;

    bool isEmpty() const { return places.isEmpty(); }
};

// The keys of one window: which control has them, and where they go when it goes. Made for a window by its
// first keeper, and a child of the window.
//
// A control goes three ways, and Qt 6.4 does something else each time: one disabled hands the keys to the
// focus scope around it; one deleted, to the scope or to nothing; one hidden keeps them, so that what is typed
// goes to a control no one sees, and Tab goes on from its place.
class KeysWatch : public QObject
{
public:
    static KeysWatch *of(QQuickWindow *window)
    {
        KeysWatch *&watch = watches()[window];
        if (!watch)
            watch = new KeysWatch(window);
        return watch;
    }

    ~KeysWatch() override { watches().remove(m_window); }

    void add(FocusKeeper *keeper)
    {
        m_keepers.removeAll(nullptr);
        if (!m_keepers.contains(keeper))
            m_keepers.append(keeper);
    }

private:
    // How many controls on each side are remembered: a row that goes takes its own buttons with it.
    static constexpr int remembered = 3;

    static QHash<QQuickWindow *, KeysWatch *> &watches()
    {
        static QHash<QQuickWindow *, KeysWatch *> all;
        return all;
    }

    explicit KeysWatch(QQuickWindow *window)
        : QObject(window)
        , m_window(window)
    {
        connect(window, &QQuickWindow::activeFocusItemChanged, this, &KeysWatch::focusChanged);
        // A window's view goes after the window itself, among its children (the app's window holds its view
        // so), and its loaders hide what they held as they go: a control the watch follows would call here
        // on a window that is no longer one. The watch ends with the window, before its children do.
        connect(window, &QObject::destroyed, this, [this] { delete this; });
    }

    // The keepers whose area holds `item`, innermost first.
    QList<FocusKeeper *> keepersOf(const QQuickItem *item) const
    {
        QList<FocusKeeper *> found;
        for (const QPointer<FocusKeeper> &keeper : m_keepers)
            if (keeper && keeper->area() && keeper->area()->window() == m_window &&
                FocusKeeper::holds(keeper->area(), item))
                found.append(keeper);
        std::stable_sort(found.begin(), found.end(), [](const FocusKeeper *a, const FocusKeeper *b) {
            return depthOf(a->area()) > depthOf(b->area());
        });
        return found;
    }

    bool isGone(const QQuickItem *control) const
    {
        return !control || control->window() != m_window || !control->isVisible() || !control->isEnabled();
    }

    void focusChanged()
    {
        QQuickItem *now = m_window->activeFocusItem();
        const Spot spot = std::exchange(m_spot, {});
        disconnect(m_hidden);
        disconnect(m_letGo);
        // Qt handed the keys of the control that went to a scope around it (a list is a tab stop itself).
        const bool fell = !now || now == m_window->contentItem() || spot.places.contains(now);
        if (!spot.isEmpty() && isGone(spot.control) && fell) {
            placeLater(spot, now);
            return;
        }
        // A list takes the keys of a row it lets go of (its file deleted) before the row goes, on a later
        // turn: once it has gone, keys still on the list go on as from a row deleted.
        if (!spot.isEmpty() && fell && now && spot.control) {
            m_letGo = connect(spot.control, &QObject::destroyed, this, [this, spot, held = QPointer<QQuickItem>(now)] {
                disconnect(m_letGo);
                if (held && m_window->activeFocusItem() == held)
                    placeLater(spot, held);
            });
        }
        if (!isKeysControl(now) || keepersOf(now).isEmpty())
            return;
        Spot mine;
        mine.control = now;
        for (QQuickItem *item = now->parentItem(); item; item = item->parentItem())
            mine.places.append(item);
        // Qt gives the keys back to a control as it is enabled again, whether or not it is still shown.
        if (isGone(now)) {
            placeLater(mine, now);
            return;
        }
        QQuickItem *area = keepersOf(now).constFirst()->area();
        for (const bool forward : {true, false}) {
            QList<QPointer<QQuickItem>> &side = forward ? mine.after : mine.before;
            QQuickItem *item = now;
            while (side.size() < remembered) {
                item = item->nextItemInFocusChain(forward);
                if (!item || item == now || !FocusKeeper::holds(area, item) || side.contains(item))
                    break;
                side.append(item);
            }
        }
        m_spot = mine;
        m_hidden = connect(now, &QQuickItem::visibleChanged, this, [this] {
            // One that left the window (its view taken down with the window) is no longer the window's to
            // place: where the keys go then, the window says when they move.
            QQuickItem *control = m_spot.control;
            if (!control || control->isVisible() || m_window->activeFocusItem() != control)
                return;
            disconnect(m_hidden);
            placeLater(std::exchange(m_spot, {}), control);
        });
        revealSoon(now);
    }

    // On the next turn, once what made the control go has settled (a row deleted, a form shown instead).
    void placeLater(const Spot &spot, QQuickItem *fallen)
    {
        QMetaObject::invokeMethod(
            this,
            [this, spot, held = QPointer<QQuickItem>(fallen), fellToNothing = !fallen] {
                // Whatever took the keys meanwhile keeps them, unless it went too.
                QQuickItem *now = m_window->activeFocusItem();
                const bool untouched = !now || now == m_window->contentItem() || (!fellToNothing && now == held) ||
                                       (isKeysControl(now) && isGone(now));
                if (untouched && !(now && now == spot.control && !isGone(now)))
                    place(spot);
            },
            Qt::QueuedConnection);
    }

public:
    // The keepers around where the control stood choose, innermost first; false when none keeps that place.
    bool place(const Spot &spot)
    {
        QQuickItem *from = spot.control && spot.control->window() == m_window ? spot.control.data() : nullptr;
        for (const QPointer<QQuickItem> &place : spot.places) {
            if (from)
                break;
            if (place && place->window() == m_window)
                from = place;
        }
        if (!from)
            return false;
        const QList<FocusKeeper *> keepers = keepersOf(from);
        if (keepers.isEmpty())
            return false;
        const bool deleted = from != spot.control;
        // Only keys left in the control's own area come back to it: elsewhere (the composer) the user may
        // have gone on typing.
        bool ownArea = true;
        if (!deleted && savesChoices(spot.control)) {
            // Saving (and saved): where the area starts, unless Space there changes a choice; then its keeper
            // says where the user goes on.
            for (FocusKeeper *keeper : keepers) {
                QQuickItem *start = startOf(controlsIn(keeper->area()));
                if (start && !changesOnSpace(start)) {
                    start->forceActiveFocus(Qt::TabFocusReason);
                    awaitReturn(spot, start);
                    return true;
                }
                if (keeper->listensForSaveLeft()) {
                    Q_EMIT keeper->saveLeft();
                    awaitReturn(spot, m_window->activeFocusItem());
                    return true;
                }
            }
        }
        for (FocusKeeper *keeper : keepers) {
            if (keeper->findsNeighbour()) {
                QQuickItem *next = nullptr;
                if (deleted) {
                    for (const bool choosy : {true, false})
                        for (const QList<QPointer<QQuickItem>> *side : {&spot.after, &spot.before})
                            for (const QPointer<QQuickItem> &item : *side)
                                if (!next && takesKeys(item, m_window) && FocusKeeper::holds(keeper->area(), item) &&
                                    !(choosy && isUntakenChoice(item)))
                                    next = item;
                }
                if (!next)
                    next = FocusKeeper::neighbour(from, keeper->area());
                if (next) {
                    next->forceActiveFocus(Qt::TabFocusReason);
                    if (ownArea)
                        awaitReturn(spot, next);
                    return true;
                }
            }
            if (keeper->listensForEmpty()) {
                keeper->setWorking(deleted ? nullptr : spot.control.data());
                Q_EMIT keeper->emptied(deleted);
                if (ownArea)
                    awaitReturn(spot, m_window->activeFocusItem());
                return true;
            }
            // The keeper around this one chooses from this one's place.
            from = keeper->area();
            ownArea = false;
        }
        return true;
    }

private:
    // A control disabled while it works (Review while the preview loads, Assign while it assigns) gets the
    // keys back when it works again; taken away instead, it leaves them with the nearest control then. Either
    // only while they are where they were put.
    void awaitReturn(const Spot &spot, QQuickItem *parked)
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_awaiting))
            disconnect(connection);
        m_awaiting.clear();
        QQuickItem *control = spot.control;
        if (!control || !parked || control->window() != m_window || !control->isVisible())
            return;
        const auto settle = [this, spot, held = QPointer<QQuickItem>(parked)] {
            QQuickItem *control = spot.control;
            if (!held || m_window->activeFocusItem() != held)
                return;
            if (control && control->window() == m_window && control->isVisible() && !control->isEnabled())
                return; // still at work
            for (const QMetaObject::Connection &connection : std::as_const(m_awaiting))
                disconnect(connection);
            m_awaiting.clear();
            if (control && !isGone(control))
                control->forceActiveFocus(Qt::TabFocusReason);
            else
                placeLater(spot, held);
        };
        m_awaiting = {connect(control, &QQuickItem::enabledChanged, this, settle),
                      connect(control, &QQuickItem::visibleChanged, this, settle),
                      connect(control, &QObject::destroyed, this, settle)};
    }

    // At once, and again once the layouts have placed what the keys went to (a field a card just opened),
    // in each view that nothing else moved meanwhile: a message that came into view since stays in view. Keys
    // that a press of the pointer gave reveal nothing: moved between press and release, what was pressed (a
    // check box half shown at a panel's foot) would not take the release, and the click would be lost.
    void revealSoon(QQuickItem *focused)
    {
        disconnect(m_placed);
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        QQuickItem *item = controlShowing(focused);
        QList<std::pair<QPointer<QQuickFlickable>, qreal>> views;
        for (QQuickFlickable *view : viewsOf(item)) {
            revealIn(view, item);
            views.append({view, view->contentY()});
        }
        m_placed = connect(m_window, &QQuickWindow::afterAnimating, this,
                           [this, keys = QPointer<QQuickItem>(focused), shown = QPointer<QQuickItem>(item), views] {
                               disconnect(m_placed);
                               if (!keys || !shown || m_window->activeFocusItem() != keys)
                                   return;
                               for (const auto &[view, at] : views)
                                   if (view && view->contentY() == at)
                                       revealIn(view, shown);
                           });
    }

    QQuickWindow *m_window;
    QList<QPointer<FocusKeeper>> m_keepers;
    // The control with the keys while it has them.
    Spot m_spot;
    QMetaObject::Connection m_hidden;
    QMetaObject::Connection m_letGo;
    QList<QMetaObject::Connection> m_awaiting;
    QMetaObject::Connection m_placed;
};

} // namespace

FocusKeeper::FocusKeeper(QObject *parent)
    : QObject(parent)
{}

FocusKeeper::~FocusKeeper() = default;

void FocusKeeper::setArea(QQuickItem *area)
{
    if (m_area == area)
        return;
    disconnect(m_windowConnection);
    m_area = area;
    if (m_area)
        m_windowConnection = connect(m_area, &QQuickItem::windowChanged, this, &FocusKeeper::follow);
    follow();
    Q_EMIT areaChanged();
}

void FocusKeeper::setFindsNeighbour(bool finds)
{
    if (m_findsNeighbour == finds)
        return;
    m_findsNeighbour = finds;
    Q_EMIT findsNeighbourChanged();
}

void FocusKeeper::setLoaded(bool loaded)
{
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    Q_EMIT loadedChanged();
    // Once what the load brought has settled, whether or not the keys still wait for a first control.
    if (m_loaded)
        QMetaObject::invokeMethod(this, &FocusKeeper::leaveIfNothing, Qt::QueuedConnection);
}

bool FocusKeeper::leaveIfNothing()
{
    QQuickWindow *window = m_area ? m_area->window() : nullptr;
    if (!m_loaded || !window || !m_area->isVisible() || window->activeFocusItem() != m_area)
        return false;
    // A control at work comes back (Assign, once it has assigned).
    if (m_working && m_working->window() == window && (!m_working->isVisible() || !m_working->isEnabled()))
        return false;
    polishAll(m_area);
    if (!controlsIn(m_area).isEmpty())
        return false;
    stopWaiting();
    Q_EMIT nothingToPress();
    return true;
}

void FocusKeeper::follow()
{
    if (m_area && m_area->window())
        KeysWatch::of(m_area->window())->add(this);
}

bool FocusKeeper::listensForEmpty() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&FocusKeeper::emptied));
}

bool FocusKeeper::listensForSaveLeft() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&FocusKeeper::saveLeft));
}

QString FocusKeeper::addressOf(QQuickItem *control) const
{
    const QList<QQuickItem *> controls = controlsIn(m_area);
    const qsizetype at = controls.indexOf(control);
    if (at < 0)
        return {};
    const QString likeness = likenessOf(control);
    int before = 0;
    for (qsizetype i = 0; i < at; ++i)
        before += likenessOf(controls.at(i)) == likeness ? 1 : 0;
    return QStringLiteral("%1:%2:%3").arg(at).arg(before).arg(likeness);
}

void FocusKeeper::focusFirst(const QString &address)
{
    stopWaiting();
    m_wanted = address;
    m_waiting = true;
    settleFirst();
}

void FocusKeeper::settleFirst()
{
    QQuickWindow *window = m_area ? m_area->window() : nullptr;
    if (!m_waiting || !window) {
        stopWaiting();
        return;
    }
    QQuickItem *now = window->activeFocusItem();
    // The keys went elsewhere meanwhile (the user, or the view itself chose): they stay there. Where they
    // were put went with its content (a panel closed), only keys still in the area wait on.
    const bool moved = m_holding ? now != m_holding : m_held && !holds(m_area, now);
    if (moved || !m_area->isVisible()) {
        stopWaiting();
        return;
    }
    const QList<QQuickItem *> controls = controlsIn(m_area);
    QQuickItem *found = nullptr;
    if (!m_wanted.isEmpty()) {
        const qsizetype at = m_wanted.section(u':', 0, 0).toLongLong();
        const int before = m_wanted.section(u':', 1, 1).toInt();
        const QString likeness = m_wanted.section(u':', 2);
        int seen = 0;
        for (QQuickItem *control : controls) {
            if (likenessOf(control) == likeness && seen++ == before) {
                found = control;
                break;
            }
        }
        // The content stands as far as the control stood, without it: its neighbour there, unless that is a
        // choice the user has not made (Space there would make it); then the area's start, as it opens.
        if (!found && controls.size() > at) {
            if (isUntakenChoice(controls.at(at)))
                m_wanted.clear();
            else
                found = controls.at(at);
        }
    }
    if (m_wanted.isEmpty() && !controls.isEmpty())
        found = startOf(controls);
    // While the control looked for has not come, the area's start holds the keys.
    QQuickItem *given = found ? found : startOf(controls);
    if (given && given != now)
        given->forceActiveFocus(Qt::TabFocusReason);
    else if (!given && now != m_area)
        m_area->forceActiveFocus(Qt::OtherFocusReason);
    m_holding = given ? given : m_area.data();
    m_held = true;
    if (!given && leaveIfNothing())
        return;
    if (found && !m_wanted.isEmpty()) {
        stopWaiting();
        return;
    }
    // The first control found may not stay first: what loads above it (Settings' sign-in methods over its
    // display choice) takes the keys in its place, until the user does anything.
    if (found && !m_watched) {
        m_watched = window;
        window->installEventFilter(this);
    }
    // Once the layouts have placed what came (a list's rows are made as it is laid out).
    if (!m_frames)
        m_frames = connect(window, &QQuickWindow::afterAnimating, this, &FocusKeeper::settleFirst);
}

bool FocusKeeper::escapeQuestion()
{
    QList<QQuickItem *> pending{m_area};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item || !item->isVisible())
            continue;
        auto *declared = qobject_cast<FocusKeeperAttached *>(qmlAttachedPropertiesObject<FocusKeeper>(item, false));
        if (declared && declared->asks()) {
            Q_EMIT declared->escaped();
            return true;
        }
        pending.append(item->childItems());
    }
    return false;
}

bool FocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::Wheel:
        if (watched == m_watched)
            stopWaiting();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusKeeper::stopWaiting()
{
    m_waiting = false;
    disconnect(m_frames);
    m_frames = {};
    m_holding.clear();
    m_held = false;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched.clear();
}

bool FocusKeeper::holds(const QQuickItem *area, const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (item == area)
            return true;
    return false;
}

QQuickItem *FocusKeeper::neighbour(QQuickItem *from, QQuickItem *area)
{
    if (!from || !area || !from->window() || !area->isVisible() || !holds(area, from))
        return nullptr;
    // Tab order is the order of the items in the tree, which holds `from` wherever it is hidden: Qt's own
    // chain, started from a hidden item, stops at items that take no keys.
    QList<QQuickItem *> order;
    QList<QQuickItem *> pending{area};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        order.append(item);
        const QList<QQuickItem *> children = item->childItems();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.append(*child);
    }
    // A choice the user has not made (an unticked tool, a radio row not taken) is passed over while another
    // control is near: a stray Space there would make it.
    const qsizetype at = order.indexOf(from);
    for (const bool choosy : {true, false}) {
        const auto takes = [&](QQuickItem *item) {
            return takesKeys(item, from->window()) && !(choosy && isUntakenChoice(item));
        };
        for (qsizetype i = at + 1; i < order.size(); ++i)
            if (takes(order.at(i)))
                return order.at(i);
        for (qsizetype i = at - 1; i >= 0; --i)
            if (takes(order.at(i)))
                return order.at(i);
    }
    return nullptr;
}

bool FocusKeeper::handOn(QQuickItem *control, const QList<QPointer<QQuickItem>> &places,
                         const QList<QPointer<QQuickItem>> &after, const QList<QPointer<QQuickItem>> &before)
{
    QQuickWindow *window = control ? control->window() : nullptr;
    for (const QPointer<QQuickItem> &place : places)
        if (!window && place)
            window = place->window();
    if (!window)
        return false;
    Spot spot;
    spot.control = control;
    spot.places = places;
    spot.after = after;
    spot.before = before;
    return KeysWatch::of(window)->place(spot);
}

FocusKeeperAttached *FocusKeeper::qmlAttachedProperties(QObject *object)
{
    return new FocusKeeperAttached(object);
}

FocusKeeperAttached::FocusKeeperAttached(QObject *parent)
    : QObject(parent)
{}

void FocusKeeperAttached::setRevealsOwnItems(bool reveals)
{
    if (m_revealsOwnItems == reveals)
        return;
    m_revealsOwnItems = reveals;
    Q_EMIT revealsOwnItemsChanged();
}

void FocusKeeperAttached::setSaves(bool saves)
{
    if (m_saves == saves)
        return;
    m_saves = saves;
    Q_EMIT savesChanged();
}

void FocusKeeperAttached::setAsks(bool asks)
{
    if (m_asks == asks)
        return;
    m_asks = asks;
    Q_EMIT asksChanged();
}

} // namespace kov

#include "moc_focuskeeper.cpp"
