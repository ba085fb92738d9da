#include "filesscreen.h"

#include "shell/panelrouter.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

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
        // While the panel shows, a file that arrives (an attachment uploaded in a conversation) brings the list
        // and the storage in use from the service again: the usage counts the new file only from there.
        connect(m_model, &FilesModel::fileArrived, this, &FilesScreen::load);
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
        panels->push(InspectorPanel::make(InspectorPanel::Kind::FileDetail, {.file = *file}));
}

} // namespace kov

#include "moc_filesscreen.cpp"
