#pragma once

// The words and rules of the file screens: the Files panel (list, storage gauge, notice, paging, delete), a
// file's detail panel, its preview panel (download, Show in Folder, Save a Copy) and the per-Kov files panel.
// The models do the work; these objects only say what is shown and pass each action on.

#include "records/files.h"

#include <QObject>
#include <QString>

namespace kov {

namespace FileTexts {
// The row's second line: type, size, then "Created by a Kov", "Processing", "Failed" where they apply.
QString rowDetail(const File &file);
QString deleteTitle();                      // "Delete this file?"
QString deleteMessage(const QString &name); // "<name> is removed from your account and …"
QString deleteButton(const QString &name);  // "Delete <name>"
} // namespace FileTexts

// Keeps a model a screen made alive until its running operation ends, so that a download or a save started
// from the panel finishes even when the panel closes.
template <class Model>
inline void releaseWhenIdle(Model *model, bool busy, void (Model::*busyChanged)())
{
    if (!model)
        return;
    if (!busy) {
        delete model;
        return;
    }
    QObject::connect(model, busyChanged, model, &QObject::deleteLater);
}

} // namespace kov
