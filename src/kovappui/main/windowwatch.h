#pragma once

// The app's one window, for as long as it is there. The app ends when the window goes, and a later launch
// is never handed to an instance without it: once the window is closed, or destroyed from outside, the
// instance channel stops answering (a later launch then starts on its own) and the app is asked to quit.
//
// A window destroyed from outside (`xdotool windowclose`, some tools, a compositor that crashed) is not
// closed: Qt's X11 platform reads only that it was unmapped, as when it is minimised, and Qt still counts
// it as shown, so the app ran on with no window and every later launch handed itself to it. The X server's
// note that the window was destroyed is read here, among the native events.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <functional>

class QWindow;

namespace kov {

class InstanceChannel;

class WindowWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // `instances` (not owned) stops answering and `quit` is called once, when `window` goes.
    WindowWatch(QWindow *window, InstanceChannel *instances, std::function<void()> quit, QObject *parent = nullptr);
    ~WindowWatch() override;

    bool isGone() const { return m_gone; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void windowGone();

    QPointer<QWindow> m_window;
    QPointer<InstanceChannel> m_instances;
    std::function<void()> m_quit;
    bool m_gone = false;
};

} // namespace kov
