#include "storage/appsettings.h"

#include "core/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kov {

namespace {

constexpr auto ownerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool makeSettingsFilePrivate(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnlyFolder))
        return false;
    QFile file(path);
    // Made only when missing, so that nothing another instance wrote meanwhile is lost.
    if (!file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile)) {
        file.close();
        return true;
    }
    return file.setPermissions(ownerOnlyFile);
}

std::unique_ptr<QSettings> appSettings()
{
    auto settings = std::make_unique<QSettings>();
    if (!makeSettingsFilePrivate(settings->fileName()))
        qCWarning(logStorage, "The settings file could not be made private to this user");
    return settings;
}

} // namespace kov
