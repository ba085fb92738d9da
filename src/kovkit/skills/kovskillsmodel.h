#pragma once

// The skills assigned to one Kov, and those it could still be given. One request at a time per skill.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class SkillsMemoryAPI;

class KovSkillsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    KovSkillsModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovSkillsModel() override;

    QString kovId() const { return m_kovId; }
    // The whole library, archived skills included, in the service's order.
    QList<Skill> skills() const { return m_skills; }
    // Skill ids with an assign or unassign in flight.
    QSet<QString> busy() const { return m_busy; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    // The assigned skills (archived ones too) and the unassigned, unarchived ones, each by name.
    QList<Skill> assigned() const;
    QList<Skill> available() const;

    // The Kov's name as its panel opened, for the panel's words.
    QString kovName;

    // Called after the Kov's skill assignment changed.
    std::function<void()> onChanged;

    QCoro::Task<> awaitLoad();
    Q_INVOKABLE void reload();
    // True when the service confirmed the change (an unassign also when the assignment was gone); false,
    // without a request, for a skill with a request in flight or (assigning) an archived one.
    QCoro::Task<bool> awaitAssign(Skill skill);
    QCoro::Task<bool> awaitUnassign(Skill skill);
    Q_INVOKABLE void assignSkill(const QString &skillId);
    Q_INVOKABLE void unassignSkill(const QString &skillId);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void skillsChanged();
    void busyChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doAssign(Skill skill, bool assigning, CancelToken cancel);
    std::optional<Skill> skill(const QString &id) const;
    void setBusy(const QString &id, bool busy);
    void setAssigned(const QString &id, bool assigned);
    void setIsLoading(bool value);
    void setErrorMessage(const std::optional<QString> &message);

    AccountContext m_account;
    Services m_services;
    QString m_kovId;
    QList<Skill> m_skills;
    QSet<QString> m_assignedIds;
    QSet<QString> m_busy;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
