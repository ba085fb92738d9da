#pragma once

// What one run used: its skill, memories, files and steps. Loads the run's context snapshot and resolves
// the memory records it names against the Kov's memory as it is now.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/memory.h"
#include "records/runcontext.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class SkillsMemoryAPI;

class RunContextModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
        // A model id as shown; the part after the last "/" when not given.
        std::function<QString(const QString &modelId)> modelName;
    };

    // One memory record id of the snapshot and what became of it.
    struct MemoryItem
    {
        // found: the Kov's memory still holds it (as `record`, in its current form); deleted: the memory was
        // read and holds no such record; unresolved: the memory could not be read.
        enum class State { found, deleted, unresolved };

        QString id;
        State state = State::unresolved;
        std::optional<MemoryRecord> record;

        QString title() const;
        QString detail() const;
        bool isDeleted() const { return state == State::deleted; }
        friend bool operator==(const MemoryItem &, const MemoryItem &) = default;
    };

    RunContextModel(AccountContext context, Services services, QString runId, QString kovId, QObject *parent = nullptr);
    ~RunContextModel() override;

    QString runId() const { return m_runId; }
    QString kovId() const { return m_kovId; }
    QString modelName(const QString &modelId) const { return m_services.modelName(modelId); }

    // Empty until loaded.
    const std::optional<RunContextSnapshot> &context() const { return m_context; }
    // In the snapshot's order.
    const QList<MemoryItem> &injected() const { return m_injected; }
    const QList<MemoryItem> &omitted() const { return m_omitted; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    // The sentence for the snapshot's reason for leaving records out; nothing without one.
    std::optional<QString> omittedReasonText() const;
    // A reason code of the service as a sentence; an unknown code as it is.
    static QString friendly(const QString &reason);

    // Fetches the snapshot, then the Kov's memory when the snapshot names records. A failed snapshot keeps
    // what was shown and sets the error sentence; a failed memory read only leaves the records unresolved.
    // Never throws; a second load while one runs goes ahead.
    void load();
    QCoro::Task<> awaitLoad();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void contextChanged();
    void memoryChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    void setIsLoading(bool loading);
    void setErrorMessage(const std::optional<QString> &message);
    void setMemory(QList<MemoryItem> injected, QList<MemoryItem> omitted);

    AccountContext m_account;
    Services m_services;
    QString m_runId;
    QString m_kovId;
    std::optional<RunContextSnapshot> m_context;
    QList<MemoryItem> m_injected;
    QList<MemoryItem> m_omitted;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
