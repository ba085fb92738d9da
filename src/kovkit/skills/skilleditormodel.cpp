#include "skills/skilleditormodel.h"

#include "networking/api/skillsmemoryapi.h"

namespace kov {

SkillEditorModel::SkillEditorModel(AccountContext context, Services services, Mode mode,
                                   std::optional<SkillDefinition> prefill, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_mode(std::move(mode))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
    if (const Mode::Edit *edit = m_mode.asEdit()) {
        m_baseRevision = edit->skill.currentRevision;
        load(edit->skill.definition);
    } else {
        load(prefill.value_or(SkillDefinition{}));
    }
}

SkillEditorModel::~SkillEditorModel() = default;

void SkillEditorModel::stop()
{
    m_tasks.cancelAll();
}

void SkillEditorModel::load(const SkillDefinition &definition)
{
    m_name = definition.name;
    m_descriptionText = definition.description;
    m_whenToUse = definition.whenToUse;
    m_instructions = definition.instructions;
    m_expectedOutput = definition.expectedOutput;
    m_validationStepsText = definition.validationSteps.join(QLatin1Char('\n'));
    m_capabilities =
        QSet<SkillCapability>(definition.requiredCapabilities.begin(), definition.requiredCapabilities.end());
    m_inputs.clear();
    for (const SkillInput &input : definition.inputs)
        appendInput(input);
}

void SkillEditorModel::appendInput(const SkillInput &input)
{
    m_inputs.append({m_nextInputId++, input.name, input.label, input.required, input.kind});
}

} // namespace kov

#include "moc_skilleditormodel.cpp"
