#pragma once

// One saved skill as its detail panel shows it: the skill, its revisions newest first (those that could
// not be fetched only by number), and archiving.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class SkillsMemoryAPI;

class SkillDetailModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    SkillDetailModel(AccountContext context, Services services, Skill skill, QObject *parent = nullptr);
    ~SkillDetailModel() override;

    Skill skill() const { return m_skill; }
    // Of the last complete load, newest first.
    QList<SkillRevision> revisions() const { return m_revisions; }
    // The revision numbers the last complete load could not fetch, highest first.
    QList<qint64> missingRevisions() const { return m_missingRevisions; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    // Called with the skill after the panel changed it (archived it, say).
    std::function<void(const Skill &)> onChanged;

    // Fetches the skill, then its revisions one after the other, newest first. A revision that fails is
    // remembered as missing; an unauthorized or cancelled one ends the load and keeps the history shown
    // before it. Never throws.
    QCoro::Task<> awaitLoad();
    Q_INVOKABLE void reload();
    // True when the service archived the skill.
    void archive();
    QCoro::Task<bool> awaitArchive();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void skillChanged();
    void historyChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doArchive(CancelToken cancel);
    void setSkill(const Skill &skill);
    void setIsLoading(bool value);
    void setErrorMessage(const std::optional<QString> &message);

    AccountContext m_account;
    Services m_services;
    Skill m_skill;
    QList<SkillRevision> m_revisions;
    QList<qint64> m_missingRevisions;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
