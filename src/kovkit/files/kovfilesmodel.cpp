#include "files/kovfilesmodel.h"

#include "networking/api/filesapi.h"
#include "networking/outcome.h"

#include <algorithm>

namespace kov {

namespace {

// By Unicode code points: UTF-16 order would put characters beyond U+FFFF before U+E000 to U+FFFF.
QStringList sortedByCodePoints(const QSet<QString> &ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const QList<uint> left = a.toUcs4();
        const QList<uint> right = b.toUcs4();
        return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
    });
    return sorted;
}

} // namespace

KovFilesModel::KovFilesModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

KovFilesModel::~KovFilesModel() = default;

void KovFilesModel::toggle(const File &file)
{
    QSet<QString> selected = m_selected;
    if (!selected.remove(file.id))
        selected.insert(file.id);
    setSelected(std::move(selected), true);
}

void KovFilesModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> KovFilesModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> KovFilesModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    QList<File> gathered;
    std::optional<QString> cursor;
    do {
        const Outcome<FileList> page =
            co_await m_account.session->attempt(m_services.api->listFiles(cursor, cancel), cancel);
        if (page.isCancelled())
            co_return;
        if (!page) {
            handle(*page.failure());
            setIsLoading(false);
            co_return;
        }
        gathered.append(page->files);
        cursor = page->nextCursor;
    } while (cursor && gathered.size() < maxGathered);

    const Outcome<QList<File>> grants =
        co_await m_account.session->attempt(m_services.api->kovFiles(m_kovId, cancel), cancel);
    if (grants.isCancelled())
        co_return;
    if (!grants) {
        handle(*grants.failure());
        setIsLoading(false);
        co_return;
    }

    QSet<QString> gatheredIds;
    for (const File &file : std::as_const(gathered))
        gatheredIds.insert(file.id);
    QSet<QString> grantedIds;
    QSet<QString> granted;
    QList<File> all = gathered;
    for (const File &file : grants.value()) {
        grantedIds.insert(file.id);
        if (file.status != FileStatus::deleted)
            granted.insert(file.id);
        if (!gatheredIds.contains(file.id))
            all.append(file);
    }
    QList<File> available;
    for (const File &file : std::as_const(all))
        if (file.status != FileStatus::deleted && (file.isReady() || grantedIds.contains(file.id)))
            available.append(file);

    setAvailable(std::move(available));
    setGranted(granted);
    setSelected(granted);
    setErrorMessage(QString());
    setIsLoading(false);
}

QCoro::Task<bool> KovFilesModel::awaitSave()
{
    if (!hasChanges() || m_isSaving)
        return []() -> QCoro::Task<bool> { co_return true; }();
    return doSave(m_tasks.token());
}

QCoro::Task<bool> KovFilesModel::doSave(CancelToken cancel)
{
    setIsSaving(true);
    setErrorMessage(QString());
    bool failed = false;
    // The sentence of a failed call; the session's watch reports an expired session, so that has none.
    const auto report = [this](const Failure &failure) {
        if (!(failure.api && failure.api->isUnauthorized()))
            setErrorMessage(failureSentence(failure));
    };

    for (const QString &id : sortedByCodePoints(toGrant())) {
        const Outcome<void> done =
            co_await m_account.session->attempt(m_services.api->grantFile(m_kovId, id, cancel), cancel);
        if (done.isCancelled())
            co_return false;
        if (done) {
            QSet<QString> granted = m_granted;
            granted.insert(id);
            setGranted(std::move(granted), true);
        } else {
            failed = true;
            report(*done.failure());
        }
    }
    // Taken after the grants: ticks changed meanwhile count.
    for (const QString &id : sortedByCodePoints(toRevoke())) {
        const Outcome<void> done =
            co_await m_account.session->attempt(m_services.api->revokeFile(m_kovId, id, cancel), cancel);
        if (done.isCancelled())
            co_return false;
        const APIError *error = done.apiError();
        // A grant the service no longer has counts as revoked.
        if (done || (error && error->code() == APIErrorCode::notFound)) {
            QSet<QString> granted = m_granted;
            granted.remove(id);
            setGranted(std::move(granted), true);
        } else {
            failed = true;
            report(*done.failure());
        }
    }
    setIsSaving(false);
    co_return !failed;
}

void KovFilesModel::handle(const Failure &failure)
{
    if (failure.api && failure.api->isUnauthorized())
        return;
    setErrorMessage(failureSentence(failure));
}

void KovFilesModel::stop()
{
    m_tasks.cancelAll();
    // The cancelled operations end without touching the model.
    setIsLoading(false);
    setIsSaving(false);
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only on a change, except the in-place set changes of a toggle or a save.

void KovFilesModel::setAvailable(QList<File> available)
{
    if (available == m_available)
        return;
    m_available = std::move(available);
    Q_EMIT availableChanged();
}

void KovFilesModel::setGranted(QSet<QString> granted, bool always)
{
    if (!always && granted == m_granted)
        return;
    m_granted = std::move(granted);
    Q_EMIT selectionChanged();
}

void KovFilesModel::setSelected(QSet<QString> selected, bool always)
{
    if (!always && selected == m_selected)
        return;
    m_selected = std::move(selected);
    Q_EMIT selectedChanged();
    Q_EMIT selectionChanged();
}

void KovFilesModel::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void KovFilesModel::setIsSaving(bool saving)
{
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
}

void KovFilesModel::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

} // namespace kov

#include "moc_kovfilesmodel.cpp"
