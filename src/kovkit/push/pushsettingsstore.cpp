#include "push/pushsettingsstore.h"

#include "storage/appsettings.h"

#include <QMutexLocker>

namespace kov {

SettingsPushSettings::SettingsPushSettings(std::unique_ptr<QSettings> settings, QString key)
    : m_settings(settings ? std::move(settings) : appSettings())
    , m_key(std::move(key))
{}

bool SettingsPushSettings::isEnabled() const
{
    QMutexLocker locker(&m_lock);
    const QVariant stored = m_settings->value(m_key);
    // A settings file gives text back ("true"); QVariant would read any other non-empty text as true.
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    return stored.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void SettingsPushSettings::setEnabled(bool enabled)
{
    QMutexLocker locker(&m_lock);
    m_settings->setValue(m_key, enabled);
}

InMemoryPushSettings::InMemoryPushSettings(bool enabled)
    : m_value(enabled)
{}

bool InMemoryPushSettings::isEnabled() const
{
    QMutexLocker locker(&m_lock);
    return m_value;
}

void InMemoryPushSettings::setEnabled(bool enabled)
{
    QMutexLocker locker(&m_lock);
    m_value = enabled;
}

} // namespace kov
