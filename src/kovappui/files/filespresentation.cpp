#include "filespresentation.h"

#include "filereveal.h"
#include "files/fileexport.h"
#include "files/filepreviewmodel.h"
#include "files/filesafety.h"
#include "files/filesfeature.h"
#include "files/filesmodel.h"
#include "files/filetypes.h"
#include "files/kovfilesmodel.h"
#include "files/uploadfailure.h"
#include "shell/panelrouter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("kov::FileTexts", text);
}

// Keeps a model a screen made alive until its running operation ends, so that a download or a save started
// from the panel finishes even when the panel closes.
template <class Model>
void releaseWhenIdle(Model *model, bool busy, void (Model::*busyChanged)())
{
    if (!model)
        return;
    if (!busy) {
        delete model;
        return;
    }
    QObject::connect(model, busyChanged, model, &QObject::deleteLater);
}

// Awaits an operation a screen started; touches nothing of the screen afterwards.
} // namespace

// ---- Rows ----

FileRowListModel::FileRowListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const FileRowItem &row) { return row.file.id; }, parent)
{}

void FileRowListModel::setFiles(const QList<File> &files, const QSet<QString> &selected)
{
    QList<FileRowItem> rows;
    rows.reserve(files.size());
    for (const File &file : files)
        rows.append(FileRowItem{file, selected.contains(file.id)});
    store().replaceAll(std::move(rows));
}

std::optional<File> FileRowListModel::file(const QString &fileId) const
{
    const std::optional<int> row = store().indexOf(fileId);
    if (!row)
        return std::nullopt;
    return store().at(*row).file;
}

QVariant FileRowListModel::roleData(const FileRowItem &row, int role) const
{
    switch (Role(role)) {
    case FileIdRole: return row.file.id;
    case NameRole: return FileSafety::displayName(row.file.originalName);
    case DetailRole: return FileTexts::rowDetail(row.file);
    case DetailIsAlertRole: return row.file.isFailed();
    case SymbolRole: return FileTypes::symbol(row.file.mediaType);
    case SelectedRole: return row.selected;
    }
    return {};
}

QString FileTexts::rowDetail(const File &file)
{
    QStringList parts{FileTypes::label(file.mediaType), ByteFormat::text(file.byteSize)};
    if (file.origin == FileOrigin::generated)
        parts.append(translated("Created by a Kov"));
    if (file.isProcessing())
        parts.append(translated("Processing"));
    if (file.isFailed())
        parts.append(translated("Failed"));
    return parts.join(u" \u00B7 "_s);
}

QString FileTexts::deleteTitle()
{
    return translated("Delete this file?");
}

QString FileTexts::deleteMessage(const QString &name)
{
    return FileSafety::displayName(name) +
           translated(" is removed from your account and from every Kov that can read it. Quotes already in "
                      "conversations stay in those conversations. This cannot be undone.");
}

QString FileTexts::deleteButton(const QString &name)
{
    return translated("Delete ") + FileSafety::displayName(name);
}

// ---- Files panel ----

FilesScreen::FilesScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new FileRowListModel(this))
{}

double FilesScreen::gaugeFraction(qint64 used, qint64 limit)
{
    if (limit < 1)
        return 0;
    const double ratio = double(used) / double(limit);
    return ratio >= 1.0 ? 1.0 : std::max(ratio, 0.0);
}

BarStyle::Style FilesScreen::gaugeStyle(qint64 used, qint64 limit)
{
    if (limit < 1)
        return BarStyle::Done;
    return double(used) / double(limit) > 0.9 ? BarStyle::Failed : BarStyle::Done;
}

bool FilesScreen::isFull(qint64 used, qint64 limit)
{
    return limit >= 1 && used >= limit;
}

FilesScreen::Notice FilesScreen::notice(const QString &errorMessage, bool isShowingCache)
{
    if (!errorMessage.isEmpty())
        return Notice{errorMessage, u"exclamationmark.triangle"_s, true};
    if (isShowingCache)
        return Notice{tr("Offline. Showing saved file names."), u"wifi.slash"_s, false};
    return {};
}

bool FilesScreen::showsEmptyState(bool hasFiles, bool isLoading, bool hasError)
{
    return !hasFiles && !isLoading && !hasError;
}

QString FilesScreen::loadMoreTitle(bool isLoadingMore)
{
    return isLoadingMore ? tr("Loading") : tr("Load more");
}

void FilesScreen::setModel(FilesModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    if (m_model) {
        for (const auto signal : {&FilesModel::filesChanged, &FilesModel::usageChanged, &FilesModel::nextCursorChanged,
                                  &FilesModel::isLoadingChanged, &FilesModel::isLoadingMoreChanged,
                                  &FilesModel::errorMessageChanged, &FilesModel::isShowingCacheChanged})
            connect(m_model, signal, this, &FilesScreen::refresh);
    }
    refresh();
    Q_EMIT modelChanged();
}

void FilesScreen::refresh()
{
    m_rows->setFiles(m_model ? m_model->files() : QList<File>());
    Q_EMIT stateChanged();
}

bool FilesScreen::hasUsage() const
{
    return m_model && m_model->usage();
}

double FilesScreen::gaugeFraction() const
{
    return hasUsage() ? gaugeFraction(m_model->usage()->bytesUsed, m_model->usage()->bytesLimit) : 0;
}

BarStyle::Style FilesScreen::gaugeStyle() const
{
    return hasUsage() ? gaugeStyle(m_model->usage()->bytesUsed, m_model->usage()->bytesLimit) : BarStyle::Done;
}

bool FilesScreen::isStorageFull() const
{
    return hasUsage() && isFull(m_model->usage()->bytesUsed, m_model->usage()->bytesLimit);
}

FilesScreen::Notice FilesScreen::notice() const
{
    return m_model ? notice(m_model->errorMessage(), m_model->isShowingCache()) : Notice{};
}

bool FilesScreen::showsEmptyState() const
{
    return m_model &&
           showsEmptyState(!m_model->files().isEmpty(), m_model->isLoading(), !m_model->errorMessage().isEmpty());
}

bool FilesScreen::showsLoadMore() const
{
    return m_model && m_model->hasMore();
}

bool FilesScreen::canLoadMore() const
{
    return showsLoadMore() && !m_model->isLoadingMore();
}

QString FilesScreen::loadMoreTitle() const
{
    return loadMoreTitle(m_model && m_model->isLoadingMore());
}

QString FilesScreen::deleteMessage(const QString &fileId) const
{
    const std::optional<File> file = m_rows->file(fileId);
    return file ? FileTexts::deleteMessage(file->originalName) : QString();
}

QString FilesScreen::deleteButton(const QString &fileId) const
{
    const std::optional<File> file = m_rows->file(fileId);
    return file ? FileTexts::deleteButton(file->originalName) : QString();
}

void FilesScreen::load()
{
    if (m_model)
        m_model->load();
}

void FilesScreen::loadMore()
{
    if (canLoadMore())
        m_model->loadMore();
}

void FilesScreen::remove(const QString &fileId)
{
    const std::optional<File> file = m_rows->file(fileId);
    if (m_model && file)
        m_model->remove(*file);
}

void FilesScreen::openFile(PanelRouter *panels, const QString &fileId) const
{
    const std::optional<File> file = m_rows->file(fileId);
    if (panels && file)
        panels->push(InspectorPanel::fileDetail(*file));
}

// ---- Detail panel ----

FileDetailScreen::FileDetailScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new LabelValueListModel(this))
{}

QList<LabelValueRow> FileDetailScreen::rows(const File &file)
{
    QList<LabelValueRow> rows{
        {tr("Name"), FileSafety::displayName(file.originalName)},
        {tr("Type"), FileTypes::label(file.mediaType)},
        {tr("Size"), ByteFormat::text(file.byteSize)},
        {tr("Version"), u"v"_s + QString::number(file.version)},
        {tr("Origin"), file.origin == FileOrigin::generated ? tr("Created by a Kov") : tr("Uploaded by you")},
        {tr("Status"), file.isFailed()       ? tr("Failed")
                       : file.isProcessing() ? tr("Processing")
                                             : tr("Ready")},
    };
    if (file.extractedChars)
        rows.append({tr("Text extracted"), QString::number(*file.extractedChars) + tr(" characters")});
    return rows;
}

QString FileDetailScreen::failureText(const File &file)
{
    if (!file.isFailed())
        return {};
    return file.extractionError ? userMessage(*file.extractionError) : tr("The file could not be read.");
}

PanelRouter *FileDetailScreen::panels() const
{
    return m_panels;
}

void FileDetailScreen::setPanels(PanelRouter *panels)
{
    if (panels == m_panels)
        return;
    m_panels = panels;
    const std::optional<InspectorPanel> shown = panels ? panels->current() : std::nullopt;
    if (shown && shown->file())
        return setFile(*shown->file());
    Q_EMIT fileChanged();
}

void FileDetailScreen::setFile(const File &file)
{
    m_file = file;
    m_rows->setRows(rows(file));
    Q_EMIT fileChanged();
}

QString FileDetailScreen::name() const
{
    return m_file ? FileSafety::displayName(m_file->originalName) : QString();
}

QString FileDetailScreen::deleteMessage() const
{
    return m_file ? FileTexts::deleteMessage(m_file->originalName) : QString();
}

QString FileDetailScreen::deleteButton() const
{
    return m_file ? FileTexts::deleteButton(m_file->originalName) : QString();
}

void FileDetailScreen::openPreview()
{
    if (m_panels && m_file)
        m_panels->push(
            InspectorPanel::filePreview(FilePreviewRequest::make(m_file->id, m_file->originalName, m_file->mediaType)));
}

void FileDetailScreen::confirmDelete()
{
    if (!m_file)
        return;
    if (m_files)
        m_files->remove(*m_file);
    if (m_panels)
        m_panels->pop();
}

// ---- Preview panel ----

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

QUrl FilePreviewScreen::downloadedFolder() const
{
    if (!m_model || m_model->downloadedPath().isEmpty())
        return {};
    return DesktopFileReveal::folderOf(m_model->downloadedPath());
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

// ---- Per-Kov files panel ----

KovFilesScreen::KovFilesScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new FileRowListModel(this))
{}

KovFilesScreen::~KovFilesScreen()
{
    if (m_ownsModel && m_model)
        releaseWhenIdle(m_model.data(), m_model->isSaving(), &KovFilesModel::isSavingChanged);
}

QString KovFilesScreen::footerNote(const QString &kovName)
{
    return kovName + tr(" can read only the checked files. Unchecking a file stops future reads. Answers already "
                        "given stay as they are.");
}

QString KovFilesScreen::rowHint(const QString &kovName)
{
    return tr("Allows or stops ") + kovName + tr(" from reading this file");
}

bool KovFilesScreen::showsEmptyState(bool hasFiles, bool isLoading, bool hasError)
{
    return !hasFiles && !isLoading && !hasError;
}

bool KovFilesScreen::showsRetry(bool hasFiles, bool isLoading, bool hasError)
{
    return !hasFiles && !isLoading && hasError;
}

bool KovFilesScreen::canSave(bool hasChanges, bool isSaving)
{
    return hasChanges && !isSaving;
}

void KovFilesScreen::setModel(KovFilesModel *model)
{
    if (model == m_model)
        return;
    if (m_model) {
        m_model->disconnect(this);
        if (m_ownsModel)
            releaseWhenIdle(m_model.data(), m_model->isSaving(), &KovFilesModel::isSavingChanged);
    }
    m_ownsModel = false;
    m_model = model;
    if (m_model) {
        for (const auto signal :
             {&KovFilesModel::availableChanged, &KovFilesModel::selectedChanged, &KovFilesModel::selectionChanged,
              &KovFilesModel::isLoadingChanged, &KovFilesModel::isSavingChanged, &KovFilesModel::errorMessageChanged})
            connect(m_model, signal, this, &KovFilesScreen::refresh);
    }
    refresh();
    Q_EMIT modelChanged();
}

void KovFilesScreen::open(FilesFeature *feature, PanelRouter *panels)
{
    const std::optional<InspectorPanel> shown = panels ? panels->current() : std::nullopt;
    if (!feature || !shown || !shown->kov())
        return;
    setKovName(shown->kov()->name);
    setModel(feature->makeKovFiles(*shown->kov()));
    m_ownsModel = true;
}

void KovFilesScreen::setKovName(const QString &name)
{
    if (name == m_kovName)
        return;
    m_kovName = name;
    Q_EMIT kovNameChanged();
}

void KovFilesScreen::refresh()
{
    m_rows->setFiles(m_model ? m_model->available() : QList<File>(), m_model ? m_model->selected() : QSet<QString>());
    Q_EMIT stateChanged();
}

bool KovFilesScreen::showsEmptyState() const
{
    return m_model &&
           showsEmptyState(!m_model->available().isEmpty(), m_model->isLoading(), !m_model->errorMessage().isEmpty());
}

bool KovFilesScreen::showsRetry() const
{
    return m_model &&
           showsRetry(!m_model->available().isEmpty(), m_model->isLoading(), !m_model->errorMessage().isEmpty());
}

bool KovFilesScreen::canSave() const
{
    return m_model && canSave(m_model->hasChanges(), m_model->isSaving());
}

void KovFilesScreen::load()
{
    if (m_model)
        m_model->load();
}

void KovFilesScreen::toggle(const QString &fileId)
{
    const std::optional<File> file = m_rows->file(fileId);
    if (m_model && file)
        m_model->toggle(*file);
}

void KovFilesScreen::saveAndClose(PanelRouter *panels)
{
    if (!canSave())
        return;
    runDetached([](QCoro::Task<bool> save, QPointer<PanelRouter> panels) -> QCoro::Task<> {
        const bool saved = co_await std::move(save);
        if (saved && panels)
            panels->pop();
    }(m_model->awaitSave(), panels));
}

} // namespace kov

#include "moc_filespresentation.cpp"
