#include "kovfilesscreen.h"

#include "files/filesfeature.h"
#include "files/filespresentation.h"
#include "shell/panelrouter.h"

#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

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

#include "moc_kovfilesscreen.cpp"
