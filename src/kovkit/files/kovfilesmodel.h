#pragma once

// Which of the account's files one Kov may read.

#include "account/sessionwatch.h"
#include "core/taskscope.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class FilesAPI;

class KovFilesModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString kovId READ kovId CONSTANT)

public:
    struct Services
    {
        std::shared_ptr<FilesAPI> api;
        // The account session's watch, through which every service call goes; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
    };

    KovFilesModel(Services services, QString kovId, QObject *parent = nullptr);
    ~KovFilesModel() override;

    QString kovId() const { return m_kovId; }

    // Cancels every running task; the model stays usable.
    void stop();

private:
    Services m_services;
    QString m_kovId;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
