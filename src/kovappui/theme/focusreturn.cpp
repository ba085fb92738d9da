#include "focusreturn.h"

#include "theme/focuskeeper.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace kov {

namespace {

// How many controls on each side of the opener are remembered.
constexpr int remembered = 3;

QQuickItem *popupItemAround(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (item->inherits("QQuickPopupItem"))
            return item;
    return nullptr;
}

} // namespace

FocusReturn::FocusReturn(QObject *parent)
    : QObject(parent)
{}

FocusReturn::~FocusReturn() = default;

void FocusReturn::setHolder(QObject *holder)
{
    if (m_holder == holder)
        return;
    m_holder = holder;
    Q_EMIT holderChanged();
}

QQuickItem *FocusReturn::standingFor(QQuickItem *item)
{
    QQuickItem *at = item;
    bool fromPopup = false;
    // A menu opened from a dialog's button stands in two popups: each stands for what it opened from.
    for (QQuickItem *popupItem = popupItemAround(at); popupItem; popupItem = popupItemAround(at)) {
        // A popup item is its popup's child; the popup's `parent` is the item it was opened at.
        QObject *popup = popupItem->parent();
        at = popup ? popup->property("parent").value<QQuickItem *>() : nullptr;
        fromPopup = true;
    }
    if (!at || (at->window() && at == at->window()->contentItem()))
        return nullptr;
    if (!fromPopup)
        return at;
    // A menu opened at a row or a button: the control it belongs to.
    for (QQuickItem *up = at; up; up = up->parentItem())
        if (up->activeFocusOnTab())
            return up;
    return at;
}

QQuickWindow *FocusReturn::window() const
{
    return m_window;
}

bool FocusReturn::inHolder(const QQuickItem *item) const
{
    if (!m_holder)
        return false;
    for (; item; item = item->parentItem())
        if (item == m_holder || item->parent() == m_holder)
            return true;
    return false;
}

bool FocusReturn::keysAreFree() const
{
    const QQuickItem *now = m_window ? m_window->activeFocusItem() : nullptr;
    return !now || now == m_window->contentItem() || inHolder(now) || !now->isVisible() || !now->isEnabled();
}

void FocusReturn::remember()
{
    auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
    if (auto *item = qobject_cast<QQuickItem *>(m_holder.data()); item && item->window())
        window = item->window();
    else if (QQuickItem *at = m_holder ? m_holder->property("parent").value<QQuickItem *>() : nullptr;
             at && at->window())
        window = at->window();
    QQuickItem *now = window ? window->activeFocusItem() : nullptr;
    if (!now || now == window->contentItem() || inHolder(now))
        return;
    QQuickItem *opener = standingFor(now);
    if (!opener)
        return;
    ++m_generation;
    m_window = window;
    m_opener = opener;
    m_places.clear();
    for (QQuickItem *item = opener->parentItem(); item; item = item->parentItem())
        m_places.append(item);
    for (const bool forward : {true, false}) {
        QList<QPointer<QQuickItem>> &side = forward ? m_after : m_before;
        side.clear();
        QQuickItem *item = opener;
        for (int step = 0; step < 4 * remembered && side.size() < remembered; ++step) {
            item = item->nextItemInFocusChain(forward);
            if (!item || item == opener)
                break;
            if (!inHolder(item) && !popupItemAround(item) && item->activeFocusOnTab() && !side.contains(item))
                side.append(item);
        }
    }
}

QQuickItem *FocusReturn::target() const
{
    const auto takes = [this](const QQuickItem *item) {
        return item && item->window() == m_window && item->isVisible() && item->isEnabled() && !inHolder(item);
    };
    if (takes(m_opener))
        return m_opener;
    // Its nearest neighbour, in the innermost item around it that stays: one remembered beside it, else the
    // next in Tab order from its place.
    QQuickItem *from = m_opener && m_opener->window() == m_window ? m_opener.data() : nullptr;
    for (const QPointer<QQuickItem> &place : m_places) {
        if (!place || place->window() != m_window)
            continue;
        for (const QList<QPointer<QQuickItem>> *side : {&m_after, &m_before})
            for (const QPointer<QQuickItem> &item : *side)
                if (takes(item) && item->activeFocusOnTab() && FocusKeeper::holds(place, item))
                    return item;
        if (QQuickItem *next = FocusKeeper::neighbour(from ? from : place.data(), place); next && !inHolder(next))
            return next;
        if (!from)
            from = place;
    }
    return nullptr;
}

void FocusReturn::place()
{
    if (!m_window || !keysAreFree())
        return;
    // The control that went where a keeper keeps the keys (the title bar's Kov actions, hidden with its Kov)
    // leaves them as that keeper chooses, as it would have had it held them.
    QQuickItem *opener = m_opener && m_opener->window() == m_window ? m_opener.data() : nullptr;
    const bool takes = opener && opener->isVisible() && opener->isEnabled() && !inHolder(opener);
    if (!takes && FocusKeeper::handOn(opener, m_places, m_after, m_before))
        return;
    if (QQuickItem *item = target())
        item->forceActiveFocus(Qt::TabFocusReason);
}

void FocusReturn::giveBack()
{
    if (!m_window)
        return;
    disconnect(m_shows);
    // A box that stands where its opener stood (Delete File's confirmation) may hide before the opener shows
    // again in the same change: the opener, still there, takes the keys as it shows.
    if (QQuickItem *opener = m_opener; opener && opener->window() == m_window && !opener->isVisible()) {
        m_shows = connect(opener, &QQuickItem::visibleChanged, this, [this] {
            disconnect(m_shows);
            place();
        });
    } else {
        place();
    }
    // Qt may hand the keys of a popup that closes to the window's root after its `closed`: once more when it
    // is done.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation] {
            if (m_generation != generation)
                return; // remembered anew meanwhile
            disconnect(m_shows);
            place();
            m_window.clear();
            m_opener.clear();
            m_places.clear();
            m_after.clear();
            m_before.clear();
        },
        Qt::QueuedConnection);
}

} // namespace kov

#include "moc_focusreturn.cpp"
