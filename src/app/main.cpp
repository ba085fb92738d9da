#include "app/instancechannel.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

using namespace Qt::StringLiterals;

// The screens live in the static QML module `Kovs`; this pulls its plugin into the executable.
Q_IMPORT_QML_PLUGIN(KovsPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Kovs"_s);
    QGuiApplication::setOrganizationName(u"Kovs"_s);
    QGuiApplication::setDesktopFileName(u"kovs"_s);
    QQuickStyle::setStyle(u"Basic"_s);

    // A browser sign-in comes back as `kovs URL` (the desktop's handler of kovapp:): an instance that runs
    // already takes the URL and this one ends. The running one holds the channel; the app model wires its
    // urlReceived to the browser authenticator.
    const QList<QUrl> startURLs = kov::InstanceChannel::urlsFromArguments(QCoreApplication::arguments(), u"kovapp"_s);
    kov::InstanceChannel instances;
    if (!startURLs.isEmpty() && instances.forwardToRunning(startURLs))
        return 0;
    if (!instances.listen())
        qWarning("Another instance of Kovs is running; browser sign-ins return to it.");
    for (const QUrl &url : startURLs)
        instances.deliver(url);

    QQmlApplicationEngine engine;
    // Qt 6.4 places a module's files under qrc:/<URI>/, so the resource root is where imports are found.
    engine.addImportPath(u"qrc:/"_s);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(u"qrc:/KovsApp/Main.qml"_s));
    return QGuiApplication::exec();
}
