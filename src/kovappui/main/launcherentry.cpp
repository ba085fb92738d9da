#include "launcherentry.h"

#include <QDBusConnection>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace kov {

LauncherEntry::LauncherEntry(QObject *parent)
    : LauncherEntry(&LauncherEntry::sendOverSessionBus, parent)
{}

LauncherEntry::LauncherEntry(Send send, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
{}

LauncherEntry::~LauncherEntry()
{
    if (m_sent.value_or(0) > 0)
        m_send(appUri(), properties(0));
}

QString LauncherEntry::appUri()
{
    return u"application://kovs.desktop"_s;
}

QVariantMap LauncherEntry::properties(int count)
{
    const int shown = qMax(count, 0);
    return {{u"count"_s, qint64(shown)}, {u"count-visible"_s, shown > 0}};
}

void LauncherEntry::setCount(int count)
{
    const int shown = qMax(count, 0);
    if (m_sent == shown)
        return;
    m_sent = shown;
    m_send(appUri(), properties(shown));
}

void LauncherEntry::sendOverSessionBus(const QString &appUri, const QVariantMap &properties)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(u"/com/canonical/unity/launcherentry/%1"_s.arg(qHash(appUri)),
                                                     u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s);
    signal << appUri << properties;
    bus.send(signal);
}

} // namespace kov

#include "moc_launcherentry.cpp"
