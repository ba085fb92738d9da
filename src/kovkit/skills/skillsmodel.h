#pragma once

// The workspace's skill library. Other models change it only through apply(), so that a skill saved in an
// editor or archived in a detail panel shows in the library without a reload.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/skill.h"

#include <QList>
#include <QObject>

#include <memory>

namespace kov {

class SkillsMemoryAPI;

class SkillsModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    SkillsModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~SkillsModel() override;

    // In the service's order, with the skills applied since.
    QList<Skill> skills() const { return m_skills; }

    // Replaces the skill with the same id where it stands, or appends it when it is new.
    void apply(const Skill &skill);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void skillsChanged();

private:
    AccountContext m_account;
    Services m_services;
    QList<Skill> m_skills;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
