#pragma once

// The preview and download of one file, for its preview panel.

#include "account/sessionwatch.h"
#include "core/taskscope.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class FilesAPI;
class TempFileStore;

class FilePreviewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileId READ fileId CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString mediaType READ mediaType NOTIFY mediaTypeChanged)

public:
    struct Services
    {
        std::shared_ptr<FilesAPI> api;
        // The app's folder of downloaded files, shared with the app model.
        std::shared_ptr<TempFileStore> temp;
        // The account session's watch, through which every service call goes; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
    };

    // Makes no request.
    FilePreviewModel(Services services, QString fileId, QString name, QString mediaType, QObject *parent = nullptr);
    ~FilePreviewModel() override;

    QString fileId() const { return m_fileId; }
    QString name() const { return m_name; }
    QString mediaType() const { return m_mediaType; }

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void nameChanged();
    void mediaTypeChanged();

private:
    Services m_services;
    QString m_fileId;
    QString m_name;
    QString m_mediaType;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
