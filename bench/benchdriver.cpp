// The measure's hands inside the shipped app. bench_app starts `kovs` as a user does, with this library
// preloaded (LD_PRELOAD): Qt calls its start function when the app makes its application object, and from
// then on it reaches the window only through what Qt offers any outside tool: the items' object names,
// properties and invokable methods, Qt's item-model interface, and input events sent to the window as the
// window system sends them (so the keyboard focus goes where a user's clicks put it). It links none of the
// app's libraries, so the app's code and start-up stay the shipped ones; between commands it only counts the
// frames drawn. It takes the measure's commands on standard input, one a line, and answers on standard
// output (times are CLOCK_MONOTONIC nanoseconds, which the measure reads too; the GUI thread's processor time
// is in milliseconds, counted from the thread's start):
//
//   (unasked)              "signed-in" once the main view lists the account's Kovs
//   open <Kov id>          "selected <time>" as the sidebar selects it, then "opened <rows>" once its
//                          transcript shows its rows, loaded
//   click <Kov id>         "clicked <time> <GUI thread's processor time>": the Kov's row in the sidebar clicked
//                          with the mouse, the time and processor time taken just before the press
//   watch <words>          "drawn <time> <GUI thread's processor time>": the first frame on screen in which a
//                          text of the transcript, in view, ends with those words
//   load-earlier           "loaded <rows> <seconds> <items the list holds made>": the transcript turned up with
//                          the wheel to its top and "Load earlier messages" clicked there, again once the page
//                          is in, until none are left; then End pressed
//   wheel-through          "wheeled <wheel events> <seconds> <longest pause ms> <GUI thread's processor ms in
//                          it> <pauses longer than 50 ms>": the transcript turned with the wheel, as a touchpad
//                          flings it, from its end to its top, a step each frame; then End pressed. A pause is
//                          the time between two turns of a timer on the GUI thread that asks for one every
//                          5 ms: what the window could not answer meanwhile
//   key <End|PageUp|Home>  "keyed <GUI thread's processor ms> <ms to its last frame> <frames>": the key
//                          pressed with the keyboard in the transcript, measured until no frame has been drawn
//                          for a second
//   frames <message id>    "frames <frames drawn so far> <characters of that message>"
//   settle                 "settled <GUI thread's processor time>" once no frame has been drawn for a second
//   resize <width>         "resized <width>": the window made that wide, as a user drags its edge
//   pauses                 the GUI thread's pauses watched from now on (as for wheel-through)
//   paused                 "paused <longest pause ms> <GUI thread's processor ms in it> <pauses longer than
//                          50 ms>" since "pauses", which ends the watch
//
// Every step runs from the application's own event loop, never from a loop of its own inside it: what the
// window deletes later while such a loop runs would stay until that loop returns.

#include "shownwords.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>

#include <pthread.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double processorMs(clockid_t clock)
{
    timespec used{};
    clock_gettime(clock, &used);
    return double(used.tv_sec) * 1000 + double(used.tv_nsec) / 1e6;
}

QObject *objectProperty(const QObject *object, const char *name)
{
    return object ? object->property(name).value<QObject *>() : nullptr;
}

// Every shown item under `root` with that object name.
QList<QQuickItem *> shownItems(QQuickItem *root, QStringView name)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        if (!item->isVisible())
            continue;
        if (item->objectName() == name)
            found.append(item);
        items.append(item->childItems());
    }
    return found;
}

QQuickItem *shownItem(QQuickItem *root, QStringView name)
{
    return shownItems(root, name).value(0);
}

class Driver : public QObject
{
public:
    explicit Driver(QObject *parent)
        : QObject(parent)
        , m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        // Made on the GUI thread: its processor clock is read from the thread that draws the frames too.
        if (pthread_getcpuclockid(pthread_self(), &m_guiClock) != 0)
            m_guiClock = CLOCK_THREAD_CPUTIME_ID;
        connect(&m_input, &QSocketNotifier::activated, this, &Driver::read);
        m_pauses.setTimerType(Qt::PreciseTimer);
        m_pauses.setInterval(5);
        connect(&m_pauses, &QTimer::timeout, this, &Driver::tick);
        when([] { return window() != nullptr; }, [this] { attach(window()); }, "no window was made", 120000);
    }

private:
    static QQuickWindow *window()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (auto *quick = qobject_cast<QQuickWindow *>(window))
                return quick;
        return nullptr;
    }

    // Calls `then` once `done` holds, looked at every `step` milliseconds, or ends the app after `milliseconds`.
    void when(std::function<bool()> done, std::function<void()> then, const char *failure, int milliseconds = 60000,
              int step = 5)
    {
        auto *timer = new QTimer(this);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        connect(timer, &QTimer::timeout, this, [this, timer, clock, done, then, failure, milliseconds] {
            const bool held = done();
            if (!held && clock->elapsed() < milliseconds)
                return;
            timer->stop();
            timer->deleteLater();
            if (held)
                then();
            else
                fail(failure);
        });
        timer->start(step);
    }

    void say(const QByteArray &line)
    {
        std::fprintf(stdout, "%s\n", line.constData());
        std::fflush(stdout);
    }

    void fail(const char *why)
    {
        std::fprintf(stderr, "bench driver: %s\n", why);
        QCoreApplication::exit(1);
    }

    void attach(QQuickWindow *window)
    {
        m_window = window;
        // Counted on the thread that drew the frame, the moment it is on screen.
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                const qint64 now = monotonicNs();
                m_lastFrame = now;
                ++m_frames;
                if (m_watching && m_seen) {
                    m_watching = false;
                    const double processor = guiProcessorMs();
                    QMetaObject::invokeMethod(
                        this,
                        [this, now, processor] {
                            say("drawn " + QByteArray::number(now) + ' ' + QByteArray::number(processor, 'f', 2));
                        },
                        Qt::QueuedConnection);
                }
            },
            Qt::DirectConnection);
        // Looked for while the scene is synchronised with the items (the GUI thread waits meanwhile), so what
        // is found is what the next frame draws.
        connect(
            window, &QQuickWindow::afterSynchronizing, this,
            [this] {
                if (m_watching && !m_seen && shows(m_words))
                    m_seen = true;
            },
            Qt::DirectConnection);
        when(
            [this] {
                QObject *sidebar = objectProperty(objectProperty(mainView(), "window"), "sidebar");
                return sidebar && sidebar->property("activeCount").toInt() > 0;
            },
            [this] { say("signed-in"); }, "the main view never listed the Kovs", 120000);
    }

    QQuickItem *mainView() const { return m_window ? shownItem(m_window->contentItem(), u"mainView") : nullptr; }

    // The transcript shown, of the Kov `kovId` when one is named.
    QQuickItem *findTranscript(const QString &kovId = {}) const
    {
        if (!m_window)
            return nullptr;
        for (QQuickItem *list : shownItems(m_window->contentItem(), u"transcript")) {
            const QObject *conversation = objectProperty(list, "conversation");
            if (conversation && (kovId.isEmpty() || conversation->property("kovId").toString() == kovId))
                return list;
        }
        return nullptr;
    }

    // The transcript last opened, while it shows; looking through the whole window on every step of a wait
    // would be counted in the GUI thread's time.
    QQuickItem *transcript() const { return m_list && m_list->isVisible() ? m_list.data() : findTranscript(); }

    // Whether a text in the shown transcript, within what the view shows, ends with `words`.
    bool shows(const QString &words) const
    {
        QQuickItem *list = transcript();
        return list && kov::bench::showsWords(list, words);
    }

    void read()
    {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            m_input.setEnabled(false);
            return;
        }
        m_line.append(buffer, got);
        qsizetype end;
        while ((end = m_line.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_line.left(end)).trimmed();
            m_line.remove(0, end + 1);
            const QString command = line.section(u' ', 0, 0);
            const QString argument = line.section(u' ', 1);
            if (command == u"open")
                open(argument);
            else if (command == u"click")
                clickKov(argument);
            else if (command == u"watch")
                watch(argument);
            else if (command == u"load-earlier")
                loadEarlier(QElapsedTimer());
            else if (command == u"wheel-through")
                wheelThrough();
            else if (command == u"key")
                key(argument);
            else if (command == u"frames")
                frames(argument);
            else if (command == u"settle")
                settle();
            else if (command == u"resize")
                resize(argument.toInt());
            else if (command == u"pauses")
                watchPauses();
            else if (command == u"paused")
                paused();
            else
                fail("an unknown command");
        }
    }

    void open(const QString &kovId)
    {
        QObject *sidebar = objectProperty(objectProperty(mainView(), "window"), "sidebar");
        if (!sidebar)
            return fail("no sidebar to select in");
        // As a click on the Kov's row does.
        sidebar->setProperty("selectedKovId", kovId);
        say("selected " + QByteArray::number(monotonicNs()));
        when(
            [this, kovId] {
                QQuickItem *list = findTranscript(kovId);
                return list && list->property("count").toInt() > 0 &&
                       !objectProperty(list, "conversation")->property("isLoading").toBool();
            },
            [this, kovId] {
                m_list = findTranscript(kovId);
                say("opened " + QByteArray::number(m_list->property("count").toInt()));
            },
            "the conversation never opened", 120000);
    }

    // As a user opens a Kov: a click on its row in the sidebar, the button let go at once.
    void clickKov(const QString &kovId)
    {
        QQuickItem *row = m_window ? shownItem(m_window->contentItem(), QString(u"kovRow_"_s + kovId)) : nullptr;
        if (!row)
            return fail("no row of that Kov in the sidebar");
        const qint64 start = monotonicNs();
        const double processor = guiProcessorMs();
        click(row, 0);
        say("clicked " + QByteArray::number(start) + ' ' + QByteArray::number(processor, 'f', 2));
    }

    void watch(const QString &words)
    {
        m_words = words;
        m_seen = false;
        m_watching = true;
    }

    // As a user does it: up with the wheel to the top, where the button is, and a click on it; again once the
    // page is in, the view standing where it stood among the rows.
    void loadEarlier(QElapsedTimer clock)
    {
        if (!clock.isValid())
            clock.start();
        QQuickItem *list = transcript();
        QObject *conversation = objectProperty(list, "conversation");
        if (!conversation)
            return fail("no conversation shown");
        if (!conversation->property("hasMore").toBool())
            return loaded(double(clock.elapsed()) / 1000);
        auto framesSeen = std::make_shared<int>(-1);
        when(
            [this, framesSeen] {
                QQuickItem *list = transcript();
                QQuickItem *button = shownItem(list, u"loadEarlierButton");
                if (button && button->isEnabled() && inView(list, button))
                    return true;
                // A stroke a frame, as in turning through the rows.
                if (m_frames.load() != *framesSeen) {
                    *framesSeen = m_frames.load();
                    stroke(list, 1);
                }
                return false;
            },
            [this, clock] {
                const int rows = transcript()->property("count").toInt();
                click(shownItem(transcript(), u"loadEarlierButton"), 30);
                when(
                    [this, rows] {
                        QQuickItem *list = transcript();
                        return list->property("count").toInt() > rows &&
                               !objectProperty(list, "conversation")->property("isLoadingOlder").toBool();
                    },
                    [this, clock] { loadEarlier(clock); }, "a page of older messages never came");
            },
            "no \"Load earlier messages\" at the top");
    }

    // Whether the item stands whole within what the list shows.
    static bool inView(const QQuickItem *list, const QQuickItem *item)
    {
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        return shown.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    }

    // A touchpad's stroke of the list's height over its middle, up (`direction` 1) or down (-1).
    void stroke(QQuickItem *list, int direction)
    {
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        const QPoint pixels(0, direction * int(list->height()));
        QWheelEvent wheel(at, m_window->mapToGlobal(at), pixels, QPoint(0, direction * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window, &wheel);
    }

    void loaded(double seconds)
    {
        // With the keyboard where the clicks left it.
        press(Qt::Key_End);
        // What the last pages started settles, and what went out of view is let go.
        QTimer::singleShot(2000, this, [this, seconds] {
            QQuickItem *list = transcript();
            const auto *rows = list->property("contentItem").value<QQuickItem *>();
            say("loaded " + QByteArray::number(list->property("count").toInt()) + ' ' +
                QByteArray::number(seconds, 'f', 1) + ' ' + QByteArray::number(rows ? rows->childItems().size() : 0));
        });
    }

    // A touchpad's stroke of a screen's height each frame, over the middle of the transcript, until its top.
    void wheelThrough()
    {
        QQuickItem *list = transcript();
        if (!list)
            return fail("no transcript");
        // From the end, with the keyboard in the list as a click in it leaves it.
        QMetaObject::invokeMethod(list, "forceActiveFocus");
        press(Qt::Key_End);
        QTimer::singleShot(2000, this, [this, list = QPointer(list)] {
            if (list)
                strokeToTop(list);
        });
    }

    void strokeToTop(QQuickItem *list)
    {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        auto events = std::make_shared<int>(0);
        auto framesSeen = std::make_shared<int>(m_frames.load());
        watchPauses();
        when(
            [this, events, framesSeen, list = QPointer(list)] {
                if (!list)
                    return true;
                if (list->property("atYBeginning").toBool() &&
                    !objectProperty(list, "conversation")->property("hasMore").toBool())
                    return true;
                if (m_frames.load() == *framesSeen && *events > 0)
                    return false;
                *framesSeen = m_frames.load();
                ++*events;
                stroke(list, 1);
                return false;
            },
            [this, events, clock] {
                press(Qt::Key_End);
                // The pauses are watched until the rows passed are let go, after the view's last move.
                QTimer::singleShot(2000, this, [this, events, clock] {
                    m_pauses.stop();
                    say("wheeled " + QByteArray::number(*events) + ' ' +
                        QByteArray::number(double(clock->elapsed()) / 1000, 'f', 1) + ' ' +
                        QByteArray::number(double(m_longestPause) / 1e6, 'f', 1) + ' ' +
                        QByteArray::number(m_longestPauseProcessor, 'f', 1) + ' ' + QByteArray::number(m_longPauses));
                });
            },
            "the wheel never reached the top", 900000);
    }

    void watchPauses()
    {
        m_lastTick = monotonicNs();
        m_lastTickProcessor = guiProcessorMs();
        m_longestPause = 0;
        m_longestPauseProcessor = 0;
        m_longPauses = 0;
        m_pauses.start();
    }

    void paused()
    {
        tick();
        m_pauses.stop();
        say("paused " + QByteArray::number(double(m_longestPause) / 1e6, 'f', 1) + ' ' +
            QByteArray::number(m_longestPauseProcessor, 'f', 1) + ' ' + QByteArray::number(m_longPauses));
    }

    void tick()
    {
        const qint64 now = monotonicNs();
        const double processor = guiProcessorMs();
        const qint64 pause = now - m_lastTick;
        if (pause > m_longestPause) {
            m_longestPause = pause;
            m_longestPauseProcessor = processor - m_lastTickProcessor;
        }
        if (pause > 50000000)
            ++m_longPauses;
        // For a profiler's samples to be matched with the pauses: each long one's bounds, on standard error.
        if (pause > 40000000 && qEnvironmentVariableIsSet("KOVS_BENCH_PAUSES"))
            std::fprintf(stderr, "pause %lld %lld %.1f\n", static_cast<long long>(m_lastTick),
                         static_cast<long long>(now), processor - m_lastTickProcessor);
        m_lastTick = now;
        m_lastTickProcessor = processor;
    }

    // The GUI thread's processor time, read from any thread: what the window's own work costs, whatever else
    // the machine runs.
    double guiProcessorMs() const { return processorMs(m_guiClock); }

    void resize(int width)
    {
        if (!m_window || width <= 0)
            return fail("no window to resize");
        m_window->setWidth(width);
        say("resized " + QByteArray::number(m_window->width()));
    }

    // A click with the mouse's left button in the middle of the item, as the window system gives it, the button
    // held `holdMs` milliseconds.
    void click(QQuickItem *item, int holdMs)
    {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const QPointF global = m_window->mapToGlobal(at);
        QMouseEvent move(QEvent::MouseMove, at, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &move);
        QMouseEvent down(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        down.setTimestamp(quint64(monotonicNs() / 1000000));
        QCoreApplication::sendEvent(m_window, &down);
        const auto release = [this, at, global] {
            QMouseEvent up(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            up.setTimestamp(quint64(monotonicNs() / 1000000));
            QCoreApplication::sendEvent(m_window, &up);
        };
        if (holdMs > 0)
            QTimer::singleShot(holdMs, this, release);
        else
            release();
    }

    // A key pressed and let go, delivered where the window's keyboard focus is.
    void press(Qt::Key key)
    {
        QCoreApplication::postEvent(m_window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(m_window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }

    void key(const QString &name)
    {
        const Qt::Key key = name == u"End"      ? Qt::Key_End
                            : name == u"PageUp" ? Qt::Key_PageUp
                            : name == u"Home"   ? Qt::Key_Home
                                                : Qt::Key_unknown;
        QQuickItem *list = transcript();
        if (key == Qt::Key_unknown || !list)
            return fail("no such key, or no transcript");
        // The keyboard stays where the user's clicks left it in the transcript; otherwise the list takes it, as
        // a click in it does.
        bool inside = false;
        for (QQuickItem *item = m_window->activeFocusItem(); item && !inside; item = item->parentItem())
            inside = item == list;
        if (!inside)
            QMetaObject::invokeMethod(list, "forceActiveFocus");
        const int framesBefore = m_frames;
        const qint64 start = monotonicNs();
        const double processorBefore = guiProcessorMs();
        press(key);
        // Looked at less often than other waits: the looking is counted in the GUI thread's time too.
        when([this, start, list = QPointer(list)] { return quietSince(start, list); },
             [this, start, framesBefore, processorBefore] {
                 const qint64 last = std::max(start, m_lastFrame.load());
                 say("keyed " + QByteArray::number(guiProcessorMs() - processorBefore, 'f', 2) + ' ' +
                     QByteArray::number(double(last - start) / 1e6, 'f', 1) + ' ' +
                     QByteArray::number(m_frames - framesBefore));
             },
             "the view never settled after the key", 300000, 20);
    }

    // No frame drawn for a second since `start`, and the view not moving.
    bool quietSince(qint64 start, const QQuickItem *list) const
    {
        return monotonicNs() - std::max(start, m_lastFrame.load()) > 1000000000 &&
               !(list && list->property("moving").toBool());
    }

    void frames(const QString &messageId)
    {
        qsizetype length = 0;
        auto *rows = qobject_cast<QAbstractItemModel *>(
            objectProperty(objectProperty(transcript(), "conversation"), "transcript"));
        if (rows) {
            const QHash<int, QByteArray> roles = rows->roleNames();
            const int id = roles.key("id", -1);
            const int content = roles.key("content", -1);
            for (int row = rows->rowCount() - 1; row >= 0; --row) {
                const QModelIndex index = rows->index(row, 0);
                if (index.data(id).toString() == messageId) {
                    length = index.data(content).toString().size();
                    break;
                }
            }
        }
        say("frames " + QByteArray::number(m_frames.load()) + ' ' + QByteArray::number(length));
    }

    void settle()
    {
        const qint64 start = monotonicNs();
        when([this, start, list = QPointer(transcript())] { return quietSince(start, list); },
             [this] { say("settled " + QByteArray::number(guiProcessorMs(), 'f', 2)); }, "the window never settled",
             300000, 20);
    }

    QSocketNotifier m_input;
    clockid_t m_guiClock = CLOCK_THREAD_CPUTIME_ID;
    // The GUI thread's pauses while they are watched.
    QTimer m_pauses;
    qint64 m_lastTick = 0;
    double m_lastTickProcessor = 0;
    qint64 m_longestPause = 0;
    double m_longestPauseProcessor = 0;
    int m_longPauses = 0;
    QByteArray m_line;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_list;
    std::atomic_int m_frames = 0;
    std::atomic<qint64> m_lastFrame = 0;
    // The words watched for: set on the GUI thread before `m_watching`, read while the scene is synchronised.
    QString m_words;
    std::atomic_bool m_watching = false;
    std::atomic_bool m_seen = false;
};

void startDriver()
{
    // Only the app: what it starts (the desktop's opener, say) runs without the driver.
    qunsetenv("LD_PRELOAD");
    // Made once the app's event loop runs: the application object is still being made here.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { new Driver(QCoreApplication::instance()); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
