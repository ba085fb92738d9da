#pragma once

// The attachments of the message being written in one conversation, each uploaded to the service on its
// own as soon as it is added (checksum, an upload intent under an operation id, the bytes, finalising, then
// waiting while the service reads the file), and what the composer needs to know of them before it may send.

#include "account/accountcontext.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "files/uploadfailure.h"
#include "records/files.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace kov {

class FilesAPI;
struct Failure;

// preparing: reading and the checksum; uploading: the intent, the bytes and finalising; processing: the
// service's text extraction of the finalised file.
enum class UploadPhase { preparing, uploading, processing, ready, failed };

// One attachment of the composer.
struct Attachment
{
    QString id; // local: "attachment-1", "attachment-2", …
    QString fileName;
    QString mediaType;   // empty for a file refused before its type was known
    qint64 byteSize = 0; // 0 for a file refused before its bytes were counted
    UploadPhase phase = UploadPhase::preparing;
    std::optional<UploadFailure> failure; // only while failed
    std::optional<QString> fileId;        // once the upload is finalised
    std::optional<qint64> version;
    QString operationId;           // the idempotency key of the upload intent; replaced once that intent is gone
    std::optional<QString> sha256; // lower-case hex, once computed
    std::optional<QDateTime> intentExpiresAt;

    bool isReady() const { return phase == UploadPhase::ready; }
    // "Preparing", "Uploading", "Processing", "Ready", or the failure's sentence.
    QString statusText() const;
    // Whatever the phase: nothing until the service has named the file and its version.
    std::optional<FileRef> ref() const;

    friend bool operator==(const Attachment &, const Attachment &) = default;
};

class UploadManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY itemsChanged FINAL)
    Q_PROPERTY(bool allReady READ allReady NOTIFY itemsChanged FINAL)
    Q_PROPERTY(bool hasFailed READ hasFailed NOTIFY itemsChanged FINAL)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY itemsChanged FINAL)
    Q_PROPERTY(int remainingSlots READ remainingSlots NOTIFY itemsChanged FINAL)
    Q_PROPERTY(QString blockReason READ blockReasonText NOTIFY itemsChanged FINAL)
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<FilesAPI> api;
        std::chrono::milliseconds pollInterval = std::chrono::seconds(1); // the wait before each processing poll
        int maxPolls = 120;                                               // of one processing wait
    };

    // The context's clock times upload intents out; its watch sees every service call (an unauthorized answer
    // ends the session there).
    UploadManager(AccountContext context, Services services, QObject *parent = nullptr);
    ~UploadManager() override; // cancels every upload

    // In the order they were added.
    const QList<Attachment> &items() const { return m_items; }
    // The slot-limit sentence after a file was refused for want of a slot; nothing otherwise.
    std::optional<QString> notice() const { return m_notice; }
    QString noticeText() const { return m_notice.value_or(QString()); }

    bool isEmpty() const { return m_items.isEmpty(); }
    // Every attachment is ready; true when there is none.
    bool allReady() const;
    bool hasFailed() const;
    // Some attachment is still preparing, uploading or processing.
    bool isBusy() const;
    // The references of the ready attachments that have one, in item order.
    QList<FileRef> readyRefs() const;
    // Failed attachments take no slot.
    int remainingSlots() const;
    // Why the message cannot be sent yet, a failure first; nothing when nothing stands in the way.
    std::optional<QString> blockReason() const;
    QString blockReasonText() const { return blockReason().value_or(QString()); }

    // Picked or dropped files, read off the GUI thread one at a time in the order given. A file that is too
    // large or cannot be read is added as failed at once, whatever the free slots.
    Q_INVOKABLE void add(const QList<QUrl> &urls);
    // The id of the new attachment, failed when its type is not supported or it is too large; nothing when no
    // slot was free (the notice says so).
    std::optional<QString> add(const QByteArray &data, const QString &fileName);
    // Nothing is sent to the service: a file already uploaded stays in the account's files.
    Q_INVOKABLE void remove(const QString &id);
    // Starts a failed, retryable attachment again: an unreadable file is read again, a finalised one only
    // waits for processing again, anything else repeats the upload with the bytes it kept.
    Q_INVOKABLE void retry(const QString &id);
    // Cancels every upload and drops every attachment; ids go on counting.
    Q_INVOKABLE void clear();
    // A file record from a live event or a poll settles the attachment of that file.
    void apply(const File &file);

Q_SIGNALS:
    void itemsChanged();
    void noticeChanged();

private:
    struct Upload
    {
        quint64 generation = 0;
        std::unique_ptr<TaskScope::Slot> task;
    };

    const Attachment *find(const QString &id) const;
    // Applies `change` to the first attachment with the id, if any, and tells the screens when it changed.
    template <class Change>
    void update(const QString &id, Change change);
    void setNotice(std::optional<QString> notice);
    QString addFailed(const QString &fileName, const QString &mediaType, qint64 byteSize, UploadFailure failure);
    QString nextId();

    // A file record the service answered: applied here, and handed to the account's workspace events.
    void settle(const File &file);
    void start(const QString &id);
    void finishTask(const QString &id, quint64 generation);
    bool isUploading(const QString &id) const;

    QCoro::Task<> readPending(CancelToken cancel);
    QCoro::Task<> run(QString id, CancelToken cancel);
    // May end with CancelledError.
    QCoro::Task<> track(QString id, CancelToken cancel);
    void markTimeout(const QString &id);
    // `started`: the service had made the upload intent, so a refusal may mean it expired since.
    QCoro::Task<> fail(QString id, Failure failure, CancelToken cancel, bool started = true);
    QCoro::Task<QString> storageFullSentence(CancelToken cancel);

    AccountContext m_context;
    Services m_services;
    QList<Attachment> m_items;
    std::optional<QString> m_notice;
    QHash<QString, QByteArray> m_payloads; // kept until removal, so a retry never reads the disk again
    QHash<QString, QString> m_unreadable;  // the local path of each file that could not be read, for a retry
    QList<QUrl> m_pendingReads;
    bool m_reading = false;
    quint64 m_generation = 0;
    quint64 m_localCounter = 0;

    // Last: destroyed first, so no task of this manager outlives what it touches.
    std::map<QString, Upload> m_uploads;
    TaskScope m_tasks;
};

} // namespace kov
