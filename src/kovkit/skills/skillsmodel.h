#pragma once

// The workspace's skill library. Other models change it only through apply(), so that a skill saved in an
// editor or archived in a detail panel shows in the library without a reload.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace kov {

class SkillsMemoryAPI;

class SkillsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool includeArchived READ includeArchived WRITE setIncludeArchived NOTIFY includeArchivedChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    SkillsModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~SkillsModel() override;

    // In the service's order, with the skills applied since.
    QList<Skill> skills() const { return m_skills; }
    // What the library shows: the unarchived skills by name, then (while archived ones are included) the
    // archived ones by name.
    QList<Skill> visibleSkills() const;

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    bool includeArchived() const { return m_includeArchived; }
    // A change reloads the library.
    void setIncludeArchived(bool value);

    // Replaces the skill with the same id where it stands, or appends it when it is new.
    void apply(const Skill &skill);

    // Lists the library again; a failure keeps the list and words the failure. Never throws; a second load
    // while one runs goes ahead.
    QCoro::Task<> awaitLoad();
    Q_INVOKABLE void reload();

    // Cancels every running task; the model stays usable.
    void stop();

    // By name ignoring case in the user's language; equal names keep their order.
    static void sortByName(QList<Skill> &skills);

Q_SIGNALS:
    void skillsChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void includeArchivedChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    void setIsLoading(bool value);
    void setErrorMessage(const std::optional<QString> &message);

    AccountContext m_account;
    Services m_services;
    QList<Skill> m_skills;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    bool m_includeArchived = false;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
