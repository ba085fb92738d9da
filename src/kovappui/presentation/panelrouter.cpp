#include "panelrouter.h"

#include "files/filesafety.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kov {

FilePreviewRequest FilePreviewRequest::make(QString fileId, QString name, QString mediaType)
{
    return FilePreviewRequest{QUuid::createUuid(), std::move(fileId), std::move(name), std::move(mediaType)};
}

InspectorPanel InspectorPanel::fileDetail(const File &file)
{
    InspectorPanel panel(Kind::FileDetail);
    panel.m_file = file;
    return panel;
}

InspectorPanel InspectorPanel::filePreview(const FilePreviewRequest &request)
{
    InspectorPanel panel(Kind::FilePreview);
    panel.m_previewRequest = request;
    return panel;
}

InspectorPanel InspectorPanel::kovFiles(const Kov &kov)
{
    InspectorPanel panel(Kind::KovFiles);
    panel.m_kov = kov;
    return panel;
}

QString InspectorPanel::id() const
{
    switch (m_kind) {
    case Kind::Settings: return u"settings"_s;
    case Kind::Files: return u"files"_s;
    case Kind::FileDetail: return u"file-"_s + (m_file ? m_file->id : QString());
    case Kind::FilePreview:
        return u"file-preview-"_s +
               (m_previewRequest ? m_previewRequest->id.toString(QUuid::WithoutBraces).toUpper() : QString());
    case Kind::KovFiles: return u"kov-files-"_s + (m_kov ? m_kov->id : QString());
    case Kind::Usage: return u"usage"_s;
    case Kind::None: break;
    }
    return {};
}

QString InspectorPanel::title() const
{
    switch (m_kind) {
    case Kind::Settings: return QCoreApplication::translate("kov::InspectorPanel", "Settings");
    case Kind::Files: return QCoreApplication::translate("kov::InspectorPanel", "Files");
    // Names from the service are shown without control or direction marks, as everywhere.
    case Kind::FileDetail: return m_file ? FileSafety::displayName(m_file->originalName) : QString();
    case Kind::FilePreview: return m_previewRequest ? FileSafety::displayName(m_previewRequest->name) : QString();
    case Kind::KovFiles:
        return QCoreApplication::translate("kov::InspectorPanel", "Files for ") + (m_kov ? m_kov->name : QString());
    case Kind::Usage: return QCoreApplication::translate("kov::InspectorPanel", "Usage");
    case Kind::None: break;
    }
    return {};
}

PanelRouter::PanelRouter(QObject *parent)
    : QObject(parent)
{}

void PanelRouter::setStack(const QList<InspectorPanel> &stack)
{
    if (stack == m_stack)
        return;
    m_stack = stack;
    Q_EMIT stackChanged();
}

void PanelRouter::push(const InspectorPanel &panel)
{
    m_stack.append(panel);
    Q_EMIT stackChanged();
}

void PanelRouter::show(const InspectorPanel &panel)
{
    setStack({panel});
}

void PanelRouter::pop()
{
    if (m_stack.isEmpty())
        return;
    m_stack.removeLast();
    Q_EMIT stackChanged();
}

void PanelRouter::closeAll()
{
    setStack({});
}

void PanelRouter::showSettings()
{
    show(InspectorPanel::settings());
}

void PanelRouter::showFiles()
{
    show(InspectorPanel::files());
}

void PanelRouter::showUsage()
{
    show(InspectorPanel::usage());
}

std::optional<InspectorPanel> PanelRouter::current() const
{
    if (m_stack.isEmpty())
        return std::nullopt;
    return m_stack.constLast();
}

InspectorPanel::Kind PanelRouter::currentKind() const
{
    return current() ? current()->kind() : InspectorPanel::Kind::None;
}

QString PanelRouter::currentId() const
{
    return current() ? current()->id() : QString();
}

QString PanelRouter::currentTitle() const
{
    return current() ? current()->title() : QString();
}

} // namespace kov
