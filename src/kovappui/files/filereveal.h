#pragma once

// "Show in Folder": the desktop's file manager opens the folder of a file with the file selected. Behind a
// small interface, so screens and tests never reach the desktop themselves.

#include <QString>
#include <QUrl>

#include <functional>

namespace kov {

class FileReveal
{
public:
    virtual ~FileReveal() = default;
    // Shows `path` in its folder. Returns at once; the desktop does the rest.
    virtual void showInFolder(const QString &path) = 0;
};

// Asks the freedesktop file manager (org.freedesktop.FileManager1.ShowItems on the session bus); when no file
// manager answers, or there is no session bus, opens the file's folder instead. Never opens or runs the file.
class DesktopFileReveal : public FileReveal
{
public:
    using OpenURL = std::function<bool(const QUrl &)>;

    // `service` is the bus name asked; `openURL` opens a folder (QDesktopServices::openUrl when not given).
    explicit DesktopFileReveal(QString service = QStringLiteral("org.freedesktop.FileManager1"), OpenURL openURL = {});

    void showInFolder(const QString &path) override;

    // The folder of `path`, as the fallback opens it.
    static QUrl folderOf(const QString &path);

private:
    QString m_service;
    OpenURL m_openURL;
};

} // namespace kov
