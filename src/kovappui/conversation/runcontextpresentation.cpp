#include "runcontextpresentation.h"

#include "records/modelcatalog.h"
#include "skills/runcontextmodel.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

RunContextPresentation::RunContextPresentation(QObject *parent)
    : QObject(parent)
    , m_modelName(&ModelNames::shortName)
    , m_steps(new RunStepListModel(this))
    , m_used(new RunMemoryListModel(this))
    , m_leftOut(new RunMemoryListModel(this))
    , m_tools(new TextListModel(this))
    , m_attachments(new TextListModel(this))
{
    update();
}

QList<StepRow> RunContextPresentation::stepRows(const RunContextSnapshot &snapshot, const ModelName &modelName)
{
    QList<ContextStep> steps = snapshot.steps;
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ContextStep &a, const ContextStep &b) { return a.step < b.step; });
    QList<StepRow> rows;
    for (const ContextStep &step : steps)
        rows.append(StepRow(step, modelName));
    return rows;
}

QString RunContextPresentation::modelsText(const RunContextSnapshot &snapshot, const ModelName &modelName)
{
    QStringList names;
    QList<ContextStep> steps = snapshot.steps;
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ContextStep &a, const ContextStep &b) { return a.step < b.step; });
    for (const ContextStep &step : steps) {
        if (step.model.isEmpty())
            continue;
        const QString name = modelName(step.model);
        if (!names.contains(name))
            names.append(name);
    }
    if (names.isEmpty() && !snapshot.model.isEmpty())
        return modelName(snapshot.model);
    return names.join(u", "_s);
}

std::optional<QString> RunContextPresentation::skillText(const RunContextSnapshot &snapshot)
{
    if (!snapshot.skill)
        return std::nullopt;
    return tr("%1 (revision %2)").arg(snapshot.skill->name, QString::number(snapshot.skill->revision));
}

bool RunContextPresentation::hasEscalation(const RunContextSnapshot &snapshot)
{
    return std::any_of(snapshot.steps.begin(), snapshot.steps.end(),
                       [](const ContextStep &step) { return step.escalatedFrom.has_value(); });
}

QString RunContextPresentation::memorySummary(const RunContextSnapshot &snapshot)
{
    if (!snapshot.memoryEnabled)
        return tr("Memory was turned off for this Kov during this run. No saved records were used.");
    const qsizetype used = snapshot.injectedMemoryIds.size();
    const qsizetype leftOut = snapshot.omittedMemoryIds.size();
    if (used == 0 && leftOut == 0)
        return tr("No memory records were used.");
    QString text = used == 1 ? tr("1 record used.") : tr("%1 records used.").arg(used);
    if (leftOut > 0)
        text += u' ' + tr("%1 left out because the memory budget was full.").arg(leftOut);
    return text;
}

RunContextSections RunContextPresentation::sections(const RunContextState &state, const ModelName &modelName)
{
    RunContextSections sections;
    sections.error = state.errorMessage;
    if (!state.context) {
        sections.showsProgress = state.isLoading;
        return sections;
    }
    const RunContextSnapshot &snapshot = *state.context;
    sections.hasContext = true;
    sections.configVersion = QString::number(snapshot.kovConfigVersion);
    sections.steps = stepRows(snapshot, modelName);
    sections.modelTitle = sections.steps.size() > 1 ? tr("Models") : tr("Model");
    sections.models = modelsText(snapshot, modelName);
    sections.skill = skillText(snapshot).value_or(tr("None"));
    sections.stepsFooter =
        hasEscalation(snapshot)
            ? tr("When a step on the fast model did not work, the Kov tried it again on a stronger model.")
            : tr("The Kov picks a model for each step. You can pin a model in the Kov's settings.");
    sections.memorySummary = memorySummary(snapshot);
    sections.omittedReason = state.omittedReasonText.value_or(QString());
    if (!state.injected.isEmpty())
        sections.usedHeader = tr("Used (%1)").arg(state.injected.size());
    if (!state.omitted.isEmpty())
        sections.leftOutHeader = tr("Left out (%1)").arg(state.omitted.size());
    sections.tools = snapshot.tools;
    if (snapshot.tools.isEmpty())
        sections.toolsEmpty = tr("No tools.");
    for (const FileRef &file : snapshot.attachments)
        sections.attachments.append(tr("%1 (version %2)").arg(file.name, QString::number(file.version)));
    if (snapshot.attachments.isEmpty())
        sections.attachmentsEmpty = tr("No attachments.");
    return sections;
}

RunContextState RunContextPresentation::state(const RunContextModel &model)
{
    const auto items = [](const QList<RunContextModel::MemoryItem> &list) {
        QList<RunContextMemoryItem> out;
        out.reserve(list.size());
        for (const RunContextModel::MemoryItem &item : list)
            out.append({item.id, item.title(), item.detail(), item.isDeleted()});
        return out;
    };
    RunContextState state;
    state.context = model.context();
    state.isLoading = model.isLoading();
    state.errorMessage = model.errorMessageText();
    state.injected = items(model.injected());
    state.omitted = items(model.omitted());
    state.omittedReasonText = model.omittedReasonText();
    return state;
}

RunContextModel *RunContextPresentation::model() const
{
    return m_model;
}

void RunContextPresentation::setModel(RunContextModel *model)
{
    if (m_model == model)
        return;
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_model = model;
    if (model) {
        const auto refresh = [this] { refreshFromModel(); };
        for (const auto signal : {&RunContextModel::contextChanged, &RunContextModel::memoryChanged,
                                  &RunContextModel::isLoadingChanged, &RunContextModel::errorMessageChanged})
            m_connections.append(QObject::connect(model, signal, this, refresh));
        m_modelName = [model = QPointer<RunContextModel>(model)](const QString &modelId) {
            return model ? model->modelName(modelId) : ModelNames::shortName(modelId);
        };
    }
    Q_EMIT modelChanged();
    refreshFromModel();
}

void RunContextPresentation::load()
{
    if (m_model)
        m_model->load();
}

void RunContextPresentation::refreshFromModel()
{
    if (m_model)
        setState(state(*m_model));
}

void RunContextPresentation::setModelName(ModelName modelName)
{
    m_modelName = modelName ? std::move(modelName) : ModelName(&ModelNames::shortName);
    update();
}

void RunContextPresentation::setState(const RunContextState &state)
{
    m_state = state;
    update();
}

void RunContextPresentation::update()
{
    m_sections = sections(m_state, m_modelName);
    m_steps->setSteps(m_sections.steps);
    // Records are listed only beside the context they belong to.
    m_used->setItems(m_state.context ? m_state.injected : QList<RunContextMemoryItem>{});
    m_leftOut->setItems(m_state.context ? m_state.omitted : QList<RunContextMemoryItem>{});
    m_tools->setTexts(m_sections.tools);
    m_attachments->setTexts(m_sections.attachments);
    Q_EMIT changed();
}

} // namespace kov

#include "moc_runcontextpresentation.cpp"
