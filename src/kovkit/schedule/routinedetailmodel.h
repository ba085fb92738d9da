#pragma once

// One routine with its runs, kept current by live updates and by what its own screens change.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "networking/operationid.h"
#include "records/activity.h"
#include "records/routine.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kov {

class ScheduleAPI;

class RoutineDetailModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api; // required
    };

    RoutineDetailModel(AccountContext context, Services services, Routine routine, QObject *parent = nullptr);
    ~RoutineDetailModel() override;

    // Told of every routine the model takes, and of the id of the routine once it is deleted.
    std::function<void(const Routine &)> onChanged;
    std::function<void(const QString &)> onDeleted;

    Routine routine() const { return m_routine; }
    // The runs held, in the order they arrived.
    QList<Occurrence> occurrences() const { return m_occurrences; }

    // Takes a copy of this routine (another routine's is ignored) unless the held one is newer: a higher
    // revision, or the same one updated later. Tells onChanged of every copy taken, an unchanged one too.
    void apply(const Routine &routine);
    // Takes a run of this routine (another routine's is ignored): it replaces the held run with its id where
    // it stands unless the held copy is further on (Occurrence::isNewerOrEqual), or is appended.
    void apply(const Occurrence &occurrence);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void routineChanged();
    void occurrencesChanged();

private:
    AccountContext m_account;
    Services m_services;
    Routine m_routine;
    QList<Occurrence> m_occurrences;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
