#include "skills/skilleditormodel.h"

#include "account/sessioncall.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/outcome.h"
#include "skills/textrules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// The definition with every text in one canonical form, so that equal-looking texts compare equal.
SkillDefinition canonical(SkillDefinition definition)
{
    for (QString *text : {&definition.name, &definition.description, &definition.whenToUse, &definition.instructions,
                          &definition.expectedOutput})
        *text = composed(*text);
    for (SkillInput &input : definition.inputs) {
        input.name = composed(input.name);
        input.label = composed(input.label);
    }
    for (QString &step : definition.validationSteps)
        step = composed(step);
    return definition;
}

bool sameDefinition(const SkillDefinition &a, const SkillDefinition &b)
{
    return a == b || canonical(a) == canonical(b);
}

bool canonicalLess(const QString &a, const QString &b)
{
    const QList<uint> left = composed(a).toUcs4();
    const QList<uint> right = composed(b).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// The kind's place among those the form offers (text, file, repository); -1 for a kind it does not offer.
int kindIndex(const SkillInputKind &kind)
{
    switch (kind.value()) {
    case SkillInputKindCase::text: return 0;
    case SkillInputKindCase::file: return 1;
    case SkillInputKindCase::repository: return 2;
    case SkillInputKindCase::other: break;
    }
    return -1;
}

} // namespace

SkillInputRowsModel::SkillInputRowsModel(QObject *parent)
    : ListModel<SkillInputDraft>(
          QMetaEnum::fromType<Role>(), [](const SkillInputDraft &row) { return QString::number(row.id); }, parent)
{}

QVariant SkillInputRowsModel::roleData(const SkillInputDraft &row, int role) const
{
    switch (Role(role)) {
    case InputIdRole: return row.id;
    case NameRole: return row.name;
    case LabelRole: return row.label;
    case IsRequiredRole: return row.required;
    case KindRole: return row.kind.rawValue();
    case KindIndexRole: return kindIndex(row.kind);
    }
    return {};
}

SkillEditorModel::SkillEditorModel(AccountContext context, Services services, Mode mode,
                                   std::optional<SkillDefinition> prefill, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_mode(std::move(mode))
    , m_inputRows(new SkillInputRowsModel(this))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
    if (const Mode::Edit *edit = m_mode.asEdit()) {
        m_baseRevision = edit->skill.currentRevision;
        load(edit->skill.definition);
    } else {
        load(prefill.value_or(SkillDefinition{}));
    }
    m_inputRows->setRows(m_inputs);
    m_canSave = canSave();
}

SkillEditorModel::~SkillEditorModel() = default;

void SkillEditorModel::stop()
{
    m_tasks.cancelAll();
    setIsSaving(false);
}

// ----------------------------------------------------------------------------------------------------
// Fields

void SkillEditorModel::fieldChanged()
{
    m_inputRows->setRows(m_inputs);
    Q_EMIT fieldsChanged();
    const bool can = canSave();
    if (can != m_canSave) {
        m_canSave = can;
        Q_EMIT canSaveChanged();
    }
}

void SkillEditorModel::setText(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    fieldChanged();
}

void SkillEditorModel::setName(const QString &value)
{
    setText(m_name, value);
}

void SkillEditorModel::setDescriptionText(const QString &value)
{
    setText(m_descriptionText, value);
}

void SkillEditorModel::setWhenToUse(const QString &value)
{
    setText(m_whenToUse, value);
}

void SkillEditorModel::setInstructions(const QString &value)
{
    setText(m_instructions, value);
}

void SkillEditorModel::setExpectedOutput(const QString &value)
{
    setText(m_expectedOutput, value);
}

void SkillEditorModel::setValidationStepsText(const QString &value)
{
    setText(m_validationStepsText, value);
}

void SkillEditorModel::setReviewed(bool value)
{
    if (m_reviewed == value)
        return;
    m_reviewed = value;
    fieldChanged();
}

void SkillEditorModel::addInput()
{
    appendInput(SkillInput{QString(), QString(), true, SkillInputKindCase::text});
    fieldChanged();
}

void SkillEditorModel::removeInput(int id)
{
    const qsizetype removed = m_inputs.removeIf([id](const InputDraft &row) { return row.id == id; });
    if (removed > 0)
        fieldChanged();
}

void SkillEditorModel::updateInput(int id, std::optional<QString> name, std::optional<QString> label,
                                   std::optional<bool> required, std::optional<SkillInputKind> kind)
{
    const auto row =
        std::find_if(m_inputs.begin(), m_inputs.end(), [id](const InputDraft &draft) { return draft.id == id; });
    if (row == m_inputs.end())
        return;
    if (name)
        row->name = *name;
    if (label)
        row->label = *label;
    if (required)
        row->required = *required;
    if (kind)
        row->kind = *kind;
    fieldChanged();
}

void SkillEditorModel::setInputKind(int id, const QString &kind)
{
    updateInput(id, std::nullopt, std::nullopt, std::nullopt, SkillInputKind::fromRawValue(kind));
}

void SkillEditorModel::setCapability(const SkillCapability &capability, bool enabled)
{
    if (enabled)
        m_capabilities.insert(capability);
    else
        m_capabilities.remove(capability);
    fieldChanged();
}

void SkillEditorModel::setCapabilityEnabled(const QString &capability, bool enabled)
{
    setCapability(SkillCapability::fromRawValue(capability), enabled);
}

bool SkillEditorModel::hasCapability(const QString &capability) const
{
    return m_capabilities.contains(SkillCapability::fromRawValue(capability));
}

// ----------------------------------------------------------------------------------------------------
// Derived

SkillDefinition SkillEditorModel::definition() const
{
    SkillDefinition made;
    made.name = TextRules::trimmed(m_name);
    made.description = TextRules::trimmed(m_descriptionText);
    made.whenToUse = TextRules::trimmed(m_whenToUse);
    made.instructions = TextRules::trimmed(m_instructions);
    made.expectedOutput = TextRules::trimmed(m_expectedOutput);
    for (const InputDraft &row : m_inputs)
        made.inputs.append(
            SkillInput{TextRules::trimmed(row.name), TextRules::trimmed(row.label), row.required, row.kind});
    made.validationSteps = TextRules::lines(m_validationStepsText);
    QList<SkillCapability> others;
    for (const SkillCapability &capability : m_capabilities)
        if (!knownSkillCapabilities().contains(capability))
            others.append(capability);
    for (const SkillCapability &capability : knownSkillCapabilities())
        if (m_capabilities.contains(capability))
            made.requiredCapabilities.append(capability);
    std::sort(others.begin(), others.end(), [](const SkillCapability &a, const SkillCapability &b) {
        return canonicalLess(a.rawValue(), b.rawValue());
    });
    made.requiredCapabilities.append(others);
    return made;
}

QStringList SkillEditorModel::validationMessages() const
{
    const SkillDefinition made = definition();
    QStringList messages;
    if (made.name.isEmpty())
        messages.append(tr("Give the skill a name."));
    if (made.description.isEmpty())
        messages.append(tr("Describe what the skill does."));
    if (made.whenToUse.isEmpty())
        messages.append(tr("Say when to use the skill."));
    if (made.instructions.isEmpty())
        messages.append(tr("Write the instructions."));
    if (made.expectedOutput.isEmpty())
        messages.append(tr("Describe the expected output."));
    QStringList seen;
    for (qsizetype i = 0; i < made.inputs.size(); ++i) {
        const SkillInput &input = made.inputs.at(i);
        if (input.name.isEmpty() || input.label.isEmpty()) {
            messages.append(tr("Input %1 needs a name and a label.").arg(i + 1));
            continue;
        }
        if (!TextRules::isIdentifier(input.name))
            messages.append(tr("Input name \"%1\" can use letters, digits and underscores only.").arg(input.name));
        const bool twice = std::any_of(seen.begin(), seen.end(),
                                       [&input](const QString &name) { return TextRules::sameText(name, input.name); });
        if (twice)
            messages.append(tr("Input name \"%1\" is used twice.").arg(input.name));
        else
            seen.append(input.name);
    }
    return messages;
}

bool SkillEditorModel::hasChanges() const
{
    const Mode::Edit *edit = m_mode.asEdit();
    return !edit || !sameDefinition(definition(), edit->skill.definition);
}

bool SkillEditorModel::canSave() const
{
    return !m_isSaving && validationMessages().isEmpty() && !m_conflict && (!requiresReview() || m_reviewed) &&
           hasChanges();
}

bool SkillEditorModel::hasSource() const
{
    const Mode::Create *create = m_mode.asCreate();
    return create && (create->sourceRunId || create->proposalId);
}

std::optional<QString> SkillEditorModel::sourceRunId() const
{
    const Mode::Create *create = m_mode.asCreate();
    return create ? create->sourceRunId : std::nullopt;
}

std::optional<QString> SkillEditorModel::proposalId() const
{
    const Mode::Create *create = m_mode.asCreate();
    return create ? create->proposalId : std::nullopt;
}

// ----------------------------------------------------------------------------------------------------
// Saving

void SkillEditorModel::save()
{
    m_tasks.spawn(awaitSave());
}

QCoro::Task<std::optional<Skill>> SkillEditorModel::awaitSave()
{
    if (!canSave())
        return []() -> QCoro::Task<std::optional<Skill>> { co_return std::nullopt; }();
    return doSave(m_tasks.token());
}

QCoro::Task<std::optional<Skill>> SkillEditorModel::doSave(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const SkillDefinition sent = definition();
    setIsSaving(true);
    setErrorMessage(std::nullopt);

    if (const Mode::Edit *edit = m_mode.asEdit()) {
        const QString skillId = edit->skill.id;
        const qint64 expected = m_baseRevision.value_or(edit->skill.currentRevision);
        const Outcome<Skill> revised =
            co_await session->attempt(sessionCall(api->reviseSkill(skillId, expected, sent, cancel)), cancel);
        if (cancel.isCancelled())
            co_return std::nullopt;
        if (revised) {
            const Skill saved = revised.value();
            m_baseRevision = saved.currentRevision;
            if (onSaved)
                onSaved(saved, std::nullopt);
            setIsSaving(false);
            co_return saved;
        }
        const APIError *error = revised.apiError();
        if (error && error->code() == APIErrorCode::conflict) {
            co_await showConflict(skillId, sent, cancel);
            if (cancel.isCancelled())
                co_return std::nullopt;
        } else if (const std::optional<QString> text = errorToShow(revised)) {
            setErrorMessage(text);
        }
        setIsSaving(false);
        co_return std::nullopt;
    }

    if (!m_attempt || !sameDefinition(m_attempt->definition, sent))
        m_attempt = Attempt{m_account.makeOperationId(), sent};
    const QString operationId = m_attempt->operationId;
    const Outcome<Skill> created =
        co_await session->attempt(sessionCall(api->createSkill(operationId, sent, sourceRunId(), cancel)), cancel);
    if (cancel.isCancelled())
        co_return std::nullopt;
    if (created) {
        const Skill saved = created.value();
        if (onSaved)
            onSaved(saved, proposalId());
        setIsSaving(false);
        co_return saved;
    }
    if (const std::optional<QString> text = errorToShow(created))
        setErrorMessage(text);
    setIsSaving(false);
    co_return std::nullopt;
}

QCoro::Task<> SkillEditorModel::showConflict(QString skillId, SkillDefinition mine, CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const Outcome<Skill> server = co_await session->attempt(sessionCall(api->skill(skillId, cancel)), cancel);
    if (cancel.isCancelled())
        co_return;
    if (!server) {
        if (const std::optional<QString> text = errorToShow(server))
            setErrorMessage(text);
        co_return;
    }
    setConflict(Conflict{server.value(), std::move(mine)});
    setErrorMessage(tr("Someone saved a newer revision (revision %1). Your edit is kept. Choose what to do.")
                        .arg(server.value().currentRevision));
}

void SkillEditorModel::useServerVersion()
{
    if (!m_conflict)
        return;
    const Skill server = m_conflict->server;
    load(server.definition);
    m_baseRevision = server.currentRevision;
    setConflict(std::nullopt);
    setErrorMessage(std::nullopt);
    fieldChanged();
}

void SkillEditorModel::keepMyEdit()
{
    if (!m_conflict)
        return;
    m_baseRevision = m_conflict->server.currentRevision;
    setConflict(std::nullopt);
    setErrorMessage(std::nullopt);
}

void SkillEditorModel::setIsSaving(bool value)
{
    if (m_isSaving == value)
        return;
    m_isSaving = value;
    Q_EMIT stateChanged();
    fieldChanged();
}

void SkillEditorModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT stateChanged();
}

void SkillEditorModel::setConflict(const std::optional<Conflict> &conflict)
{
    if (m_conflict == conflict)
        return;
    m_conflict = conflict;
    Q_EMIT stateChanged();
    fieldChanged();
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
