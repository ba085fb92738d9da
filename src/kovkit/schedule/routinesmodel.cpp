#include "schedule/routinesmodel.h"

#include "account/sessioncall.h"
#include "networking/api/scheduleapi.h"
#include "networking/outcome.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace kov {

RoutinesModel::RoutinesModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

RoutinesModel::~RoutinesModel() = default;

void RoutinesModel::stop()
{
    m_tasks.cancelAll();
    // A cancelled load never reports its end.
    if (m_loadsRunning > 0) {
        m_loadsRunning = 0;
        Q_EMIT isLoadingChanged();
    }
}

QList<Routine> RoutinesModel::sorted() const
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<Routine> shown = m_routines;
    std::stable_sort(shown.begin(), shown.end(), [&collator](const Routine &a, const Routine &b) {
        if (a.enabled != b.enabled)
            return a.enabled;
        if (a.nextRunAt.has_value() != b.nextRunAt.has_value())
            return a.nextRunAt.has_value();
        if (a.nextRunAt && *a.nextRunAt != *b.nextRunAt)
            return *a.nextRunAt < *b.nextRunAt;
        return collator.compare(a.definition.name, b.definition.name) < 0;
    });
    return shown;
}

std::optional<Routine> RoutinesModel::routine(const QString &id) const
{
    for (const Routine &routine : m_routines)
        if (routine.id == id)
            return routine;
    return std::nullopt;
}

int RoutinesModel::activeCount() const
{
    return int(std::count_if(m_routines.cbegin(), m_routines.cend(), [](const Routine &r) { return r.enabled; }));
}

void RoutinesModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> RoutinesModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> RoutinesModel::doLoad(CancelToken cancel)
{
    if (++m_loadsRunning == 1)
        Q_EMIT isLoadingChanged();
    const Outcome<QList<Routine>> fetched =
        co_await m_account.session->attempt(sessionCall(m_services.api->routines(m_kovId, cancel)), cancel);
    if (fetched.isCancelled())
        co_return;
    if (fetched) {
        // An answer that left before a live update or a save arrived must not move that routine back: a
        // held copy that is strictly newer stays.
        QList<Routine> taken = fetched.value();
        for (Routine &routine : taken) {
            const std::optional<Routine> held = this->routine(routine.id);
            if (held && !routine.isNewerOrEqual(*held))
                routine = *held;
        }
        if (taken != m_routines) {
            m_routines = std::move(taken);
            Q_EMIT routinesChanged();
        }
        if (!m_errorMessage.isEmpty()) {
            m_errorMessage.clear();
            Q_EMIT errorMessageChanged();
        }
    } else if (const std::optional<QString> sentence = errorToShow(fetched)) {
        if (*sentence != m_errorMessage) {
            m_errorMessage = *sentence;
            Q_EMIT errorMessageChanged();
        }
    }
    if (--m_loadsRunning == 0)
        Q_EMIT isLoadingChanged();
    if (!m_hasLoaded) {
        m_hasLoaded = true;
        Q_EMIT hasLoadedChanged();
    }
}

void RoutinesModel::apply(const Routine &routine)
{
    if (routine.kovId != m_kovId)
        return;
    const auto held = std::find_if(m_routines.begin(), m_routines.end(),
                                   [&routine](const Routine &entry) { return entry.id == routine.id; });
    if (held == m_routines.end()) {
        m_routines.append(routine);
    } else {
        if (!routine.isNewerOrEqual(*held) || *held == routine)
            return;
        *held = routine;
    }
    Q_EMIT routinesChanged();
}

void RoutinesModel::remove(const QString &id)
{
    if (m_routines.removeIf([&id](const Routine &routine) { return routine.id == id; }) > 0)
        Q_EMIT routinesChanged();
}

} // namespace kov

#include "moc_routinesmodel.cpp"
