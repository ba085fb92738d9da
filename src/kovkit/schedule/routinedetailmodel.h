#pragma once

// One routine with its runs, kept current by live updates and by what its own screens change: its runs
// newest first with paging into earlier ones, the run going now, the offer of a newer skill revision, the
// time the daily budget resets when a run was skipped for it, and the actions a user takes on it.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/activity.h"
#include "records/routine.h"
#include "schedule/scheduletexts.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class ConversationAPI;
class ScheduleAPI;
class SkillsMemoryAPI;

class RoutineDetailModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged FINAL)
    Q_PROPERTY(bool isDeleted READ isDeleted NOTIFY isDeletedChanged FINAL)
    Q_PROPERTY(bool canStopCurrentRun READ canStopCurrentRun NOTIFY canStopCurrentRunChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)
    Q_PROPERTY(QString skillName READ skillNameText NOTIFY skillChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api;             // required
        std::shared_ptr<SkillsMemoryAPI> skills = {}; // without it the skill is never looked up
        std::shared_ptr<ConversationAPI> runs = {};   // without it the current run cannot be stopped
    };

    RoutineDetailModel(AccountContext context, Services services, Routine routine, QObject *parent = nullptr);
    ~RoutineDetailModel() override;

    // Told of every routine the model takes, and of the id of the routine once it is deleted.
    std::function<void(const Routine &)> onChanged;
    std::function<void(const QString &)> onDeleted;

    Routine routine() const { return m_routine; }
    // The runs held, in the order they arrived.
    QList<Occurrence> occurrences() const { return m_occurrences; }
    // The held runs to show: the later scheduled first, the greater id first at the same time.
    QList<Occurrence> shownOccurrences() const;
    // The rows of shownOccurrences(), dates in the routine's own zone.
    QList<OccurrenceRow> rows() const;
    // The summary card of the routine, its next run as the one coming.
    RoutineSummary summary(const QString &kovName) const;
    // The first held run under way (starting, running or waiting for approval) that has a run id.
    std::optional<Occurrence> activeOccurrence() const;
    bool canStopCurrentRun() const { return activeOccurrence() && !m_isWorking; }

    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_loadsRunning > 0; }
    bool isWorking() const { return m_isWorking; }
    bool isDeleted() const { return m_isDeleted; }
    QString errorMessage() const { return m_errorMessage; }
    QString notice() const { return m_notice; }
    // The routine's skill, once looked up; nothing for a routine without one.
    std::optional<QString> skillName() const { return m_skillName; }
    QString skillNameText() const { return m_skillName.value_or(QString()); }
    // A newer revision of the routine's skill that it can move to.
    std::optional<qint64> upgradeRevision() const { return m_upgradeRevision; }
    // When the daily budget resets, known once a run was skipped for it without a time of its own.
    std::optional<QDateTime> budgetResetsAt() const { return m_budgetResetsAt; }

    // Takes a copy of this routine (another routine's is ignored) unless the held one is newer: a higher
    // revision, or the same one updated later. Tells onChanged of every copy taken, an unchanged one too.
    void apply(const Routine &routine);
    // Takes a run of this routine (another routine's is ignored): it replaces the held run with its id where
    // it stands unless the held copy is further on (Occurrence::isNewerOrEqual), or is appended. A run
    // skipped for the budget without a resume time asks when the budget resets, unless that is known.
    void apply(const Occurrence &occurrence);

    // Fetches the routine and the newest page of runs (dropping earlier pages), then looks up the skill
    // and, when a run waits for the budget, when it resets. A failed routine fetch skips the runs.
    void load();
    QCoro::Task<> awaitLoad();
    // Fetches the runs before the earliest held one; held copies stay. Nothing unless there is more, no
    // load runs and a run is held.
    void loadMore();
    QCoro::Task<> awaitLoadMore();

    // The actions: one at a time (false at once while another runs); true when the service accepted.
    void pause();
    QCoro::Task<bool> awaitPause();
    void resume();
    QCoro::Task<bool> awaitResume();
    // A test after a lost connection repeats the same operation id.
    void testNow();
    QCoro::Task<bool> awaitTestNow();
    void stopCurrentRun();
    QCoro::Task<bool> awaitStopCurrentRun();
    void upgradeSkill();
    QCoro::Task<bool> awaitUpgradeSkill();
    QCoro::Task<bool> awaitDeleteRoutine();
    void clearMessages();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void routineChanged();
    void occurrencesChanged();
    void hasMoreChanged();
    void isLoadingChanged();
    void isWorkingChanged();
    void isDeletedChanged();
    void canStopCurrentRunChanged();
    void errorMessageChanged();
    void noticeChanged();
    void skillChanged();
    void budgetResetsAtChanged();

private:
    using Work = std::function<QCoro::Task<bool>(CancelToken)>;

    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doLoadMore(QString before, CancelToken cancel);
    QCoro::Task<> checkSkill(CancelToken cancel);
    QCoro::Task<> checkBudget(CancelToken cancel);
    // The envelope of an action: refuses while another runs, clears both sentences, runs `work`, which
    // sets the error sentence itself when it fails.
    QCoro::Task<bool> perform(Work work);
    QCoro::Task<bool> doPerform(Work work, CancelToken cancel);
    QCoro::Task<bool> doTest(QString operationId, CancelToken cancel);
    QCoro::Task<bool> doStop(QString runId, CancelToken cancel);
    QCoro::Task<bool> doUpgrade(qint64 revision, CancelToken cancel);
    QCoro::Task<bool> doDelete(QString id, CancelToken cancel);
    QCoro::Task<> refreshRuns(CancelToken cancel);

    // Takes the routine whatever its revision (an action's answer), and tells onChanged.
    void take(const Routine &routine);
    // The fetched page, with each run the model holds further on kept as held.
    QList<Occurrence> takingNewest(QList<Occurrence> page) const;
    void setOccurrences(QList<Occurrence> occurrences);
    void setHasMore(bool hasMore);
    void loadStarted();
    void loadEnded();
    void setWorking(bool working);
    void setErrorMessage(const QString &text);
    void setNotice(const QString &text);
    void setSkill(std::optional<QString> name, std::optional<qint64> upgrade);
    void setBudgetResetsAt(std::optional<QDateTime> at);
    bool needsBudget() const;

    AccountContext m_account;
    Services m_services;
    Routine m_routine;
    QList<Occurrence> m_occurrences;
    bool m_hasMore = false;
    int m_loadsRunning = 0;
    bool m_isWorking = false;
    bool m_isDeleted = false;
    bool m_canStop = false;
    QString m_errorMessage;
    QString m_notice;
    std::optional<QString> m_skillName;
    std::optional<qint64> m_upgradeRevision;
    std::optional<QDateTime> m_budgetResetsAt;
    // The test run being asked for; kept only after a lost connection.
    std::optional<QString> m_testOperationId;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
