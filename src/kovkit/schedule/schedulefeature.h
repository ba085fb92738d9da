#pragma once

// Routines, activity and budget for one signed-in account: the activity feed and the budget, one routine
// list per Kov and one detail per routine (kept for the account, so that live updates reach them), and the
// routine form a screen asks for.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "schedule/routineformmodel.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class ActivityModel;
class BudgetModel;
class RoutineDetailModel;
class RoutineFormModel;
class RoutinesModel;
class ConnectionsAPI;
class ConversationAPI;
class FilesAPI;
class ScheduleAPI;
class SkillsMemoryAPI;
struct Kov;
struct Occurrence;
struct Routine;

class ScheduleFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("schedule/activitymodel.h")
    Q_MOC_INCLUDE("schedule/budgetmodel.h")
    Q_PROPERTY(kov::ActivityModel *activity READ activity CONSTANT FINAL)
    Q_PROPERTY(kov::BudgetModel *budget READ budget CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api;
        std::shared_ptr<SkillsMemoryAPI> skills = {};     // a routine's skill, for its detail
        std::shared_ptr<ConversationAPI> runs = {};       // stopping a routine's run
        std::shared_ptr<ConnectionsAPI> connections = {}; // what a Kov may use, for a form's skill picker
        std::shared_ptr<FilesAPI> files = {};             // files for a form's skill inputs
    };

    ScheduleFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~ScheduleFeature() override;

    ActivityModel *activity() const { return m_activity; }
    BudgetModel *budget() const { return m_budget; }

    // Kept for the account: the Kov's routine list, and the routine's detail (given the copy the screen
    // has, which an existing detail takes in).
    RoutinesModel *routines(const QString &kovId);
    RoutineDetailModel *routineDetail(const Routine &routine);
    // The routine of the Kov that runs in that conversation, while the Kov's list is kept.
    std::optional<Routine> routineOfConversation(const QString &kovId, const QString &conversationId) const;

    // New forms for one screen, in the system's time zone; the caller owns each. What a form saves reaches
    // the kept list and detail.
    RoutineFormModel *makeRoutineForm(const Kov &kov, const std::optional<QString> &prefill);
    RoutineFormModel *makeRoutineForm(const Routine &editing, const QString &kovName);

    // A routine, or one of its runs, changed; a run that ended or waits refreshes the activity feed later.
    void apply(const Routine &routine);
    void apply(const Occurrence &occurrence);

    // The account ended: the feed and the budget stop, and the kept routine models go.
    void stop();

private:
    RoutineFormModel::Services formServices() const;

    AccountContext m_context;
    Services m_services;
    ActivityModel *m_activity = nullptr;
    BudgetModel *m_budget = nullptr;
    // Children, by Kov id and by routine id.
    QHash<QString, RoutinesModel *> m_routineLists;
    QHash<QString, RoutineDetailModel *> m_routineDetails;

    // Last: cancelled first; its token also tells a form a screen keeps that the account ended.
    TaskScope m_tasks;
};

} // namespace kov
