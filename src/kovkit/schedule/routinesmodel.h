#pragma once

// The routines of one Kov, kept current between loads by saved routines and live updates.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/routine.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace kov {

class ScheduleAPI;

class RoutinesModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api; // required
    };

    RoutinesModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~RoutinesModel() override;

    QString kovId() const { return m_kovId; }
    // In the order they came: a new routine is appended.
    QList<Routine> routines() const { return m_routines; }

    // Takes a routine of this Kov in: a new one is appended, a known one replaced where it stands unless the
    // held copy is newer (a higher revision, or the same one updated later). Another Kov's is ignored.
    void apply(const Routine &routine);
    // Removes every routine with this id.
    void remove(const QString &id);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void routinesChanged();

private:
    AccountContext m_account;
    Services m_services;
    QString m_kovId;
    QList<Routine> m_routines;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
