#include "push/installationidstore.h"

#include "storage/appsettings.h"

#include <QMutexLocker>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kov {

QString InstallationIDStore::makeId()
{
    return u"inst_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

SettingsInstallationIDStore::SettingsInstallationIDStore(std::unique_ptr<QSettings> settings, QString key,
                                                         std::function<QString()> make)
    : m_settings(settings ? std::move(settings) : appSettings())
    , m_key(std::move(key))
    , m_make(make ? std::move(make) : &InstallationIDStore::makeId)
{}

std::optional<QString> SettingsInstallationIDStore::installationId() const
{
    QMutexLocker locker(&m_lock);
    const QVariant stored = m_settings->value(m_key);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();
    const QString made = m_make();
    m_settings->setValue(m_key, made);
    return made;
}

InMemoryInstallationIDStore::InMemoryInstallationIDStore(QString id)
    : m_id(std::move(id))
{}

} // namespace kov
