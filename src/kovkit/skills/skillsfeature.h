#pragma once

// Skills for one signed-in account: the library the account keeps, and the models a skills screen asks for
// (a Kov's assignments, a skill's detail, the skill editor, a run's context). It stops what it made when
// the account ends; a screen's model it made is the screen's to delete.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "skills/skilleditormodel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class KovSkillsModel;
class RunContextModel;
class SkillDetailModel;
class SkillsMemoryAPI;
class SkillsModel;
struct Kov;
struct Skill;

class SkillsFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("skills/skillsmodel.h")
    Q_PROPERTY(kov::SkillsModel *library READ library CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    SkillsFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~SkillsFeature() override;

    // The account's skill library.
    SkillsModel *library() const { return m_library; }

    // New models for one screen; the caller owns each.
    KovSkillsModel *makeKovSkills(const Kov &kov);
    SkillDetailModel *makeDetail(const Skill &skill);
    SkillEditorModel *makeEditor(SkillEditorModel::Mode mode, std::optional<SkillDefinition> prefill);
    // `modelName` words a model id as the account's catalogue does at the time.
    RunContextModel *makeRunContext(const QString &runId, const QString &kovId,
                                    std::function<QString(const QString &modelId)> modelName);

    // The account ended: the library's work stops.
    void stop();

Q_SIGNALS:
    // A skill changed or was saved; a saved skill that came from a proposal names it.
    void skillSaved(const kov::Skill &skill, const std::optional<QString> &proposalId);
    // The skills assigned to a Kov changed; `conversationId` is the Kov's conversation.
    void kovSkillsChanged(const QString &conversationId);

private:
    AccountContext m_context;
    Services m_services;
    SkillsModel *m_library = nullptr;

    // Last: cancelled first; its token tells the hooks of the models made here that the account ended.
    TaskScope m_tasks;
};

} // namespace kov
