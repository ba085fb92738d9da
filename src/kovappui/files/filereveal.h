#pragma once

// "Show in Folder": the desktop's file manager opens the folder of a file with the file selected. Behind a
// small interface, so screens and tests never reach the desktop themselves.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace kov {

class FileReveal : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Shows `path` in its folder. Returns at once; the desktop does the rest, and failed() tells when it
    // could not.
    virtual void showInFolder(const QString &path) = 0;

Q_SIGNALS:
    // Neither the file manager nor the file's folder opened.
    void failed(const QString &path);
};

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
