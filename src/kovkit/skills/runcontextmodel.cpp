#include "skills/runcontextmodel.h"

#include "account/sessioncall.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/outcome.h"
#include "records/modelcatalog.h"
#include "skills/skilltexts.h"

#include <QHash>

namespace kov {

QString RunContextModel::MemoryItem::title() const
{
    switch (state) {
    case State::found: return record ? record->content : QString();
    case State::deleted: return tr("Deleted record");
    case State::unresolved: break;
    }
    return tr("Record ") + id;
}

QString RunContextModel::MemoryItem::detail() const
{
    switch (state) {
    case State::found:
        return record ? MemoryTexts::label(record->scope) + QStringLiteral(" \u00b7 ") + tr("version ") +
                            QString::number(record->version)
                      : QString();
    case State::deleted: return tr("This record was deleted after the run. It cannot be recalled again.");
    case State::unresolved: break;
    }
    return tr("The record could not be loaded.");
}

RunContextModel::RunContextModel(AccountContext context, Services services, QString runId, QString kovId,
                                 QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_runId(std::move(runId))
    , m_kovId(std::move(kovId))
{
    if (!m_services.modelName)
        m_services.modelName = &ModelNames::shortName;
}

RunContextModel::~RunContextModel() = default;

void RunContextModel::stop()
{
    m_tasks.cancelAll();
}

std::optional<QString> RunContextModel::omittedReasonText() const
{
    if (!m_context || !m_context->omittedReason || m_context->omittedReason->isEmpty())
        return std::nullopt;
    return friendly(*m_context->omittedReason);
}

QString RunContextModel::friendly(const QString &reason)
{
    if (reason == u"budget" || reason == u"over_budget" || reason == u"budget_exceeded")
        return tr("The memory budget was full.");
    if (reason == u"max_records")
        return tr("More records exist than the record limit allows.");
    if (reason == u"max_chars" || reason == u"max_injected_chars")
        return tr("The character budget for memory was full.");
    return reason;
}

void RunContextModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> RunContextModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> RunContextModel::doLoad(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const QString runId = m_runId;
    const QString kovId = m_kovId;
    setIsLoading(true);

    const Outcome<RunContextSnapshot> snapshot =
        co_await session->attempt(sessionCall(api->runContext(runId, cancel)), cancel);
    if (cancel.isCancelled())
        co_return;
    if (!snapshot) {
        // The session's watch has reported an ended session already: no hook here.
        if (const std::optional<QString> text = errorToShow(snapshot.failure()))
            setErrorMessage(*text);
        setIsLoading(false);
        co_return;
    }
    const RunContextSnapshot context = snapshot.value();
    if (m_context != context) {
        m_context = context;
        Q_EMIT contextChanged();
    }

    if (context.injectedMemoryIds.isEmpty() && context.omittedMemoryIds.isEmpty()) {
        setMemory({}, {});
    } else {
        // Not through the session's watch: a failure here only leaves the records unresolved.
        const Outcome<KovMemory> memory = co_await attempt(api->kovMemory(kovId, cancel), cancel);
        if (cancel.isCancelled())
            co_return;
        QHash<QString, MemoryRecord> records;
        if (memory)
            for (const MemoryRecord &record : memory.value().records)
                if (!records.contains(record.id))
                    records.insert(record.id, record);
        const auto items = [&](const QList<QString> &ids) {
            QList<MemoryItem> list;
            list.reserve(ids.size());
            for (const QString &id : ids) {
                if (!memory)
                    list.append({id, MemoryItem::State::unresolved, std::nullopt});
                else if (const auto found = records.constFind(id); found != records.cend())
                    list.append({id, MemoryItem::State::found, *found});
                else
                    list.append({id, MemoryItem::State::deleted, std::nullopt});
            }
            return list;
        };
        setMemory(items(context.injectedMemoryIds), items(context.omittedMemoryIds));
    }
    setErrorMessage(std::nullopt);
    setIsLoading(false);
}

void RunContextModel::setIsLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void RunContextModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void RunContextModel::setMemory(QList<MemoryItem> injected, QList<MemoryItem> omitted)
{
    if (m_injected == injected && m_omitted == omitted)
        return;
    m_injected = std::move(injected);
    m_omitted = std::move(omitted);
    Q_EMIT memoryChanged();
}

} // namespace kov

#include "moc_runcontextmodel.cpp"
