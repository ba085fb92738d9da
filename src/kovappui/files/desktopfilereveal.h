#pragma once

#include "files/filereveal.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace kov {

// Asks the freedesktop file manager (org.freedesktop.FileManager1.ShowItems on the session bus); when no file
// manager answers, or there is no session bus, opens the file's folder instead. Never opens or runs the file.
class DesktopFileReveal : public FileReveal
{
    Q_OBJECT

public:
    using OpenURL = std::function<bool(const QUrl &)>;

    // `service` is the bus name asked; `openURL` opens a folder (QDesktopServices::openUrl when not given) and
    // answers whether it did.
    explicit DesktopFileReveal(QString service = QStringLiteral("org.freedesktop.FileManager1"), OpenURL openURL = {});

    void showInFolder(const QString &path) override;

    // The folder of `path`, as the fallback opens it.
    static QUrl folderOf(const QString &path);

private:
    void openFolder(const QString &path);

    QString m_service;
    OpenURL m_openURL;
};

} // namespace kov
