#pragma once

// A session bus and a Secret Service of a run's own, as a user's desktop has them: the apps a benchmark starts
// ask the keyring at their start as on a desktop, and no keyring of the user's takes part.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace kov::bench {

// Runs the event loop until `done` holds or `milliseconds` have passed; whether it holds. What the measure
// serves (a stand-in service, say) answers meanwhile.
inline bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The bus and gnome-keyring's Secret Service, with their files in a folder of their own and the login keyring
// unlocked, as a desktop's sign-in leaves it. Set as this process's session bus, which the apps it starts
// inherit.
class PrivateKeyring
{
public:
    PrivateKeyring() = default;
    PrivateKeyring(const PrivateKeyring &) = delete;
    PrivateKeyring &operator=(const PrivateKeyring &) = delete;

    ~PrivateKeyring()
    {
        for (QProcess *process : {&m_keyring, &m_bus}) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // `who` names the program in what it writes when the bus or the keyring does not start.
    bool start(const char *who)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = m_folder.filePath(QString::fromLatin1(variable));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(variable), path);
        }
        m_bus.setProcessEnvironment(environment);
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                     QStringLiteral("--address=unix:path=") + m_folder.filePath(QStringLiteral("bus"))});
        if (!m_bus.waitForStarted() || !waitUntil([this] { return m_bus.canReadLine(); }, 10000)) {
            std::fprintf(stderr, "%s: the private session bus did not start (dbus-daemon)\n", who);
            return false;
        }
        const QByteArray address = m_bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
        // Its login keyring is made and unlocked with the password on its input, as a desktop's sign-in does.
        m_keyring.setProcessEnvironment(environment);
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_keyring.start(
            QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted()) {
            std::fprintf(stderr, "%s: gnome-keyring-daemon did not start\n", who);
            return false;
        }
        m_keyring.write("bench");
        m_keyring.closeWriteChannel();
        // Asked before it serves, the bus would start another keyring of its own, locked.
        const bool serving = waitUntil(
            [] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                    QStringLiteral("org.freedesktop.secrets"));
            },
            10000);
        if (!serving)
            std::fprintf(stderr, "%s: the private keyring never served the Secret Service\n", who);
        return serving;
    }

private:
    QTemporaryDir m_folder;
    QProcess m_bus;
    QProcess m_keyring;
};

} // namespace kov::bench
