#pragma once

// One saved skill as its detail panel shows it.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/skill.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kov {

class SkillsMemoryAPI;

class SkillDetailModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    SkillDetailModel(AccountContext context, Services services, Skill skill, QObject *parent = nullptr);
    ~SkillDetailModel() override;

    Skill skill() const { return m_skill; }

    // Called with the skill after the panel changed it (archived it, say).
    std::function<void(const Skill &)> onChanged;

    // Cancels every running task; the model stays usable.
    void stop();

private:
    AccountContext m_account;
    Services m_services;
    Skill m_skill;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
