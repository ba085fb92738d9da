#include "skills/skillsfeature.h"

#include "records/account.h"
#include "records/skill.h"
#include "skills/kovskillsmodel.h"
#include "skills/runcontextmodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skillsmodel.h"

namespace kov {

SkillsFeature::SkillsFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    m_library = new SkillsModel(m_context, {m_services.api}, this);
}

SkillsFeature::~SkillsFeature() = default;

// A screen may keep a model longer than the account lasts: the hooks of the models made here report
// through the feature only while its scope is not cancelled (the account has not ended).

KovSkillsModel *SkillsFeature::makeKovSkills(const Kov &kov)
{
    auto *model = new KovSkillsModel(m_context, {m_services.api}, kov.id);
    model->kovName = kov.name;
    model->onChanged = [this, alive = m_tasks.token(), conversationId = kov.conversationId] {
        if (!alive.isCancelled())
            Q_EMIT kovSkillsChanged(conversationId);
    };
    return model;
}

SkillDetailModel *SkillsFeature::makeDetail(const Skill &skill)
{
    auto *model = new SkillDetailModel(m_context, {m_services.api}, skill);
    model->onChanged = [this, alive = m_tasks.token()](const Skill &changed) {
        if (alive.isCancelled())
            return;
        m_library->apply(changed);
        Q_EMIT skillSaved(changed, std::nullopt);
    };
    return model;
}

SkillEditorModel *SkillsFeature::makeEditor(SkillEditorModel::Mode mode, std::optional<SkillDefinition> prefill)
{
    auto *model = new SkillEditorModel(m_context, {m_services.api}, std::move(mode), std::move(prefill));
    model->onSaved = [this, alive = m_tasks.token()](const Skill &saved, const std::optional<QString> &proposalId) {
        if (alive.isCancelled())
            return;
        m_library->apply(saved);
        Q_EMIT skillSaved(saved, proposalId);
    };
    return model;
}

RunContextModel *SkillsFeature::makeRunContext(const QString &runId, const QString &kovId,
                                               std::function<QString(const QString &modelId)> modelName)
{
    return new RunContextModel(m_context, {m_services.api, std::move(modelName)}, runId, kovId);
}

void SkillsFeature::stop()
{
    m_tasks.cancelAll();
    m_library->stop();
}

} // namespace kov

#include "moc_skillsfeature.cpp"
