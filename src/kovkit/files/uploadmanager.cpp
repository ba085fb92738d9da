#include "files/uploadmanager.h"

#include "core/limits.h"
#include "core/logging.h"
#include "core/plural.h"
#include "files/filetypes.h"
#include "networking/api/filesapi.h"
#include "networking/outcome.h"
#include "networking/workspaceevents.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString unreadableSentence()
{
    return QCoreApplication::translate("UploadManager",
                                       "This file could not be read. Check that it still exists and you can open it.");
}

QString slotLimitSentence()
{
    return plural("UploadManager",
                  QT_TRANSLATE_N_NOOP("UploadManager", "You can attach at most %n files to one message."),
                  Limits::maxAttachments);
}

// The bytes of a picked file, or why there are none. Runs off the GUI thread.
struct ReadResult
{
    QByteArray bytes;
    std::optional<UploadFailure> failure;
};

ReadResult readFile(const QString &path)
{
    const UploadFailure unreadable{UploadFailureKind::unreadable, unreadableSentence()};
    if (path.isEmpty())
        return {{}, unreadable};
    // The size is asked first, so a file far too large is never read at all.
    const QFileInfo info(path);
    if (info.exists() && info.isFile() && info.size() > Limits::maxFileBytes)
        return {{}, UploadFailure::tooLargePrecheck()};
    if (info.isDir())
        return {{}, unreadable};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, unreadable};
    // One byte past the limit tells a file that grew since it was measured, or one whose size was not known.
    QByteArray bytes = file.read(Limits::maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {{}, unreadable};
    if (bytes.size() > Limits::maxFileBytes)
        return {{}, UploadFailure::tooLargePrecheck()};
    return {std::move(bytes), std::nullopt};
}

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

QString Attachment::statusText() const
{
    switch (phase) {
    case UploadPhase::preparing: return QCoreApplication::translate("Attachment", "Preparing");
    case UploadPhase::uploading: return QCoreApplication::translate("Attachment", "Uploading");
    case UploadPhase::processing: return QCoreApplication::translate("Attachment", "Processing");
    case UploadPhase::ready: return QCoreApplication::translate("Attachment", "Ready");
    case UploadPhase::failed: return failure ? failure->message : QCoreApplication::translate("Attachment", "Failed");
    }
    return {};
}

std::optional<FileRef> Attachment::ref() const
{
    if (!fileId || !version)
        return std::nullopt;
    return FileRef{*fileId, fileName, mediaType, byteSize, *version};
}

UploadManager::UploadManager(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    if (!m_context.makeOperationId)
        m_context.makeOperationId = &OperationID::make;
    if (!m_context.sleep)
        m_context.sleep = realSleep();
    if (!m_context.now)
        m_context.now = systemNow;
}

UploadManager::~UploadManager() = default;

bool UploadManager::allReady() const
{
    return std::all_of(m_items.cbegin(), m_items.cend(), [](const Attachment &item) { return item.isReady(); });
}

bool UploadManager::hasFailed() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [](const Attachment &item) { return item.phase == UploadPhase::failed; });
}

bool UploadManager::isBusy() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const Attachment &item) {
        return item.phase == UploadPhase::preparing || item.phase == UploadPhase::uploading ||
               item.phase == UploadPhase::processing;
    });
}

QList<FileRef> UploadManager::readyRefs() const
{
    QList<FileRef> refs;
    for (const Attachment &item : m_items)
        if (item.isReady())
            if (const std::optional<FileRef> ref = item.ref())
                refs.append(*ref);
    return refs;
}

int UploadManager::remainingSlots() const
{
    const auto active = std::count_if(m_items.cbegin(), m_items.cend(),
                                      [](const Attachment &item) { return item.phase != UploadPhase::failed; });
    return static_cast<int>(std::max<qint64>(0, Limits::maxAttachments - active));
}

std::optional<QString> UploadManager::blockReason() const
{
    if (hasFailed())
        return QCoreApplication::translate("UploadManager", "Remove the failed attachment to send.");
    if (isBusy())
        return QCoreApplication::translate("UploadManager", "Waiting for attachments to finish.");
    return std::nullopt;
}

// ---- adding -------------------------------------------------------------------------------------------

void UploadManager::add(const QList<QUrl> &urls)
{
    m_pendingReads.append(urls);
    if (m_reading || m_pendingReads.isEmpty())
        return;
    m_reading = true;
    m_tasks.spawn(readPending(m_tasks.token()));
}

QCoro::Task<> UploadManager::readPending(CancelToken cancel)
{
    while (!m_pendingReads.isEmpty()) {
        const QUrl url = m_pendingReads.takeFirst();
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        const QString name = url.fileName();
        const ReadResult read = co_await QtConcurrent::run(&readFile, path);
        if (cancel.isCancelled())
            co_return; // the manager may be gone
        if (!read.failure) {
            add(read.bytes, name);
            continue;
        }
        const QString id = addFailed(name, QString(), 0, *read.failure);
        if (read.failure->kind == UploadFailureKind::unreadable && !path.isEmpty())
            m_unreadable.insert(id, path);
    }
    m_reading = false;
}

std::optional<QString> UploadManager::add(const QByteArray &data, const QString &fileName)
{
    setNotice(std::nullopt);
    // A file refused by its checks is failed and takes no slot, so it is added whatever the slots.
    const std::optional<QString> mediaType = FileTypes::mediaType(fileName);
    if (!mediaType)
        return addFailed(fileName, QString(), 0, UploadFailure::unsupportedTypePrecheck());
    if (data.size() > Limits::maxFileBytes)
        return addFailed(fileName, *mediaType, data.size(), UploadFailure::tooLargePrecheck());
    if (remainingSlots() < 1) {
        setNotice(slotLimitSentence());
        return std::nullopt;
    }

    Attachment item;
    item.id = nextId();
    item.fileName = fileName;
    item.mediaType = *mediaType;
    item.byteSize = data.size();
    item.phase = UploadPhase::preparing;
    item.operationId = m_context.makeOperationId();
    m_items.append(item);
    m_payloads.insert(item.id, data);
    Q_EMIT itemsChanged();
    start(item.id);
    return item.id;
}

QString UploadManager::addFailed(const QString &fileName, const QString &mediaType, qint64 byteSize,
                                 UploadFailure failure)
{
    Attachment item;
    item.id = nextId();
    item.fileName = fileName;
    item.mediaType = mediaType;
    item.byteSize = byteSize;
    item.phase = UploadPhase::failed;
    item.failure = std::move(failure);
    item.operationId = m_context.makeOperationId();
    m_items.append(item);
    Q_EMIT itemsChanged();
    return item.id;
}

QString UploadManager::nextId()
{
    return u"attachment-"_s + QString::number(++m_localCounter);
}

// ---- removing, retrying --------------------------------------------------------------------------------

void UploadManager::remove(const QString &id)
{
    m_uploads.erase(id); // cancels its task
    m_payloads.remove(id);
    m_unreadable.remove(id);
    if (m_items.removeIf([&id](const Attachment &item) { return item.id == id; }) > 0)
        Q_EMIT itemsChanged();
    setNotice(std::nullopt);
}

void UploadManager::clear()
{
    m_uploads.clear();
    m_payloads.clear();
    m_unreadable.clear();
    if (!m_items.isEmpty()) {
        m_items.clear();
        Q_EMIT itemsChanged();
    }
    setNotice(std::nullopt);
}

void UploadManager::retry(const QString &id)
{
    const Attachment *item = find(id);
    if (!item || item->phase != UploadPhase::failed || !item->failure || !item->failure->isRetryable())
        return;
    if (!m_payloads.contains(id) && !item->fileId && !m_unreadable.contains(id))
        return;
    // A retried attachment takes a slot again, and the limit holds for it as for a new one.
    if (remainingSlots() < 1) {
        setNotice(slotLimitSentence());
        return;
    }
    update(id, [](Attachment &changed) {
        changed.failure.reset();
        changed.phase = changed.fileId ? UploadPhase::processing : UploadPhase::preparing;
    });
    start(id);
}

// ---- live file records ---------------------------------------------------------------------------------

void UploadManager::apply(const File &file)
{
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [&file](const Attachment &item) { return item.fileId == file.id; });
    if (found == m_items.cend())
        return;
    // A failure is final, except a processing time-out, which a later report of the file can still overturn.
    if (found->phase == UploadPhase::failed && (!found->failure || found->failure->kind != UploadFailureKind::timeout))
        return;
    const QString id = found->id;
    const UploadPhase before = found->phase;
    update(id, [&file](Attachment &item) {
        item.version = file.version;
        if (file.isReady()) {
            item.phase = UploadPhase::ready;
            item.failure.reset();
        } else if (file.isFailed()) {
            item.phase = UploadPhase::failed;
            item.failure = UploadFailure::extraction(file.extractionError, file.extractionStatus);
        } else if (file.status == FileStatus::deleted) {
            item.phase = UploadPhase::failed;
            item.failure = UploadFailure{
                UploadFailureKind::expired,
                QCoreApplication::translate("UploadManager", "This file was deleted. Remove it and attach it again.")};
        } else {
            item.phase = UploadPhase::processing;
            item.failure.reset();
        }
    });
    // Back to processing with nothing waiting for it (it was ready, or had timed out): wait again, or the
    // attachment would stay busy and block sending for good.
    const Attachment *now = find(id);
    if (now && now->phase == UploadPhase::processing && before != UploadPhase::processing && !isUploading(id))
        start(id);
}

void UploadManager::settle(const File &file)
{
    apply(file);
    // The account's file list follows the upload by the service's answers, whether or not a live event
    // reports the file too.
    if (m_context.events)
        Q_EMIT m_context.events->fileUpdated(file);
}

// ---- the upload run ------------------------------------------------------------------------------------

void UploadManager::start(const QString &id)
{
    const quint64 generation = ++m_generation;
    // The entry comes first: a run may reach its first suspension, or its end, before start() returns, and
    // apply() must see it running meanwhile. A newer start replaces, and cancels, the running one.
    m_uploads.erase(id);
    m_uploads[id].generation = generation;
    auto task = std::make_unique<TaskScope::Slot>(m_tasks);
    // The manager's scope cancels the run when the manager goes: the token is the only guard.
    task->start([this, id, generation](CancelToken cancel) -> QCoro::Task<> {
        co_await run(id, cancel);
        if (!cancel.isCancelled())
            finishTask(id, generation);
    });
    // Gone when the run has ended already; then the handle goes too.
    const auto found = m_uploads.find(id);
    if (found != m_uploads.end() && found->second.generation == generation)
        found->second.task = std::move(task);
}

void UploadManager::finishTask(const QString &id, quint64 generation)
{
    // A run replaced by a newer start never removes its successor's entry.
    const auto found = m_uploads.find(id);
    if (found != m_uploads.end() && found->second.generation == generation)
        m_uploads.erase(found);
}

bool UploadManager::isUploading(const QString &id) const
{
    return m_uploads.contains(id);
}

// After every co_await the run first checks its token: a cancelled run may outlive the manager.
QCoro::Task<> UploadManager::run(QString id, CancelToken cancel)
{
    const Attachment *found = find(id);
    if (!found)
        co_return;
    if (found->fileId) {
        if (found->phase == UploadPhase::processing)
            co_await track(id, cancel);
        co_return;
    }

    if (!m_payloads.contains(id)) {
        const QString path = m_unreadable.value(id);
        if (path.isEmpty())
            co_return;
        const ReadResult read = co_await QtConcurrent::run(&readFile, path);
        if (cancel.isCancelled())
            co_return;
        if (read.failure) {
            update(id, [&read](Attachment &item) {
                item.phase = UploadPhase::failed;
                item.failure = read.failure;
            });
            co_return;
        }
        m_unreadable.remove(id);
        const std::optional<QString> mediaType = FileTypes::mediaType(find(id) ? find(id)->fileName : QString());
        if (!mediaType) {
            update(id, [](Attachment &item) {
                item.phase = UploadPhase::failed;
                item.failure = UploadFailure::unsupportedTypePrecheck();
            });
            co_return;
        }
        m_payloads.insert(id, read.bytes);
        update(id, [&](Attachment &item) {
            item.mediaType = *mediaType;
            item.byteSize = read.bytes.size();
        });
    }

    const Attachment first = *find(id);
    const QByteArray bytes = m_payloads.value(id);
    QString sha256 = first.sha256.value_or(QString());
    if (!first.sha256) {
        sha256 = co_await QtConcurrent::run(&sha256Hex, bytes);
        if (cancel.isCancelled())
            co_return;
    }
    update(id, [&sha256](Attachment &item) {
        item.sha256 = sha256;
        item.phase = UploadPhase::uploading;
    });

    if (first.intentExpiresAt && *first.intentExpiresAt <= m_context.now()) {
        const QString operationId = m_context.makeOperationId();
        update(id, [&operationId](Attachment &item) {
            item.operationId = operationId;
            item.intentExpiresAt.reset();
        });
    }
    const QString operationId = find(id) ? find(id)->operationId : first.operationId;

    const std::shared_ptr<SessionWatch> session = m_context.session;
    const std::shared_ptr<FilesAPI> api = m_services.api;
    const Outcome<UploadIntent> intent = co_await session->attempt(
        api->createUpload(operationId, first.fileName, first.mediaType, bytes.size(), sha256, cancel), cancel);
    if (intent.isCancelled())
        co_return;
    if (!intent) {
        // Started only when an earlier attempt made the intent that this one asks for again.
        const Attachment *attempted = find(id);
        co_await fail(id, *intent.failure(), cancel, attempted && attempted->intentExpiresAt.has_value());
        co_return;
    }
    update(id, [&intent](Attachment &item) { item.intentExpiresAt = intent->expiresAt; });

    const Outcome<void> sent =
        co_await session->attempt(api->uploadContent(intent->id, first.mediaType, bytes, cancel), cancel);
    if (sent.isCancelled())
        co_return;
    if (!sent) {
        co_await fail(id, *sent.failure(), cancel);
        co_return;
    }

    const Outcome<File> file = co_await session->attempt(api->finalizeUpload(intent->id, cancel), cancel);
    if (file.isCancelled())
        co_return;
    if (!file) {
        co_await fail(id, *file.failure(), cancel);
        co_return;
    }
    update(id, [&file](Attachment &item) { item.fileId = file->id; });
    settle(file.value());

    const Attachment *finalised = find(id);
    if (finalised && finalised->phase == UploadPhase::processing)
        co_await track(id, cancel);
}

QCoro::Task<> UploadManager::track(QString id, CancelToken cancel)
{
    if (m_services.maxPolls < 1) {
        markTimeout(id);
        co_return;
    }
    const std::shared_ptr<SessionWatch> session = m_context.session;
    const std::shared_ptr<FilesAPI> api = m_services.api;
    int polls = 0;
    int networkErrors = 0;
    while (true) {
        const Attachment *item = find(id);
        if (!item || item->phase != UploadPhase::processing || !item->fileId)
            co_return;
        const QString fileId = *item->fileId;

        co_await m_context.sleep(m_services.pollInterval, cancel);
        if (cancel.isCancelled())
            co_return;
        // A live event may have settled it meanwhile: then it is not asked for again.
        item = find(id);
        if (!item || item->phase != UploadPhase::processing)
            co_return;

        const Outcome<File> answer = co_await session->attempt(api->file(fileId, cancel), cancel);
        if (answer.isCancelled())
            co_return;
        if (answer) {
            settle(answer.value());
        } else if (const APIError *error = answer.apiError(); error && error->isNetwork() && ++networkErrors < 6) {
            // Up to five dropped connections are waited out, in a row or not.
        } else {
            co_await fail(id, *answer.failure(), cancel);
            co_return;
        }
        if (++polls >= m_services.maxPolls) {
            markTimeout(id);
            co_return;
        }
    }
}

void UploadManager::markTimeout(const QString &id)
{
    update(id, [](Attachment &item) {
        if (item.phase != UploadPhase::processing)
            return;
        item.phase = UploadPhase::failed;
        item.failure = UploadFailure{
            UploadFailureKind::timeout,
            QCoreApplication::translate("UploadManager",
                                        "Processing is taking too long. Retry to keep waiting, or remove the file.")};
    });
}

QCoro::Task<> UploadManager::fail(QString id, Failure failure, CancelToken cancel, bool started)
{
    if (!failure.api) {
        qCInfo(logFeatures, "An upload failed on this computer: %s", qUtf8Printable(forLog(failure.otherSentence)));
        update(id, [&failure](Attachment &item) {
            item.phase = UploadPhase::failed;
            item.failure = UploadFailure{UploadFailureKind::server, failure.otherSentence};
        });
        co_return;
    }
    const APIError error = *failure.api;
    if (const std::optional<int> status = error.status())
        qCInfo(logFeatures, "An upload failed with status %d", *status);
    else
        qCInfo(logFeatures, "An upload failed: %s", qUtf8Printable(forLog(error.description())));
    // The session is ending (the watch reports it): the attachment stays as it is.
    if (error.isUnauthorized())
        co_return;
    UploadFailure mapped = UploadFailureMapper::map(error);
    // An upload the service refused to start never expired: its own sentence says why it was refused.
    if (!started && mapped.kind == UploadFailureKind::expired)
        mapped = UploadFailure{UploadFailureKind::server, error.userMessage()};
    if (mapped.kind == UploadFailureKind::storageFull) {
        mapped.message = co_await storageFullSentence(cancel);
        if (cancel.isCancelled())
            co_return;
    }
    // The upload intent is gone: a retry must create a new one.
    const std::optional<APIErrorCode> code = error.code();
    if (code == APIErrorCode::notFound ||
        (mapped.kind == UploadFailureKind::expired && code == APIErrorCode::conflict)) {
        const QString operationId = m_context.makeOperationId();
        update(id, [&operationId](Attachment &item) {
            item.operationId = operationId;
            item.intentExpiresAt.reset();
        });
    }
    update(id, [&mapped](Attachment &item) {
        item.phase = UploadPhase::failed;
        item.failure = mapped;
    });
}

QCoro::Task<QString> UploadManager::storageFullSentence(CancelToken cancel)
{
    const std::shared_ptr<SessionWatch> session = m_context.session;
    const Outcome<FileList> page = co_await session->attempt(m_services.api->listFiles(std::nullopt, cancel), cancel);
    if (page && page->usage) {
        const StorageUsage usage = *page->usage;
        co_return QCoreApplication::translate("UploadManager", "Your file storage is full: %1 of %2 used. Delete files "
                                                               "you no longer need in Files, then retry.")
            .arg(ByteFormat::text(usage.bytesUsed), ByteFormat::text(usage.bytesLimit));
    }
    co_return QCoreApplication::translate(
        "UploadManager", "Your file storage is full. Delete files you no longer need in Files, then retry.");
}

// ---- state ---------------------------------------------------------------------------------------------

const Attachment *UploadManager::find(const QString &id) const
{
    const auto found =
        std::find_if(m_items.cbegin(), m_items.cend(), [&id](const Attachment &item) { return item.id == id; });
    return found == m_items.cend() ? nullptr : &*found;
}

template <class Change>
void UploadManager::update(const QString &id, Change change)
{
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [&id](const Attachment &item) { return item.id == id; });
    if (found == m_items.end())
        return;
    Attachment changed = *found;
    change(changed);
    if (changed == *found)
        return;
    *found = std::move(changed);
    Q_EMIT itemsChanged();
}

void UploadManager::setNotice(std::optional<QString> notice)
{
    if (m_notice == notice)
        return;
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}

} // namespace kov

#include "moc_uploadmanager.cpp"
