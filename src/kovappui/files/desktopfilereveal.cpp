#include "desktopfilereveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kov {

DesktopFileReveal::DesktopFileReveal(QString service, OpenURL openURL)
    : m_service(std::move(service))
    , m_openURL(openURL ? std::move(openURL) : OpenURL([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{}

QUrl DesktopFileReveal::folderOf(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

void DesktopFileReveal::showInFolder(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, u"/org/freedesktop/FileManager1"_s,
                                                       u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous: a file manager that is slow to start must not hold the window. The watcher is this
    // object's child, so an answer after it went is not waited for.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path] {
        if (watcher->isError())
            openFolder(path);
        watcher->deleteLater();
    });
}

void DesktopFileReveal::openFolder(const QString &path)
{
    if (!m_openURL(folderOf(path)))
        Q_EMIT failed(path);
}

} // namespace kov

#include "moc_desktopfilereveal.cpp"
