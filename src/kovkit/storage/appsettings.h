#pragma once

// The application's own settings (QSettings(): ~/.config/Kovs/Kovs.conf, which holds the installation id and
// the last sign-in's hint), in a file only its user reads: 0600 in a 0700 folder, as the cache and the
// downloads are kept.

#include <QSettings>
#include <QString>

#include <memory>

namespace kov {

// The application's settings, their file made private first.
std::unique_ptr<QSettings> appSettings();

// Makes the settings file at `path` private: its folder 0700, and the file 0600, made empty when there is
// none. QSettings writes the file anew through a save file that keeps the mode of the file it replaces, so
// the mode holds from the first write on; what an existing file holds stays. False when the folder or the
// file could not be made private (they are then as they were).
bool makeSettingsFilePrivate(const QString &path);

} // namespace kov
