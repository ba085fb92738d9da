#pragma once

// The attachments of the message being written in one conversation, each uploaded to the service on its
// own as soon as it is added, and what the composer needs to know of them before it may send.

#include "account/sessionwatch.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "networking/operationid.h"
#include "records/files.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kov {

class FilesAPI;

enum class UploadPhase { preparing, uploading, processing, ready, failed };

// One attachment of the composer.
struct Attachment
{
    QString id; // local: "attachment-1", "attachment-2", …
    QString fileName;
    QString mediaType;
    qint64 byteSize = 0;
    UploadPhase phase = UploadPhase::preparing;
    std::optional<QString> fileId; // once the upload is finalised
    std::optional<qint64> version;

    bool isReady() const { return phase == UploadPhase::ready; }
    // Whatever the phase: nothing until the service has named the file and its version.
    std::optional<FileRef> ref() const;

    friend bool operator==(const Attachment &, const Attachment &) = default;
};

class UploadManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool allReady READ allReady NOTIFY itemsChanged)
    Q_PROPERTY(bool hasFailed READ hasFailed NOTIFY itemsChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY itemsChanged)

public:
    struct Services
    {
        std::shared_ptr<FilesAPI> api;
        MakeOperationId makeOperationId = &OperationID::make;
        Sleep sleep = realSleep();
        std::chrono::milliseconds pollInterval = std::chrono::seconds(1); // the wait before each processing poll
        int maxPolls = 120;                                               // of one processing wait
        Now now = systemNow;
        // The account session's watch, through which every service call goes; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
    };

    explicit UploadManager(Services services, QObject *parent = nullptr);
    ~UploadManager() override;

    // Every attachment is ready; true when there is none.
    bool allReady() const;
    bool hasFailed() const;
    // Some attachment is still preparing, uploading or processing.
    bool isBusy() const;
    // The references of the ready attachments that have one, in item order.
    QList<FileRef> readyRefs() const;

    // Cancels every upload and drops every attachment.
    void clear();

Q_SIGNALS:
    void itemsChanged();

private:
    Services m_services;
    QList<Attachment> m_items; // in the order they were added

    // Last: destroyed first, so no task of this manager outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
