#pragma once

// The preview and download of one file, for its preview panel: the service's text preview made safe to
// show, a warning for spreadsheet formulas, and the file's bytes written to the download folder only when
// they are no larger than the record says and match its checksum; the bytes go to disk as they arrive.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/files.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class FilesAPI;
class TempFileStore;
struct Failure;

class FilePreviewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileId READ fileId CONSTANT FINAL)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString displayName READ displayName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString mediaType READ mediaType NOTIFY mediaTypeChanged FINAL)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY mediaTypeChanged FINAL)
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)
    Q_PROPERTY(bool truncated READ truncated NOTIFY truncatedChanged FINAL)
    Q_PROPERTY(bool formulaWarning READ formulaWarning NOTIFY formulaWarningChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString downloadedPath READ downloadedPath NOTIFY downloadedChanged FINAL)
    Q_PROPERTY(bool isVerified READ isVerified NOTIFY downloadedChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<FilesAPI> api;
        // The app's folder of downloaded files, shared with the app model.
        std::shared_ptr<TempFileStore> temp;
    };

    // A download larger than its record's byte size by more than this is refused.
    static constexpr qint64 sizeMargin = 64 * 1024;

    static QString formulaWarningText();
    static QString truncatedText();
    // Shown beside a download whose record carries no checksum.
    static QString unverifiedText();
    static QString couldNotSaveText();

    // Makes no request.
    FilePreviewModel(AccountContext context, Services services, QString fileId, QString name, QString mediaType,
                     QObject *parent = nullptr);
    ~FilePreviewModel() override;

    QString fileId() const { return m_fileId; }
    QString name() const { return m_name; }
    // The name as the panel shows it: controls and direction marks removed.
    QString displayName() const;
    QString mediaType() const { return m_mediaType; }
    // One of the five known types: the downloaded file may be opened or saved; any other is only shown in its
    // folder.
    bool canOpen() const;
    std::optional<File> file() const { return m_file; }
    QString text() const { return m_text; }
    bool truncated() const { return m_truncated; }
    bool formulaWarning() const { return m_formulaWarning; }
    bool isLoading() const { return m_isLoading; }
    bool isDownloading() const { return m_isDownloading; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    // Where the last accepted download was written; empty before.
    QString downloadedPath() const { return m_downloadedPath; }
    // The last accepted download matched a checksum; false when its record had none.
    bool isVerified() const { return m_isVerified; }

    void load();
    QCoro::Task<> awaitLoad();
    // The path of the accepted local copy (the earlier one while it still exists), or nothing; the reason is
    // in errorMessage.
    void download();
    QCoro::Task<std::optional<QString>> awaitDownload();

    // The name a downloaded file gets: a safe name whose extension, for the five known types, is the one the
    // media type suggests.
    static QString localFileName(const QString &name, const QString &mediaType);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void nameChanged();
    void mediaTypeChanged();
    void fileChanged();
    void textChanged();
    void truncatedChanged();
    void formulaWarningChanged();
    void isLoadingChanged();
    void isDownloadingChanged();
    void errorMessageChanged();
    void downloadedChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<std::optional<QString>> doDownload(CancelToken cancel);
    void handle(const Failure &failure);
    void setIsLoading(bool loading);
    void setIsDownloading(bool downloading);
    void setErrorMessage(const QString &message);

    AccountContext m_account;
    Services m_services;
    QString m_fileId;
    QString m_name;
    QString m_mediaType;
    std::optional<File> m_file;
    QString m_text;
    bool m_truncated = false;
    bool m_formulaWarning = false;
    bool m_isLoading = false;
    bool m_isDownloading = false;
    QString m_errorMessage;
    QString m_downloadedPath;
    bool m_isVerified = false;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
