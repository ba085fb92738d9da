#pragma once

// Files for one signed-in account: the account's file library, and the models a files screen asks for (a
// Kov's granted files, a file's preview).

#include "account/accountcontext.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class FilePreviewModel;
class FilesAPI;
class FilesModel;
class KovFilesModel;
class TempFileStore;
struct Kov;

class FilesFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("files/filesmodel.h")
    Q_PROPERTY(kov::FilesModel *library READ library CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<FilesAPI> api;
        std::shared_ptr<TempFileStore> temp; // where previews are downloaded
    };

    FilesFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~FilesFeature() override;

    // The account's files.
    FilesModel *library() const { return m_library; }

    // New models for one screen; the caller owns each.
    KovFilesModel *makeKovFiles(const Kov &kov);
    FilePreviewModel *makePreview(const QString &fileId, const QString &name, const QString &mediaType);

    // The account ended: the feature's models stop.
    void stop();

private:
    AccountContext m_context;
    Services m_services;
    FilesModel *m_library = nullptr;
};

} // namespace kov
