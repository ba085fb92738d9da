#include "windowwatch.h"

#include "app/instancechannel.h"

#include <QCoreApplication>
#include <QWindow>

#include <cstring>

namespace kov {

namespace {

// The X protocol's DestroyNotify as XCB hands it on (xcb_destroy_notify_event_t); its layout is the
// protocol's, so the XCB headers are not needed for it.
struct DestroyNotify
{
    quint8 responseType;
    quint8 pad;
    quint16 sequence;
    quint32 event;
    quint32 window;
};
// The server's own: one another client sends has the top bit set as well.
constexpr quint8 destroyNotifyType = 17;

} // namespace

WindowWatch::WindowWatch(QWindow *window, InstanceChannel *instances, std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_instances(instances)
    , m_quit(std::move(quit))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Closed by the desktop, by Ctrl+Q or by the app: hidden, then deleted.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            windowGone();
    });
    connect(window, &QObject::destroyed, this, &WindowWatch::windowGone);
}

WindowWatch::~WindowWatch()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool WindowWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_gone || !m_window || !m_window->handle() || eventType != "xcb_generic_event_t")
        return false;
    DestroyNotify event{};
    std::memcpy(&event, message, sizeof event);
    if (event.responseType == destroyNotifyType && event.window == m_window->winId())
        windowGone();
    // Qt reads the event too, and has nothing to do with it.
    return false;
}

void WindowWatch::windowGone()
{
    if (m_gone)
        return;
    m_gone = true;
    if (m_instances)
        m_instances->close();
    if (m_quit)
        m_quit();
}

} // namespace kov

#include "moc_windowwatch.cpp"
