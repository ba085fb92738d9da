#pragma once

// The routines of one Kov, kept current between loads by saved routines and live updates.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/routine.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class ScheduleAPI;

class RoutinesModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY routinesChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api; // required
    };

    RoutinesModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~RoutinesModel() override;

    // A Kov runs at most this many enabled routines.
    static constexpr int maxActiveRoutines = 5;

    QString kovId() const { return m_kovId; }
    // In the order they came: a new routine is appended.
    QList<Routine> routines() const { return m_routines; }
    // In the order shown: enabled first; then the next run, soonest first, those with one first; then the
    // name, in the user's collation without regard to case. Equal ones keep their order.
    QList<Routine> sorted() const;
    std::optional<Routine> routine(const QString &id) const;
    int activeCount() const;
    bool canCreate() const { return activeCount() < maxActiveRoutines; }
    bool isLoading() const { return m_loadsRunning > 0; }
    bool hasLoaded() const { return m_hasLoaded; }
    QString errorMessage() const { return m_errorMessage; }

    // Fetches the Kov's routines, replacing the list, except that a held copy newer than the fetched one
    // (by the rule of apply()) stays. No guard: a second call fetches again.
    void load();
    QCoro::Task<> awaitLoad();

    // Takes a routine of this Kov in: a new one is appended, a known one replaced where it stands unless the
    // held copy is newer (a higher revision, or the same one updated later). Another Kov's is ignored.
    void apply(const Routine &routine);
    // Removes every routine with this id.
    void remove(const QString &id);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void routinesChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void errorMessageChanged();

private:
    AccountContext m_account;
    Services m_services;
    QString m_kovId;
    QList<Routine> m_routines;
    int m_loadsRunning = 0;
    bool m_hasLoaded = false;
    QString m_errorMessage;

    QCoro::Task<> doLoad(CancelToken cancel);

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
