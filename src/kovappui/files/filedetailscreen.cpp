#include "filedetailscreen.h"

#include "files/filesafety.h"
#include "files/filetypes.h"
#include "files/uploadfailure.h"
#include "shell/panelrouter.h"

using namespace Qt::StringLiterals;

namespace kov {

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
        m_panels->push(InspectorPanel::make(
            InspectorPanel::Kind::FilePreview,
            {.previewRequest = FilePreviewRequest::make(m_file->id, m_file->originalName, m_file->mediaType)}));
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

} // namespace kov

#include "moc_filedetailscreen.cpp"
