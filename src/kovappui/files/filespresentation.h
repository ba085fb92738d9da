#pragma once

// The words and rules of the file screens: the Files panel (list, storage gauge, notice, paging, delete), a
// file's detail panel, its preview panel (download, Show in Folder, Save a Copy) and the per-Kov files panel.
// The models do the work; these objects only say what is shown and pass each action on.

#include "core/listmodel.h"
#include "files/filepreviewmodel.h"
#include "files/filesmodel.h"
#include "files/kovfilesmodel.h"
#include "records/files.h"
#include "shell/labelvaluelistmodel.h"
#include "theme/theme.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kov {

class FilesFeature;
class FileReveal;
class PanelRouter;

// One file as a row of the Files panel and of the per-Kov files panel.
struct FileRowItem
{
    File file;
    bool selected = false;
    friend bool operator==(const FileRowItem &, const FileRowItem &) = default;
};

class FileRowListModel : public ListModel<FileRowItem>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a file screen.")

public:
    enum Role {
        FileIdRole = Qt::UserRole + 1,
        NameRole,          // the name without controls or direction marks
        DetailRole,        // "CSV · 12 KB · Created by a Kov · Processing"
        DetailIsAlertRole, // the file failed
        SymbolRole,        // the type's symbol
        SelectedRole,      // ticked (per-Kov files)
    };
    Q_ENUM(Role)

    explicit FileRowListModel(QObject *parent = nullptr);

    void setFiles(const QList<File> &files, const QSet<QString> &selected = {});
    std::optional<File> file(const QString &fileId) const;

protected:
    QVariant roleData(const FileRowItem &row, int role) const override;
};

namespace FileTexts {
// The row's second line: type, size, then "Created by a Kov", "Processing", "Failed" where they apply.
QString rowDetail(const File &file);
QString deleteTitle();                      // "Delete this file?"
QString deleteMessage(const QString &name); // "<name> is removed from your account and …"
QString deleteButton(const QString &name);  // "Delete <name>"
} // namespace FileTexts

// The Files panel over the account's files model.
class FilesScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("files/filesmodel.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::FilesModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(kov::FileRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY stateChanged)
    Q_PROPERTY(double gaugeFraction READ gaugeFraction NOTIFY stateChanged)
    Q_PROPERTY(kov::BarStyle::Style gaugeStyle READ gaugeStyle NOTIFY stateChanged)
    Q_PROPERTY(bool isStorageFull READ isStorageFull NOTIFY stateChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged)
    Q_PROPERTY(QString noticeSymbol READ noticeSymbol NOTIFY stateChanged)
    Q_PROPERTY(bool noticeIsAlert READ noticeIsAlert NOTIFY stateChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged)
    Q_PROPERTY(bool showsLoadMore READ showsLoadMore NOTIFY stateChanged)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY stateChanged)
    Q_PROPERTY(QString loadMoreTitle READ loadMoreTitle NOTIFY stateChanged)
    Q_PROPERTY(QString storageHeader READ storageHeader CONSTANT)
    Q_PROPERTY(QString storageLabel READ storageLabel CONSTANT)
    Q_PROPERTY(QString storageFullText READ storageFullText CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT)
    Q_PROPERTY(QString deleteAction READ deleteAction CONSTANT)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)

public:
    explicit FilesScreen(QObject *parent = nullptr);

    // The storage gauge for `used` of `limit` bytes.
    static double gaugeFraction(qint64 used, qint64 limit);
    static BarStyle::Style gaugeStyle(qint64 used, qint64 limit);
    static bool isFull(qint64 used, qint64 limit);
    // The one notice above the list: the error, else the offline note, else nothing.
    struct Notice
    {
        QString text;
        QString symbol;
        bool isAlert = false;
        friend bool operator==(const Notice &, const Notice &) = default;
    };
    static Notice notice(const QString &errorMessage, bool isShowingCache);
    // "No files" only for a list that loaded empty: an error says why there is nothing instead.
    static bool showsEmptyState(bool hasFiles, bool isLoading, bool hasError);
    static QString loadMoreTitle(bool isLoadingMore);

    FilesModel *model() const { return m_model; }
    void setModel(FilesModel *model);
    FileRowListModel *rows() const { return m_rows; }

    bool hasUsage() const;
    double gaugeFraction() const;
    BarStyle::Style gaugeStyle() const;
    bool isStorageFull() const;
    QString noticeText() const { return notice().text; }
    QString noticeSymbol() const { return notice().symbol; }
    bool noticeIsAlert() const { return notice().isAlert; }
    bool showsEmptyState() const;
    bool showsLoadMore() const;
    bool canLoadMore() const;
    QString loadMoreTitle() const;

    static QString storageHeader() { return tr("Storage"); }
    static QString storageLabel() { return tr("Storage used"); }
    static QString storageFullText() { return tr("Storage is full. Delete files to upload more."); }
    static QString emptyTitle() { return tr("No files"); }
    static QString emptyDescription() { return tr("Attach a file in a conversation to add it here."); }
    static QString deleteAction() { return tr("Delete"); }
    static QString deleteTitle() { return FileTexts::deleteTitle(); }
    static QString cancel() { return tr("Cancel"); }
    Q_INVOKABLE QString deleteMessage(const QString &fileId) const;
    Q_INVOKABLE QString deleteButton(const QString &fileId) const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();
    // Deletes the file; failures show as the model's notice.
    Q_INVOKABLE void remove(const QString &fileId);
    // Opens the file's detail panel on top.
    Q_INVOKABLE void openFile(kov::PanelRouter *panels, const QString &fileId) const;

Q_SIGNALS:
    void modelChanged();
    void stateChanged();

private:
    Notice notice() const;
    void refresh();

    QPointer<FilesModel> m_model;
    FileRowListModel *m_rows; // a child
};

// A file's detail panel: the File its panel carried when it was opened.
class FileDetailScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("files/filesmodel.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::PanelRouter *panels READ panels WRITE setPanels NOTIFY fileChanged)
    Q_PROPERTY(kov::FilesModel *files MEMBER m_files NOTIFY filesChanged)
    Q_PROPERTY(kov::LabelValueListModel *rows READ rowList CONSTANT)
    Q_PROPERTY(bool showsTruncated READ showsTruncated NOTIFY fileChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY fileChanged)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY fileChanged)
    Q_PROPERTY(QString name READ name NOTIFY fileChanged)
    Q_PROPERTY(QString detailsHeader READ detailsHeader CONSTANT)
    Q_PROPERTY(QString truncatedText READ truncatedText CONSTANT)
    Q_PROPERTY(QString previewTitle READ previewTitle CONSTANT)
    Q_PROPERTY(QString deleteFileTitle READ deleteFileTitle CONSTANT)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY fileChanged)
    Q_PROPERTY(QString deleteButton READ deleteButton NOTIFY fileChanged)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)

public:
    explicit FileDetailScreen(QObject *parent = nullptr);

    static QList<LabelValueRow> rows(const File &file);
    // The failure sentence of a failed file; empty for any other.
    static QString failureText(const File &file);

    PanelRouter *panels() const;
    // Takes the File of the router's shown panel.
    void setPanels(PanelRouter *panels);
    void setFile(const File &file);
    std::optional<File> file() const { return m_file; }

    LabelValueListModel *rowList() const { return m_rows; }
    bool showsTruncated() const { return m_file && m_file->truncated; }
    QString failureText() const { return m_file ? failureText(*m_file) : QString(); }
    bool canPreview() const { return m_file && m_file->isReady(); }
    QString name() const;
    static QString detailsHeader() { return tr("Details"); }
    static QString truncatedText()
    {
        return tr("Only the first 200,000 characters are available to Kovs. The rest was cut off.");
    }
    static QString previewTitle() { return tr("Preview and export"); }
    static QString deleteFileTitle() { return tr("Delete File"); }
    static QString deleteTitle() { return FileTexts::deleteTitle(); }
    QString deleteMessage() const;
    QString deleteButton() const;
    static QString cancel() { return tr("Cancel"); }

    // Pushes a new preview panel of this file.
    Q_INVOKABLE void openPreview();
    // Starts the delete and closes the panel at once, without waiting for it.
    Q_INVOKABLE void confirmDelete();

Q_SIGNALS:
    void fileChanged();
    void filesChanged();

private:
    QPointer<PanelRouter> m_panels;
    QPointer<FilesModel> m_files;
    std::optional<File> m_file;
    LabelValueListModel *m_rows; // a child
};

// A file's preview panel over its preview model.
class FilePreviewScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("files/filesfeature.h")
    Q_MOC_INCLUDE("files/filepreviewmodel.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::FilePreviewModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(kov::FilePreviewScreen::Bar bar READ bar NOTIFY stateChanged)
    Q_PROPERTY(bool showsUnverified READ showsUnverified NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveCopy READ canSaveCopy NOTIFY stateChanged)
    Q_PROPERTY(QString suggestedName READ suggestedName NOTIFY stateChanged)
    Q_PROPERTY(QUrl downloadedFolder READ downloadedFolder NOTIFY stateChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(QString downloadTitle READ downloadTitle CONSTANT)
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)
    Q_PROPERTY(QString downloadHelp READ downloadHelp CONSTANT)
    Q_PROPERTY(QString showInFolderTitle READ showInFolderTitle CONSTANT)
    Q_PROPERTY(QString saveCopyTitle READ saveCopyTitle CONSTANT)
    Q_PROPERTY(QString loadingPreview READ loadingPreview CONSTANT)
    Q_PROPERTY(QString formulaWarningText READ formulaWarningText CONSTANT)
    Q_PROPERTY(QString formulaWarningAccessible READ formulaWarningAccessible CONSTANT)
    Q_PROPERTY(QString truncatedText READ truncatedText CONSTANT)
    Q_PROPERTY(QString unverifiedText READ unverifiedText CONSTANT)

public:
    // What the action bar holds. Upper case: QML reads no lower-case enumerator.
    enum class Bar { DownloadButton, Spinner, FileActions };
    Q_ENUM(Bar)

    explicit FilePreviewScreen(QObject *parent = nullptr);
    ~FilePreviewScreen() override;

    static Bar bar(bool hasDownload, bool isDownloading);

    FilePreviewModel *model() const { return m_model; }
    void setModel(FilePreviewModel *model);
    // Makes the panel's own model for the request of the router's shown panel.
    Q_INVOKABLE void open(kov::FilesFeature *feature, kov::PanelRouter *panels);
    // Tests give their own; the desktop's otherwise.
    void setReveal(std::shared_ptr<FileReveal> reveal);

    Bar bar() const;
    bool showsUnverified() const;
    // Only the five known types are saved as a copy; any other file is only shown in its folder.
    bool canSaveCopy() const;
    QString suggestedName() const;
    QUrl downloadedFolder() const;
    // What the last file action could not do: save the copy, or open the file's folder.
    QString saveError() const { return m_saveError; }
    // "The folder could not be opened. The file is in …" with the folder of `path`.
    static QString folderNotOpened(const QString &path);

    static QString downloadTitle() { return tr("Download"); }
    // Where the save dialog starts: the user's documents.
    static QUrl saveFolder();
    static QString downloadHelp() { return tr("Download the original file"); }
    static QString showInFolderTitle() { return tr("Show in Folder"); }
    static QString saveCopyTitle() { return tr("Save a Copy"); }
    static QString loadingPreview() { return tr("Loading preview"); }
    static QString formulaWarningText();
    static QString formulaWarningAccessible();
    static QString truncatedText();
    static QString unverifiedText();

    Q_INVOKABLE void load();
    // Runs to its end even when the panel closes: the model outlives the screen for it.
    Q_INVOKABLE void download();
    Q_INVOKABLE void showInFolder();
    // `chosen` is the file the save dialog returned; its folder is kept, its name made safe.
    Q_INVOKABLE void saveCopy(const QUrl &chosen);

Q_SIGNALS:
    void modelChanged();
    void stateChanged();
    void saveErrorChanged();

private:
    void setSaveError(const QString &text);

    QPointer<FilePreviewModel> m_model;
    bool m_ownsModel = false;
    std::shared_ptr<FileReveal> m_reveal;
    QString m_saveError;
};

// The per-Kov files panel over its access model.
class KovFilesScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("files/filesfeature.h")
    Q_MOC_INCLUDE("files/kovfilesmodel.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::KovFilesModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString kovName READ kovName WRITE setKovName NOTIFY kovNameChanged)
    Q_PROPERTY(kov::FileRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QString footerNote READ footerNote NOTIFY kovNameChanged)
    Q_PROPERTY(QString rowHint READ rowHint NOTIFY kovNameChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT)
    Q_PROPERTY(QString save READ saveTitle CONSTANT)
    Q_PROPERTY(QString retry READ retryTitle CONSTANT)

public:
    explicit KovFilesScreen(QObject *parent = nullptr);
    ~KovFilesScreen() override;

    static QString footerNote(const QString &kovName);
    static QString rowHint(const QString &kovName);
    // "No files" only for a list that loaded empty: an error says why there is nothing instead.
    static bool showsEmptyState(bool hasFiles, bool isLoading, bool hasError);
    // A load that failed with nothing to show offers to load again.
    static bool showsRetry(bool hasFiles, bool isLoading, bool hasError);
    static bool canSave(bool hasChanges, bool isSaving);

    KovFilesModel *model() const { return m_model; }
    void setModel(KovFilesModel *model);
    // Makes the panel's own model for the Kov of the router's shown panel.
    Q_INVOKABLE void open(kov::FilesFeature *feature, kov::PanelRouter *panels);
    QString kovName() const { return m_kovName; }
    void setKovName(const QString &name);
    FileRowListModel *rows() const { return m_rows; }

    bool showsEmptyState() const;
    bool showsRetry() const;
    QString errorMessage() const { return m_model ? m_model->errorMessage() : QString(); }
    bool isSaving() const { return m_model && m_model->isSaving(); }
    bool canSave() const;
    QString footerNote() const { return footerNote(m_kovName); }
    QString rowHint() const { return rowHint(m_kovName); }
    static QString emptyTitle() { return tr("No files"); }
    static QString emptyDescription() { return tr("Upload a file first."); }
    static QString saveTitle() { return tr("Save"); }
    static QString retryTitle() { return tr("Try again"); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void toggle(const QString &fileId);
    // Saves; closes the panel when every change was saved.
    Q_INVOKABLE void saveAndClose(kov::PanelRouter *panels);

Q_SIGNALS:
    void modelChanged();
    void kovNameChanged();
    void stateChanged();

private:
    void refresh();

    QPointer<KovFilesModel> m_model;
    bool m_ownsModel = false;
    QString m_kovName;
    FileRowListModel *m_rows; // a child
};

} // namespace kov
