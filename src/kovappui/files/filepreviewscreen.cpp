#include "filepreviewscreen.h"

#include "files/desktopfilereveal.h"
#include "files/fileexport.h"
#include "files/filereveal.h"
#include "files/filesfeature.h"
#include "files/filespresentation.h"
#include "shell/panelrouter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

FilePreviewScreen::FilePreviewScreen(QObject *parent)
    : QObject(parent)
{
    setReveal(std::make_shared<DesktopFileReveal>());
}

FilePreviewScreen::~FilePreviewScreen()
{
    if (m_ownsModel && m_model)
        releaseWhenIdle(m_model.data(), m_model->isDownloading(), &FilePreviewModel::isDownloadingChanged);
}

FilePreviewScreen::Bar FilePreviewScreen::bar(bool hasDownload, bool isDownloading)
{
    if (hasDownload)
        return Bar::FileActions;
    return isDownloading ? Bar::Spinner : Bar::DownloadButton;
}

QUrl FilePreviewScreen::saveFolder()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString FilePreviewScreen::formulaWarningText()
{
    return FilePreviewModel::formulaWarningText();
}

QString FilePreviewScreen::formulaWarningAccessible()
{
    return tr("Warning: ") + FilePreviewModel::formulaWarningText();
}

QString FilePreviewScreen::truncatedText()
{
    return FilePreviewModel::truncatedText();
}

QString FilePreviewScreen::unverifiedText()
{
    return FilePreviewModel::unverifiedText();
}

void FilePreviewScreen::setModel(FilePreviewModel *model)
{
    if (model == m_model)
        return;
    if (m_model) {
        m_model->disconnect(this);
        if (m_ownsModel)
            releaseWhenIdle(m_model.data(), m_model->isDownloading(), &FilePreviewModel::isDownloadingChanged);
    }
    m_ownsModel = false;
    m_model = model;
    if (m_model) {
        for (const auto signal : {&FilePreviewModel::downloadedChanged, &FilePreviewModel::isDownloadingChanged,
                                  &FilePreviewModel::nameChanged, &FilePreviewModel::mediaTypeChanged})
            connect(m_model, signal, this, &FilePreviewScreen::stateChanged);
    }
    Q_EMIT modelChanged();
    Q_EMIT stateChanged();
}

void FilePreviewScreen::open(FilesFeature *feature, PanelRouter *panels)
{
    const std::optional<InspectorPanel> shown = panels ? panels->current() : std::nullopt;
    if (!feature || !shown || !shown->previewRequest())
        return;
    const FilePreviewRequest request = *shown->previewRequest();
    setModel(feature->makePreview(request.fileId, request.name, request.mediaType));
    m_ownsModel = true;
}

void FilePreviewScreen::setReveal(std::shared_ptr<FileReveal> reveal)
{
    if (m_reveal)
        m_reveal->disconnect(this);
    m_reveal = std::move(reveal);
    if (m_reveal)
        connect(m_reveal.get(), &FileReveal::failed, this,
                [this](const QString &path) { setSaveError(folderNotOpened(path)); });
}

QString FilePreviewScreen::folderNotOpened(const QString &path)
{
    return tr("The folder could not be opened. The file is in %1.")
        .arg(QDir::toNativeSeparators(DesktopFileReveal::folderOf(path).toLocalFile()));
}

FilePreviewScreen::Bar FilePreviewScreen::bar() const
{
    return m_model ? bar(!m_model->downloadedPath().isEmpty(), m_model->isDownloading()) : Bar::DownloadButton;
}

bool FilePreviewScreen::showsUnverified() const
{
    return m_model && !m_model->downloadedPath().isEmpty() && !m_model->isVerified();
}

bool FilePreviewScreen::canSaveCopy() const
{
    return m_model && !m_model->downloadedPath().isEmpty() && m_model->canOpen();
}

QString FilePreviewScreen::suggestedName() const
{
    return m_model ? FileExport::destinationName(m_model->name(), m_model->mediaType()) : QString();
}

void FilePreviewScreen::load()
{
    if (m_model)
        m_model->load();
}

void FilePreviewScreen::download()
{
    if (m_model)
        m_model->download();
}

void FilePreviewScreen::showInFolder()
{
    if (!m_model || m_model->downloadedPath().isEmpty() || !m_reveal)
        return;
    setSaveError({});
    m_reveal->showInFolder(m_model->downloadedPath());
}

void FilePreviewScreen::saveCopy(const QUrl &chosen)
{
    if (!canSaveCopy() || !chosen.isLocalFile())
        return;
    const QFileInfo target(chosen.toLocalFile());
    const QString destination =
        target.absolutePath() + u'/' + FileExport::destinationName(target.fileName(), m_model->mediaType());
    setSaveError(FileExport::saveCopy(m_model->downloadedPath(), destination).value_or(QString()));
}

void FilePreviewScreen::setSaveError(const QString &text)
{
    if (text == m_saveError)
        return;
    m_saveError = text;
    Q_EMIT saveErrorChanged();
}

} // namespace kov

#include "moc_filepreviewscreen.cpp"
