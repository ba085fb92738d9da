#include "schedule/routinedetailmodel.h"

#include "account/sessioncall.h"
#include "networking/api/conversationapi.h"
#include "networking/api/scheduleapi.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/apierror.h"
#include "networking/outcome.h"
#include "records/device.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <utility>

namespace kov {

namespace {

QCoro::Task<> noDetailWork()
{
    co_return;
}

QCoro::Task<bool> detailActionRefused()
{
    co_return false;
}

// Runs `operation`, keeping a routine conflict it fails with (which the outcome only words).
QCoro::Task<Routine> keepingConflict(QCoro::Task<Routine> operation, std::optional<RoutineConflictError> &conflict)
{
    try {
        co_return co_await std::move(operation);
    } catch (const RoutineConflictError &error) {
        conflict = error;
        throw;
    }
}

bool isConflict(const Failure *failure)
{
    return failure && failure->api && failure->api->code() == APIErrorCode::conflict;
}

} // namespace

RoutineDetailModel::RoutineDetailModel(AccountContext context, Services services, Routine routine, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_routine(std::move(routine))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
    // The stop offer follows the runs and the running action.
    const auto updateCanStop = [this] {
        if (canStopCurrentRun() == m_canStop)
            return;
        m_canStop = !m_canStop;
        Q_EMIT canStopCurrentRunChanged();
    };
    connect(this, &RoutineDetailModel::occurrencesChanged, this, updateCanStop);
    connect(this, &RoutineDetailModel::isWorkingChanged, this, updateCanStop);
}

RoutineDetailModel::~RoutineDetailModel() = default;

void RoutineDetailModel::stop()
{
    m_tasks.cancelAll();
    // Cancelled work never reports its end.
    if (m_loadsRunning > 0) {
        m_loadsRunning = 0;
        Q_EMIT isLoadingChanged();
    }
    setWorking(false);
}

QList<Occurrence> RoutineDetailModel::shownOccurrences() const
{
    QList<Occurrence> shown = m_occurrences;
    std::stable_sort(shown.begin(), shown.end(), [](const Occurrence &a, const Occurrence &b) {
        if (a.scheduledAt != b.scheduledAt)
            return a.scheduledAt > b.scheduledAt;
        return a.id > b.id;
    });
    return shown;
}

QList<OccurrenceRow> RoutineDetailModel::rows() const
{
    QList<OccurrenceRow> rows;
    for (const Occurrence &occurrence : shownOccurrences())
        rows.append(OccurrenceRow::make(occurrence, m_routine.definition.schedule.timezone, m_budgetResetsAt));
    return rows;
}

RoutineSummary RoutineDetailModel::summary(const QString &kovName) const
{
    SchedulePreview coming;
    if (m_routine.nextRunAt)
        coming.next.append(*m_routine.nextRunAt);
    return RoutineSummary::make(m_routine.definition, kovName, m_skillName, coming);
}

std::optional<Occurrence> RoutineDetailModel::activeOccurrence() const
{
    for (const Occurrence &occurrence : m_occurrences)
        if (isActive(occurrence.status) && occurrence.runId)
            return occurrence;
    return std::nullopt;
}

void RoutineDetailModel::take(const Routine &routine)
{
    if (routine != m_routine) {
        m_routine = routine;
        Q_EMIT routineChanged();
    }
    if (onChanged) {
        const auto hook = onChanged; // the hook may replace itself
        hook(routine);
    }
}

void RoutineDetailModel::apply(const Routine &routine)
{
    if (routine.id != m_routine.id || !routine.isNewerOrEqual(m_routine))
        return;
    take(routine);
}

void RoutineDetailModel::apply(const Occurrence &occurrence)
{
    if (occurrence.routineId != m_routine.id)
        return;
    const auto held = std::find_if(m_occurrences.begin(), m_occurrences.end(),
                                   [&occurrence](const Occurrence &entry) { return entry.id == occurrence.id; });
    if (held == m_occurrences.end()) {
        m_occurrences.append(occurrence);
        Q_EMIT occurrencesChanged();
    } else if (*held != occurrence && occurrence.isNewerOrEqual(*held)) {
        *held = occurrence;
        Q_EMIT occurrencesChanged();
    }
    const bool waitsForBudget =
        occurrence.skipReason && *occurrence.skipReason == SkipReasonCase::budgetExhausted && !occurrence.resumesAt;
    if (waitsForBudget && !m_budgetResetsAt)
        m_tasks.spawn(checkBudget(m_tasks.token()));
}

QList<Occurrence> RoutineDetailModel::takingNewest(QList<Occurrence> page) const
{
    // A page fetched before a live update (or a test's answer) arrived is a late answer: the runs that
    // update moved on stay as held, and a run that started meanwhile, later than any on the page, stays.
    std::optional<QDateTime> newest;
    QSet<QString> onPage;
    for (Occurrence &fetched : page) {
        onPage.insert(fetched.id);
        if (!newest || fetched.scheduledAt > *newest)
            newest = fetched.scheduledAt;
        for (const Occurrence &held : std::as_const(m_occurrences)) {
            if (held.id == fetched.id && !fetched.isNewerOrEqual(held)) {
                fetched = held;
                break;
            }
        }
    }
    for (const Occurrence &held : std::as_const(m_occurrences))
        if (!onPage.contains(held.id) && (!newest || held.scheduledAt > *newest))
            page.append(held);
    return page;
}

void RoutineDetailModel::setOccurrences(QList<Occurrence> occurrences)
{
    if (occurrences == m_occurrences)
        return;
    m_occurrences = std::move(occurrences);
    Q_EMIT occurrencesChanged();
}

void RoutineDetailModel::setHasMore(bool hasMore)
{
    if (m_hasMore == hasMore)
        return;
    m_hasMore = hasMore;
    Q_EMIT hasMoreChanged();
}

void RoutineDetailModel::loadStarted()
{
    if (++m_loadsRunning == 1)
        Q_EMIT isLoadingChanged();
}

void RoutineDetailModel::loadEnded()
{
    if (--m_loadsRunning == 0)
        Q_EMIT isLoadingChanged();
}

void RoutineDetailModel::setWorking(bool working)
{
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    Q_EMIT isWorkingChanged();
}

void RoutineDetailModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void RoutineDetailModel::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void RoutineDetailModel::setSkill(std::optional<QString> name, std::optional<qint64> upgrade)
{
    if (m_skillName == name && m_upgradeRevision == upgrade)
        return;
    m_skillName = std::move(name);
    m_upgradeRevision = upgrade;
    Q_EMIT skillChanged();
}

void RoutineDetailModel::setBudgetResetsAt(std::optional<QDateTime> at)
{
    if (m_budgetResetsAt == at)
        return;
    m_budgetResetsAt = std::move(at);
    Q_EMIT budgetResetsAtChanged();
}

bool RoutineDetailModel::needsBudget() const
{
    return std::any_of(m_occurrences.cbegin(), m_occurrences.cend(), [](const Occurrence &occurrence) {
        return occurrence.skipReason && *occurrence.skipReason == SkipReasonCase::budgetExhausted &&
               !occurrence.resumesAt;
    });
}

void RoutineDetailModel::clearMessages()
{
    setErrorMessage({});
    setNotice({});
}

// Loading.

void RoutineDetailModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> RoutineDetailModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> RoutineDetailModel::doLoad(CancelToken cancel)
{
    loadStarted();
    const Outcome<Routine> fetched =
        co_await m_account.session->attempt(sessionCall(m_services.api->routine(m_routine.id, cancel)), cancel);
    if (fetched.isCancelled())
        co_return;
    if (fetched) {
        apply(fetched.value());
        const std::optional<QString> newest;
        const Outcome<OccurrencePage> page = co_await m_account.session->attempt(
            sessionCall(m_services.api->occurrences(m_routine.id, newest, cancel)), cancel);
        if (page.isCancelled())
            co_return;
        if (page) {
            setOccurrences(takingNewest(page->occurrences));
            setHasMore(page->hasMore);
            setErrorMessage({});
        } else if (const std::optional<QString> text = errorToShow(page)) {
            setErrorMessage(*text);
        }
    } else if (const std::optional<QString> text = errorToShow(fetched)) {
        setErrorMessage(*text);
    }
    co_await checkSkill(cancel);
    if (cancel.isCancelled())
        co_return;
    if (needsBudget())
        co_await checkBudget(cancel);
    if (cancel.isCancelled())
        co_return;
    loadEnded();
}

void RoutineDetailModel::loadMore()
{
    m_tasks.spawn(awaitLoadMore());
}

QCoro::Task<> RoutineDetailModel::awaitLoadMore()
{
    if (!m_hasMore || isLoading() || m_occurrences.isEmpty())
        return noDetailWork();
    // The earliest scheduled run; the first held of several at that time.
    const auto earliest =
        std::min_element(m_occurrences.cbegin(), m_occurrences.cend(),
                         [](const Occurrence &a, const Occurrence &b) { return a.scheduledAt < b.scheduledAt; });
    return doLoadMore(earliest->id, m_tasks.token());
}

QCoro::Task<> RoutineDetailModel::doLoadMore(QString before, CancelToken cancel)
{
    loadStarted();
    const Outcome<OccurrencePage> page = co_await m_account.session->attempt(
        sessionCall(m_services.api->occurrences(m_routine.id, before, cancel)), cancel);
    if (page.isCancelled())
        co_return;
    if (page) {
        QList<Occurrence> occurrences = m_occurrences;
        QSet<QString> held;
        for (const Occurrence &occurrence : std::as_const(m_occurrences))
            held.insert(occurrence.id);
        for (const Occurrence &occurrence : page->occurrences)
            if (!held.contains(occurrence.id))
                occurrences.append(occurrence);
        setOccurrences(std::move(occurrences));
        setHasMore(page->hasMore);
    } else if (const std::optional<QString> text = errorToShow(page)) {
        setErrorMessage(*text);
    }
    loadEnded();
}

QCoro::Task<> RoutineDetailModel::checkSkill(CancelToken cancel)
{
    const std::optional<RoutineSkill> skill = m_routine.definition.skill;
    if (!skill) {
        setSkill(std::nullopt, std::nullopt);
        co_return;
    }
    if (!m_services.skills)
        co_return;
    // Any failure leaves what is shown.
    const Outcome<Skill> found = co_await attempt(m_services.skills->skill(skill->skillId, cancel), cancel);
    if (!found)
        co_return;
    std::optional<qint64> upgrade;
    if (!found->isArchived() && skill->revision < found->currentRevision)
        upgrade = found->currentRevision;
    setSkill(found->definition.name, upgrade);
}

QCoro::Task<> RoutineDetailModel::checkBudget(CancelToken cancel)
{
    // Any failure leaves what is shown.
    const Outcome<Budget> budget = co_await attempt(m_services.api->budget(cancel), cancel);
    if (budget)
        setBudgetResetsAt(budget->resetsAt);
}

// Actions.

QCoro::Task<bool> RoutineDetailModel::perform(Work work)
{
    if (m_isWorking)
        return detailActionRefused();
    // Set before the first wait: a second action at once is refused.
    setWorking(true);
    setErrorMessage({});
    setNotice({});
    return doPerform(std::move(work), m_tasks.token());
}

QCoro::Task<bool> RoutineDetailModel::doPerform(Work work, CancelToken cancel)
{
    const bool done = co_await work(cancel);
    if (cancel.isCancelled())
        co_return false;
    setWorking(false);
    co_return done;
}

void RoutineDetailModel::pause()
{
    m_tasks.spawn(awaitPause());
}

QCoro::Task<bool> RoutineDetailModel::awaitPause()
{
    return perform([this](CancelToken cancel) -> QCoro::Task<bool> {
        const Outcome<Routine> paused = co_await m_account.session->attempt(
            sessionCall(m_services.api->pauseRoutine(m_routine.id, cancel)), cancel);
        if (paused.isCancelled())
            co_return false;
        if (!paused) {
            if (const std::optional<QString> text = errorToShow(paused))
                setErrorMessage(*text);
            co_return false;
        }
        take(paused.value());
        setNotice(
            activeOccurrence()
                ? QCoreApplication::translate(
                      "RoutineDetailModel", "Paused. The run that is going continues. Use Stop current run to end it.")
                : QCoreApplication::translate("RoutineDetailModel", "Paused. No new runs will start."));
        co_return true;
    });
}

void RoutineDetailModel::resume()
{
    m_tasks.spawn(awaitResume());
}

QCoro::Task<bool> RoutineDetailModel::awaitResume()
{
    return perform([this](CancelToken cancel) -> QCoro::Task<bool> {
        const Outcome<Routine> resumed = co_await m_account.session->attempt(
            sessionCall(m_services.api->resumeRoutine(m_routine.id, cancel)), cancel);
        if (resumed.isCancelled())
            co_return false;
        if (!resumed) {
            if (const std::optional<QString> text = errorToShow(resumed))
                setErrorMessage(*text);
            co_return false;
        }
        take(resumed.value());
        setNotice(QCoreApplication::translate("RoutineDetailModel", "Resumed."));
        co_return true;
    });
}

void RoutineDetailModel::testNow()
{
    m_tasks.spawn(awaitTestNow());
}

QCoro::Task<bool> RoutineDetailModel::awaitTestNow()
{
    if (!m_testOperationId)
        m_testOperationId = m_account.makeOperationId();
    return perform(
        [this, operationId = *m_testOperationId](CancelToken cancel) { return doTest(operationId, cancel); });
}

QCoro::Task<bool> RoutineDetailModel::doTest(QString operationId, CancelToken cancel)
{
    const Outcome<Occurrence> started = co_await m_account.session->attempt(
        sessionCall(m_services.api->testRoutine(m_routine.id, operationId, cancel)), cancel);
    if (started.isCancelled())
        co_return false;
    // Only a lost connection may have reached the service: the next test asks again with the same id.
    const APIError *error = started.apiError();
    if (!(error && error->isNetwork()))
        m_testOperationId.reset();
    if (!started) {
        if (const std::optional<QString> text = errorToShow(started))
            setErrorMessage(*text);
        co_return false;
    }
    apply(started.value());
    setNotice(QCoreApplication::translate("RoutineDetailModel",
                                          "Test run started. It does real work and uses the Kov's normal "
                                          "permissions. Writes still need your approval."));
    co_return true;
}

void RoutineDetailModel::stopCurrentRun()
{
    m_tasks.spawn(awaitStopCurrentRun());
}

QCoro::Task<bool> RoutineDetailModel::awaitStopCurrentRun()
{
    const std::optional<Occurrence> active = activeOccurrence();
    if (!active || !m_services.runs)
        return detailActionRefused();
    return perform([this, runId = *active->runId](CancelToken cancel) { return doStop(runId, cancel); });
}

QCoro::Task<bool> RoutineDetailModel::doStop(QString runId, CancelToken cancel)
{
    const Outcome<Run> stopped =
        co_await m_account.session->attempt(sessionCall(m_services.runs->cancelRun(runId, cancel)), cancel);
    if (stopped.isCancelled())
        co_return false;
    if (!stopped) {
        if (const std::optional<QString> text = errorToShow(stopped))
            setErrorMessage(*text);
        co_return false;
    }
    setNotice(QCoreApplication::translate("RoutineDetailModel", "Stopping the current run."));
    // The runs are fetched again once the action is over; a failure there is not shown.
    m_tasks.spawn(refreshRuns(m_tasks.token()));
    co_return true;
}

QCoro::Task<> RoutineDetailModel::refreshRuns(CancelToken cancel)
{
    const std::optional<QString> newest;
    const Outcome<OccurrencePage> page = co_await m_account.session->attempt(
        sessionCall(m_services.api->occurrences(m_routine.id, newest, cancel)), cancel);
    if (!page)
        co_return;
    setOccurrences(takingNewest(page->occurrences));
    setHasMore(page->hasMore);
}

void RoutineDetailModel::upgradeSkill()
{
    m_tasks.spawn(awaitUpgradeSkill());
}

QCoro::Task<bool> RoutineDetailModel::awaitUpgradeSkill()
{
    if (!m_upgradeRevision || m_isWorking)
        return detailActionRefused();
    setWorking(true);
    setErrorMessage({});
    setNotice({});
    return doUpgrade(*m_upgradeRevision, m_tasks.token());
}

QCoro::Task<bool> RoutineDetailModel::doUpgrade(qint64 revision, CancelToken cancel)
{
    std::optional<RoutineConflictError> conflict;
    const Outcome<Routine> upgraded = co_await m_account.session->attempt(
        sessionCall(keepingConflict(
            m_services.api->upgradeRoutineSkill(m_routine.id, m_routine.revision, revision, cancel), conflict)),
        cancel);
    if (upgraded.isCancelled())
        co_return false;
    if (upgraded) {
        take(upgraded.value());
        setSkill(m_skillName, std::nullopt);
        setNotice(QCoreApplication::translate("RoutineDetailModel", "Now uses skill revision %1. Future runs use it.")
                      .arg(revision));
        setWorking(false);
        co_return true;
    }
    if (!conflict && !isConflict(upgraded.failure())) {
        if (const std::optional<QString> text = errorToShow(upgraded))
            setErrorMessage(*text);
        setWorking(false);
        co_return false;
    }

    // Changed elsewhere: show the latest version, or say why it could not be loaded.
    QString notLoaded;
    bool sessionEnded = false;
    if (conflict && conflict->current()) {
        take(*conflict->current());
    } else {
        const Outcome<Routine> latest =
            co_await m_account.session->attempt(sessionCall(m_services.api->routine(m_routine.id, cancel)), cancel);
        if (latest.isCancelled())
            co_return false;
        if (latest)
            take(latest.value());
        else if (latest.failure()->endsSession())
            sessionEnded = true;
        else
            notLoaded = failureSentence(latest);
    }
    co_await checkSkill(cancel);
    if (cancel.isCancelled())
        co_return false;
    if (!notLoaded.isEmpty())
        setNotice(QCoreApplication::translate("RoutineDetailModel",
                                              "This routine changed on another device, and its latest version "
                                              "could not be loaded: %1 Try again.")
                      .arg(notLoaded));
    else if (!sessionEnded)
        setNotice(QCoreApplication::translate("RoutineDetailModel",
                                              "This routine changed on another device. We loaded the latest "
                                              "version. Check it, then upgrade again if you still want to."));
    setWorking(false);
    co_return false;
}

QCoro::Task<bool> RoutineDetailModel::awaitDeleteRoutine()
{
    return perform([this, id = m_routine.id](CancelToken cancel) { return doDelete(id, cancel); });
}

QCoro::Task<bool> RoutineDetailModel::doDelete(QString id, CancelToken cancel)
{
    const Outcome<void> deleted =
        co_await m_account.session->attempt(sessionCall(m_services.api->deleteRoutine(id, cancel)), cancel);
    if (deleted.isCancelled())
        co_return false;
    if (!deleted) {
        if (const std::optional<QString> text = errorToShow(deleted))
            setErrorMessage(*text);
        co_return false;
    }
    if (!m_isDeleted) {
        m_isDeleted = true;
        Q_EMIT isDeletedChanged();
    }
    if (onDeleted) {
        const auto hook = onDeleted;
        hook(id);
    }
    co_return true;
}

} // namespace kov

#include "moc_routinedetailmodel.cpp"
