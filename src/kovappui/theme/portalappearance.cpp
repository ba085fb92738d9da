#include "portalappearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaType>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString appearanceNamespace = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;
constexpr int readTimeoutMs = 500;

} // namespace

std::optional<Appearance> appearanceFromColorScheme(const QVariant &value)
{
    QVariant inner = value;
    // Read() answers with a variant inside a variant; SettingChanged with one. Bounded in case of a hostile peer.
    for (int depth = 0; depth < 4 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = qvariant_cast<QDBusVariant>(inner).variant();

    qint64 scheme = -1;
    switch (inner.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong: scheme = inner.toLongLong(); break;
    default: return std::nullopt;
    }
    if (scheme == 1)
        return Appearance::dark;
    if (scheme == 2)
        return Appearance::light;
    return std::nullopt;
}

PortalAppearance::PortalAppearance(QObject *parent)
    : QObject(parent)
{}

void PortalAppearance::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // QtDBus matches the slot's parameter types by name, and QDBusVariant has none until it is registered.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                SLOT(handleSettingChanged(QString, QString, QDBusVariant)));

    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, u"Read"_s);
    read << appearanceNamespace << colorSchemeKey;
    const QDBusMessage reply = bus.call(read, QDBus::Block, readTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        apply(appearanceFromColorScheme(reply.arguments().constFirst()));
}

void PortalAppearance::handleSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    if (nameSpace != appearanceNamespace || key != colorSchemeKey)
        return;
    apply(appearanceFromColorScheme(QVariant::fromValue(value)));
}

void PortalAppearance::apply(std::optional<Appearance> appearance)
{
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    Q_EMIT appearanceChanged();
}

} // namespace kov

#include "moc_portalappearance.cpp"
