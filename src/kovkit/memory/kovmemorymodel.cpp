#include "memory/kovmemorymodel.h"

#include "account/sessioncall.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/outcome.h"
#include "skills/textrules.h"

#include <algorithm>

namespace kov {

namespace {

// Scopes in display order; a scope the client does not know comes last.
int scopeRank(MemoryScope scope)
{
    switch (scope) {
    case MemoryScope::kov: return 0;
    case MemoryScope::workspace: return 1;
    case MemoryScope::unknown: break;
    }
    return 2;
}

// A version conflict is an answer of its own, not an APIError: it comes back as a value.
using UpdateAnswer = std::variant<MemoryRecord, MemoryConflictError>;

QCoro::Task<UpdateAnswer> updateOrConflict(std::shared_ptr<SkillsMemoryAPI> api, QString id, qint64 expectedVersion,
                                           QString content, std::optional<QDateTime> expiresAt, CancelToken cancel)
{
    try {
        co_return UpdateAnswer(co_await api->updateMemory(std::move(id), expectedVersion, std::move(content),
                                                          std::move(expiresAt), cancel));
    } catch (const MemoryConflictError &conflict) {
        co_return UpdateAnswer(conflict);
    }
}

} // namespace

KovMemoryModel::KovMemoryModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
}

KovMemoryModel::~KovMemoryModel() = default;

void KovMemoryModel::stop()
{
    m_tasks.cancelAll();
    m_isRecreating = false;
    setIsLoading(false);
}

// ----------------------------------------------------------------------------------------------------
// Reading

QList<MemoryRecord> KovMemoryModel::sorted(QList<MemoryRecord> records)
{
    // A strict weak order: scope rank, then newest first, then id.
    std::stable_sort(records.begin(), records.end(), [](const MemoryRecord &a, const MemoryRecord &b) {
        const int rankA = scopeRank(a.scope);
        const int rankB = scopeRank(b.scope);
        if (rankA != rankB)
            return rankA < rankB;
        if (a.updatedAt != b.updatedAt)
            return a.updatedAt > b.updatedAt;
        return a.id < b.id;
    });
    return records;
}

std::optional<MemoryRecord> KovMemoryModel::record(const QString &id) const
{
    for (const MemoryRecord &each : m_records)
        if (each.id == id)
            return each;
    return std::nullopt;
}

QList<KovMemoryModel::ConflictItem> KovMemoryModel::conflictItems() const
{
    QList<ConflictItem> items;
    for (qsizetype n = 0; n < m_conflicts.size(); ++n) {
        const MemoryConflict &conflict = m_conflicts.at(n);
        ConflictItem item;
        item.id = QString::number(n) + u'-' + QStringList(conflict.recordIds).join(u',');
        item.reason = conflict.reason;
        for (const QString &id : conflict.recordIds) {
            if (const std::optional<MemoryRecord> found = record(id))
                item.records.append(*found);
            else
                item.missingIds.append(id);
        }
        items.append(item);
    }
    return items;
}

QString KovMemoryModel::usageText() const
{
    return tr("%1 of %2 records").arg(QString::number(m_records.size()), QString::number(m_budget.maxRecords));
}

QString KovMemoryModel::injectedCharsText() const
{
    return tr("Up to %1 characters of memory are sent with each reply. Records beyond that are left out, and the "
              "context inspector lists them.")
        .arg(QString::number(m_budget.maxInjectedChars));
}

std::optional<QString> KovMemoryModel::validate(const QString &content) const
{
    const QString text = TextRules::trimmed(content);
    if (text.isEmpty())
        return tr("Write what the Kov should remember, or delete the record.");
    if (TextRules::graphemeCount(text) > m_budget.maxCharsPerRecord)
        return tr("A record can hold %1 characters at most.").arg(QString::number(m_budget.maxCharsPerRecord));
    return std::nullopt;
}

QString KovMemoryModel::recreateNote() const
{
    if (m_editConflict && m_editConflict->isDeletedOnServer() && m_editConflict->scope == MemoryScope::workspace)
        return tr("This record was shared with the workspace. Saving it again keeps it for this Kov only.");
    return {};
}

// ----------------------------------------------------------------------------------------------------
// Loading, the switch, deleting

QCoro::Task<> KovMemoryModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

void KovMemoryModel::reload()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> KovMemoryModel::doLoad(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    setIsLoading(true);
    const Outcome<KovMemory> memory = co_await session->attempt(sessionCall(api->kovMemory(m_kovId, cancel)), cancel);
    if (cancel.isCancelled())
        co_return;
    if (memory) {
        if (m_enabled != memory->enabled) {
            m_enabled = memory->enabled;
            Q_EMIT enabledChanged();
        }
        if (m_budget != memory->budget) {
            m_budget = memory->budget;
            Q_EMIT recordsChanged();
        }
        setRecords(sorted(memory->records));
        setErrorMessage(std::nullopt);
    } else if (const std::optional<QString> text = errorToShow(memory)) {
        setErrorMessage(text);
    }
    co_await loadConflicts(cancel);
    if (cancel.isCancelled())
        co_return;
    setIsLoading(false);
}

QCoro::Task<> KovMemoryModel::loadConflicts(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const Outcome<QList<MemoryConflict>> listed =
        co_await session->attempt(sessionCall(api->memoryConflicts(m_kovId, cancel)), cancel);
    if (cancel.isCancelled())
        co_return;
    // A failure words nothing here; the watch has seen an ended session already.
    if (listed && m_conflicts != listed.value()) {
        m_conflicts = listed.value();
        Q_EMIT conflictsChanged();
    }
}

void KovMemoryModel::setEnabled(bool value)
{
    m_tasks.spawn(awaitSetEnabled(value));
}

QCoro::Task<> KovMemoryModel::awaitSetEnabled(bool value)
{
    if (m_isTogglingEnabled || value == m_enabled)
        return []() -> QCoro::Task<> { co_return; }();
    return doSetEnabled(value, m_tasks.token());
}

QCoro::Task<> KovMemoryModel::doSetEnabled(bool value, CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    m_isTogglingEnabled = true;
    Q_EMIT enabledChanged();
    const Outcome<bool> answer =
        co_await session->attempt(sessionCall(api->setMemoryEnabled(m_kovId, value, cancel)), cancel);
    if (cancel.isCancelled())
        co_return;
    if (answer) {
        m_enabled = answer.value();
        setErrorMessage(std::nullopt);
    } else if (const std::optional<QString> text = errorToShow(answer)) {
        setErrorMessage(text);
    }
    m_isTogglingEnabled = false;
    Q_EMIT enabledChanged();
}

void KovMemoryModel::remove(MemoryRecord record)
{
    m_tasks.spawn(awaitRemove(std::move(record)));
}

QCoro::Task<bool> KovMemoryModel::awaitRemove(MemoryRecord record)
{
    if (m_savingIds.contains(record.id))
        return []() -> QCoro::Task<bool> { co_return false; }();
    return doRemove(std::move(record), m_tasks.token());
}

QCoro::Task<bool> KovMemoryModel::doRemove(MemoryRecord record, CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const QString id = record.id;
    m_deletingIds.insert(id);
    setSaving(id, true);
    const Outcome<void> answer = co_await session->attempt(sessionCall(api->deleteMemory(id, cancel)), cancel);
    if (cancel.isCancelled())
        co_return false;
    const APIError *error = answer.apiError();
    const bool gone = answer.succeeded() || (error && error->code() == APIErrorCode::notFound);
    if (gone) {
        removeRecords(id);
        closeConflictOf(id);
        setErrorMessage(std::nullopt);
        co_await loadConflicts(cancel);
        if (cancel.isCancelled())
            co_return false;
    } else if (const std::optional<QString> text = errorToShow(answer)) {
        setErrorMessage(text);
    }
    m_deletingIds.remove(id);
    setSaving(id, false);
    co_return gone;
}

// ----------------------------------------------------------------------------------------------------
// Editing

void KovMemoryModel::update(const MemoryRecord &record, const QString &content)
{
    m_tasks.spawn(updateAndReport(record, content, m_tasks.token()));
}

QCoro::Task<> KovMemoryModel::updateAndReport(MemoryRecord record, QString content, CancelToken cancel)
{
    const QString recordId = record.id;
    const bool saved = co_await awaitUpdate(std::move(record), std::move(content));
    if (cancel.isCancelled())
        co_return;
    Q_EMIT updateEnded(recordId, saved);
}

QCoro::Task<bool> KovMemoryModel::awaitUpdate(MemoryRecord record, QString content, std::optional<QDateTime> expiresAt)
{
    const QString text = TextRules::trimmed(content);
    if (const std::optional<QString> problem = validate(text)) {
        setErrorMessage(problem);
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    if (m_deletingIds.contains(record.id)) {
        // The sheet stays open with the text; it says why nothing was saved.
        setErrorMessage(tr("This record is being deleted, so your edit was not saved."));
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    return send(record.id, record.version, text, expiresAt, record.scope, m_tasks.token());
}

QCoro::Task<bool> KovMemoryModel::send(QString recordId, qint64 expectedVersion, QString content,
                                       std::optional<QDateTime> expiresAt, MemoryScope scope, CancelToken cancel)
{
    if (m_savingIds.contains(recordId))
        co_return false;
    const auto api = m_services.api;
    const auto session = m_account.session;
    setSaving(recordId, true);
    const Outcome<UpdateAnswer> answer = co_await session->attempt(
        sessionCall(updateOrConflict(api, recordId, expectedVersion, content, expiresAt, cancel)), cancel);
    if (cancel.isCancelled())
        co_return false;
    bool saved = false;
    if (answer && std::holds_alternative<MemoryRecord>(answer.value())) {
        replace(std::get<MemoryRecord>(answer.value()));
        closeConflictOf(recordId);
        setErrorMessage(std::nullopt);
        co_await loadConflicts(cancel);
        if (cancel.isCancelled())
            co_return false;
        saved = true;
    } else if (answer) {
        const MemoryConflictError conflict = std::get<MemoryConflictError>(answer.value());
        co_await showConflict(recordId, content, expiresAt, conflict.current, scope, cancel);
        if (cancel.isCancelled())
            co_return false;
    } else if (const APIError *error = answer.apiError(); error && error->code() == APIErrorCode::notFound) {
        removeRecords(recordId);
        setEditConflict(EditConflict{recordId, std::nullopt, content, expiresAt, scope});
        setErrorMessage(tr("This record was deleted on another device. Your edit is kept below."));
    } else if (const std::optional<QString> text = errorToShow(answer)) {
        setErrorMessage(text);
    }
    setSaving(recordId, false);
    co_return saved;
}

QCoro::Task<> KovMemoryModel::showConflict(QString recordId, QString mine, std::optional<QDateTime> mineExpiresAt,
                                           std::optional<MemoryRecord> server, MemoryScope scope, CancelToken cancel)
{
    if (!server) {
        // Not through the watch: a failure here changes nothing, an ended session included.
        const Outcome<KovMemory> memory = co_await attempt(m_services.api->kovMemory(m_kovId, cancel), cancel);
        if (cancel.isCancelled())
            co_return;
        if (memory) {
            setRecords(sorted(memory->records));
            server = record(recordId);
        }
    }
    if (server)
        replace(*server);
    setEditConflict(EditConflict{recordId, server, mine, mineExpiresAt, scope});
    setErrorMessage(server ? tr("Another device changed this record. Compare both versions and choose.")
                           : tr("This record was deleted on another device. Your edit is kept below."));
}

void KovMemoryModel::resolveConflict(const Resolution &resolution)
{
    m_tasks.spawn(resolveAndReport(resolution, m_tasks.token()));
}

QCoro::Task<> KovMemoryModel::resolveAndReport(Resolution resolution, CancelToken cancel)
{
    const bool settled = co_await awaitResolveConflict(std::move(resolution));
    if (cancel.isCancelled())
        co_return;
    Q_EMIT resolveEnded(settled);
}

QCoro::Task<bool> KovMemoryModel::awaitResolveConflict(Resolution resolution)
{
    return doResolve(std::move(resolution), m_tasks.token());
}

QCoro::Task<bool> KovMemoryModel::doResolve(Resolution resolution, CancelToken cancel)
{
    if (!m_editConflict)
        co_return false;
    const EditConflict conflict = *m_editConflict;
    if (std::holds_alternative<Resolution::UseServer>(resolution.value)) {
        setEditConflict(std::nullopt);
        setErrorMessage(std::nullopt);
        co_return true;
    }
    const auto *merged = std::get_if<Resolution::Merged>(&resolution.value);
    const QString text = merged ? TextRules::trimmed(merged->text) : conflict.mineContent;
    if (const std::optional<QString> problem = validate(text)) {
        setErrorMessage(problem);
        co_return false;
    }
    if (conflict.server) {
        const bool sent = co_await send(conflict.recordId, conflict.server->version, text, conflict.mineExpiresAt,
                                        conflict.scope, cancel);
        co_return sent;
    }
    const bool made = co_await recreate(conflict, text, cancel);
    co_return made;
}

QCoro::Task<bool> KovMemoryModel::recreate(EditConflict conflict, QString content, CancelToken cancel)
{
    if (m_isRecreating)
        co_return false;
    // One operation id per kept text: a retry after a failure, or a second press, makes one record.
    if (!m_recreation || m_recreation->recordId != conflict.recordId || m_recreation->content != content)
        m_recreation = Recreation{conflict.recordId, content, m_account.makeOperationId()};
    const QString operationId = m_recreation->operationId;
    const auto session = m_account.session;
    const auto api = m_services.api;
    m_isRecreating = true;
    Q_EMIT editConflictChanged();
    const Outcome<MemoryRecord> created = co_await session->attempt(
        sessionCall(api->createMemory(operationId, m_kovId, MemoryScope::kov, content, std::nullopt, std::nullopt,
                                      conflict.mineExpiresAt, cancel)),
        cancel);
    if (cancel.isCancelled())
        co_return false;
    m_isRecreating = false;
    if (!created) {
        if (const std::optional<QString> text = errorToShow(created))
            setErrorMessage(text);
        Q_EMIT editConflictChanged();
        co_return false;
    }
    m_recreation.reset();
    QList<MemoryRecord> records{created.value()};
    records.append(m_records);
    setRecords(sorted(records));
    setEditConflict(std::nullopt);
    setErrorMessage(std::nullopt);
    co_return true;
}

void KovMemoryModel::dismissConflict()
{
    setEditConflict(std::nullopt);
}

// ----------------------------------------------------------------------------------------------------
// State

void KovMemoryModel::replace(const MemoryRecord &record)
{
    QList<MemoryRecord> records = m_records;
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&record](const MemoryRecord &each) { return each.id == record.id; });
    if (found != records.end())
        *found = record;
    else
        records.append(record);
    setRecords(sorted(records));
}

void KovMemoryModel::setRecords(QList<MemoryRecord> records)
{
    if (m_records == records)
        return;
    m_records = std::move(records);
    Q_EMIT recordsChanged();
}

void KovMemoryModel::removeRecords(const QString &id)
{
    m_records.removeIf([&id](const MemoryRecord &each) { return each.id == id; });
    Q_EMIT recordsChanged();
}

void KovMemoryModel::setSaving(const QString &id, bool saving)
{
    if (saving)
        m_savingIds.insert(id);
    else
        m_savingIds.remove(id);
    Q_EMIT savingIdsChanged();
}

void KovMemoryModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void KovMemoryModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void KovMemoryModel::setEditConflict(const std::optional<EditConflict> &conflict)
{
    if (m_editConflict == conflict)
        return;
    m_editConflict = conflict;
    Q_EMIT editConflictChanged();
}

void KovMemoryModel::closeConflictOf(const QString &recordId)
{
    if (m_editConflict && m_editConflict->recordId == recordId)
        setEditConflict(std::nullopt);
}

} // namespace kov

#include "moc_kovmemorymodel.cpp"
