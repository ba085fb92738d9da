#pragma once

// "Show in Folder": the desktop's file manager opens the folder of a file with the file selected. Behind a
// small interface, so screens and tests never reach the desktop themselves.

#include <QObject>
#include <QString>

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

} // namespace kov
