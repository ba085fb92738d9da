#pragma once

#include "files/filepreviewmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kov {

class FilesFeature;
class FileReveal;
class PanelRouter;

// A file's preview panel over its preview model.
class FilePreviewScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("files/filesfeature.h")
    Q_MOC_INCLUDE("files/filepreviewmodel.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::FilePreviewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::FilePreviewScreen::Bar bar READ bar NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsUnverified READ showsUnverified NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canSaveCopy READ canSaveCopy NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString suggestedName READ suggestedName NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged FINAL)
    Q_PROPERTY(QString downloadTitle READ downloadTitle CONSTANT FINAL)
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT FINAL)
    Q_PROPERTY(QString downloadHelp READ downloadHelp CONSTANT FINAL)
    Q_PROPERTY(QString showInFolderTitle READ showInFolderTitle CONSTANT FINAL)
    Q_PROPERTY(QString saveCopyTitle READ saveCopyTitle CONSTANT FINAL)
    Q_PROPERTY(QString loadingPreview READ loadingPreview CONSTANT FINAL)
    Q_PROPERTY(QString formulaWarningText READ formulaWarningText CONSTANT FINAL)
    Q_PROPERTY(QString formulaWarningAccessible READ formulaWarningAccessible CONSTANT FINAL)
    Q_PROPERTY(QString truncatedText READ truncatedText CONSTANT FINAL)
    Q_PROPERTY(QString unverifiedText READ unverifiedText CONSTANT FINAL)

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

} // namespace kov
