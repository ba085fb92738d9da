#include "account/authmodel.h"
#include "account/browserlauncher.h"
#include "app/appconfiguration.h"
#include "app/appmodel.h"
#include "app/instancechannel.h"
#include "connections/toolpresentation.h"
#include "core/logging.h"
#include "main/windowwatch.h"
#include "theme/svgicon.h"
#include "theme/typescale.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <atomic>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

// The screens live in static QML modules; this pulls their plugins into the executable.
#include "main/screenmodules.h" // IWYU pragma: keep

// Start marks, off unless asked for (QT_LOGGING_RULES="kovs.start.debug=true"); bench_start reads them.
Q_LOGGING_CATEGORY(logStart, "kovs.start", QtWarningMsg)

int main(int argc, char *argv[])
{
#if defined(__GLIBC__)
    // A long reply's text and lines are buffers of megabytes: mapped on their own, they go back to the system
    // when a Kov left is let go of. glibc's default raises this threshold to the largest buffer freed, after
    // which such buffers stay in the heap, resident for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Kovs"_s);
    QGuiApplication::setOrganizationName(u"Kovs"_s);
    QGuiApplication::setDesktopFileName(u"kovs"_s);
    QQuickStyle::setStyle(u"Basic"_s);
    qCDebug(logStart, "application made %lld ms after start", qint64(sinceStart.elapsed()));
    // Each thread opens fonts of its own, but what fontconfig reads (its configuration and the caches of the
    // installed fonts) all share: that is read here on a thread of its own while the window's QML loads.
    std::jthread fontWarmUp([] { QFontMetricsF(QGuiApplication::font()).height(); });
    // The window's files are read on the QML loader's thread while this one reads the configuration, makes
    // the app model and opens the fonts; then the sign-in screen's, with the controls and layouts they
    // import, while this one makes the window and draws its first frame, and the root view's loader finds
    // them read. Nothing is made from the sign-in screen's here: it shows only once no session is found.
    // A plain engine: the application engine adds Qt's file selector when it loads its first file, which
    // then looks every URL the engine resolves up in the resources for "+name" variants (the app has none).
    QQmlEngine engine;
    // Qt 6.4 places a module's files under qrc:/<URI>/, so the resource root is where imports are found.
    engine.addImportPath(u"qrc:/"_s);
    QObject::connect(&engine, &QQmlEngine::quit, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlEngine::exit, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    const QUrl windowFile(u"qrc:/KovsApp/Main.qml"_s);
    QQmlComponent windowFiles(&engine);
    windowFiles.loadUrl(windowFile, QQmlComponent::Asynchronous);
    QQmlComponent signInFiles(&engine);
    signInFiles.loadUrl(QUrl(u"qrc:/Kovs/SignIn/SignInView.qml"_s), QQmlComponent::Asynchronous);

    // The same drawing the desktop entry installs, built into the executable (src/app/CMakeLists.txt), drawn
    // by the theme's own drawings when a size is asked for rather than by Qt's SVG icon plugin, which was
    // looked for and loaded here, before the first frame.
    QGuiApplication::setWindowIcon(kov::drawnIcon(QUrl(u"qrc:/icons/kovs.svg"_s)));
    // A redaction pattern that does not compile would let a secret through: a debug build stops at start
    // (any build then hides every tool text whole).
    Q_ASSERT_X(kov::Redactor::isReady(), "main", "a redaction pattern does not compile");

    // The environment, then kovs.conf, then the development defaults. A value that cannot be used is
    // named on the terminal, since the app would otherwise talk to another service than the one meant.
    const kov::AppConfiguration configuration = kov::AppConfiguration::load(QCoreApplication::applicationDirPath());
    for (const QString &warning : configuration.warnings)
        qCWarning(kov::logMain, "%s", qUtf8Printable(kov::forLog(warning)));

    // A browser sign-in comes back as `kovs URL` (the desktop's handler of the callback scheme): an instance
    // that runs already takes the URL and this one ends; a plain second launch only brings the running
    // window to the front. The running one holds the channel; the app model takes the URLs it receives.
    const QList<QUrl> startURLs =
        kov::InstanceChannel::urlsFromArguments(QCoreApplication::arguments(), configuration.callbackScheme);
    kov::InstanceChannel instances(kov::InstanceChannel::defaultServerName(), configuration.callbackScheme);
    if (instances.forwardToRunning(startURLs))
        return 0;
    if (!instances.listen())
        qCWarning(kov::logMain, "Another instance of Kovs is running; browser sign-ins return to it.");
    for (const QUrl &url : startURLs)
        instances.deliver(url);

    // Sign-in pages open through the desktop's opener, whose output goes nowhere (a sign-in's address carries
    // its state); a page that did not open ends the sign-in that waits for it.
    kov::BrowserLauncher browser;
    std::unique_ptr<kov::AppModel> appModel = kov::AppModel::live(
        configuration,
        [&browser](const QUrl &url, std::function<void()> notOpened) {
            return browser.open(url, [notOpened = std::move(notOpened)](bool opened) {
                if (!opened)
                    notOpened();
            });
        },
        &instances);
    qCDebug(logStart, "app model made %lld ms after start", qint64(sinceStart.elapsed()));
    // The stored session is asked for now, the keyring's thread reading it while this one loads the window (the
    // root view's own start then finds it started).
    appModel->start();
    // Each thread keeps the fonts it opened: these are the window's thread's, which lays out the text.
    kov::openTypeScaleFonts(QGuiApplication::font());

    // Made once the loader's thread has read the window's files (this waits for the rest); gone before the
    // app model.
    QQmlComponent window(&engine, windowFile);
    std::unique_ptr<QObject> root(
        window.createWithInitialProperties({{u"app"_s, QVariant::fromValue(appModel.get())}}));
    auto *quickWindow = qobject_cast<QQuickWindow *>(root.get());
    if (!quickWindow) {
        qCCritical(kov::logMain, "The window could not be made: %s", qUtf8Printable(window.errorString()));
        return 1;
    }
    // Incubation (the screens' asynchronous parts) then runs in the window's idle time between frames.
    engine.setIncubationController(quickWindow->incubationController());
    qCDebug(logStart, "window loaded %lld ms after start", qint64(sinceStart.elapsed()));
    if (logStart().isDebugEnabled()) {
        // Marked on the thread that drew the frame, the moment it is on screen: a queued mark would wait for
        // whatever the window's thread does next (building the sign-in screen) and count that too.
        struct Marks
        {
            std::atomic_flag windowShown;
            // The first frame may still say "Loading": the sign-in screen is drawn in the first frame whose
            // scene was synchronised with its view shown. It is looked for while the scene is synchronised
            // (the window's thread waits meanwhile), until it or the main view is found.
            std::atomic_bool signInSynchronised = false;
            std::atomic_bool lookedFor = false;
            std::atomic_flag signInDrawn;
        };
        auto marks = std::make_shared<Marks>();
        QObject::connect(
            quickWindow, &QQuickWindow::afterSynchronizing, quickWindow,
            [marks, quickWindow] {
                if (marks->lookedFor)
                    return;
                // The screens are loaded by the root view, two levels down.
                QList<QQuickItem *> items = quickWindow->contentItem()->childItems();
                for (int depth = 0; depth < 3 && !marks->lookedFor; ++depth) {
                    QList<QQuickItem *> below;
                    for (QQuickItem *item : std::as_const(items)) {
                        const QString name = item->objectName();
                        if ((name == u"signInView"_s || name == u"mainView"_s) && item->isVisible()) {
                            marks->signInSynchronised = name == u"signInView"_s;
                            marks->lookedFor = true;
                        }
                        below.append(item->childItems());
                    }
                    items = below;
                }
            },
            Qt::DirectConnection);
        // The sign-in screen shows once the keyring has said that it holds no session.
        if (kov::AuthModel *auth = appModel->auth()) {
            auto checked = std::make_shared<bool>(false);
            QObject::connect(auth, &kov::AuthModel::stateChanged, auth, [auth, checked, &sinceStart] {
                if (*checked || auth->stateKind() == kov::AuthState::Kind::restoring)
                    return;
                *checked = true;
                qCDebug(logStart, "stored session checked %lld ms after start", qint64(sinceStart.elapsed()));
            });
        }
        QObject::connect(
            quickWindow, &QQuickWindow::frameSwapped, quickWindow,
            [marks, &sinceStart] {
                const bool first = !marks->windowShown.test_and_set();
                const bool signIn = marks->signInSynchronised && !marks->signInDrawn.test_and_set();
                if (!first && !signIn)
                    return;
                // Processor time too: on a busy machine it moves far less than the time on the clock.
                timespec used{};
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
                const qint64 elapsed = sinceStart.elapsed();
                const qint64 processor = qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
                if (first)
                    qCDebug(logStart, "window shown %lld ms after start, %lld ms of processor time", elapsed,
                            processor);
                if (signIn)
                    qCDebug(logStart, "sign-in screen drawn %lld ms after start, %lld ms of processor time", elapsed,
                            processor);
            },
            Qt::DirectConnection);
    }
    int code = 0;
    {
        // The app ends with its window, however it goes, and hands no later launch to a process without it.
        const kov::WindowWatch windowWatch(quickWindow, &instances, [] { QCoreApplication::quit(); });
        // A later launch or a browser sign-in coming back brings the window to the front.
        QObject::connect(&instances, &kov::InstanceChannel::activationRequested, quickWindow, [quickWindow] {
            if (quickWindow->windowStates() & Qt::WindowMinimized)
                quickWindow->showNormal();
            quickWindow->raise();
            quickWindow->requestActivate();
        });
        code = QGuiApplication::exec();
    }
    kov::AppModel::end(std::move(root), std::move(appModel));
    return code;
}
