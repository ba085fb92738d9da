#include "skilldetailscreen.h"

#include "shell/panelmodels.h"
#include "skills/skilleditormodel.h"
#include "skills/skillspresentation.h"
#include "skills/skilltexts.h"

#include <QLocale>

#include <memory>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString skillDateText(const QDateTime &when)
{
    return QLocale().toString(when.toLocalTime(), QLocale::ShortFormat);
}

} // namespace

SkillDetailScreen::SkillDetailScreen(QObject *parent)
    : QObject(parent)
    , m_definition(new LabelValueListModel(this))
    , m_history(new SkillHistoryListModel(this))
{}

void SkillDetailScreen::setModel(SkillDetailModel *model)
{
    if (!followModel(this, m_model, model, &SkillDetailScreen::refresh,
                     {&SkillDetailModel::skillChanged, &SkillDetailModel::historyChanged}))
        return;
    Q_EMIT modelChanged();
    refresh();
    load();
}

void SkillDetailScreen::refresh()
{
    m_definition->setRows(m_model ? definitionParts(m_model->skill().definition) : QList<LabelValueRow>{});
    m_history->setRows(historyRowsOf(m_model));
    Q_EMIT stateChanged();
}

QString SkillDetailScreen::name() const
{
    return m_model ? m_model->skill().definition.name : QString();
}

bool SkillDetailScreen::isArchived() const
{
    return m_model && m_model->skill().isArchived();
}

QString SkillDetailScreen::currentRevisionHeader() const
{
    return m_model ? tr("Current revision %1").arg(m_model->skill().currentRevision) : QString();
}

QList<LabelValueRow> SkillDetailScreen::definitionParts(const SkillDefinition &definition)
{
    QList<LabelValueRow> rows;
    const auto add = [&rows](const QString &title, const QString &text) {
        if (!text.isEmpty())
            rows.append({title, text});
    };
    add(tr("Purpose"), definition.description);
    add(tr("When to use"), definition.whenToUse);
    QStringList inputs;
    for (const SkillInput &input : definition.inputs) {
        QString line = u"%1 (%2) · %3"_s.arg(input.label, input.name, SkillTexts::label(input.kind));
        if (input.required)
            line += tr(" · required");
        inputs.append(line);
    }
    add(tr("Inputs"), inputs.join(u'\n'));
    add(tr("Instructions"), definition.instructions);
    QStringList steps;
    for (qsizetype i = 0; i < definition.validationSteps.size(); ++i)
        steps.append(QString::number(i + 1) + u". "_s + definition.validationSteps.at(i));
    add(tr("Validation steps"), steps.join(u'\n'));
    add(tr("Expected output"), definition.expectedOutput);
    QStringList needs;
    for (const SkillCapability &capability : definition.requiredCapabilities)
        needs.append(SkillTexts::label(capability));
    // The needs read as one line.
    add(tr("Needs"), needs.join(u", "_s));
    return rows;
}

QList<SkillHistoryRow> SkillDetailScreen::historyRowsOf(const SkillDetailModel *model)
{
    if (!model)
        return {};
    QList<SkillHistoryRow> rows;
    for (const SkillRevision &revision : model->revisions()) {
        QString caption = skillDateText(revision.createdAt);
        if (revision.sourceRunId)
            caption += tr(" · saved from a conversation");
        rows.append({revision.revision, tr("Revision %1").arg(revision.revision), false,
                     definitionParts(revision.definition), caption});
    }
    for (const qint64 missing : model->missingRevisions())
        rows.append({missing, tr("Revision %1 could not be loaded.").arg(missing), true, {}, QString()});
    return rows;
}

void SkillDetailScreen::load()
{
    if (m_model)
        m_model->reload();
}

void SkillDetailScreen::edit()
{
    if (!m_model || !m_feature || !m_panels)
        return;
    std::shared_ptr<QObject> editor(
        m_feature->makeEditor(SkillEditorModel::Mode::edit(m_model->skill()), std::nullopt));
    if (editor)
        m_panels->push(
            InspectorPanel::make(InspectorPanel::Kind::SkillEditor,
                                 {.key = skillPanelRequestId(), .model = std::move(editor), .isEdit = true}));
}

void SkillDetailScreen::archive()
{
    if (m_model)
        m_model->archive(); // in the model's own scope: it ends even when this panel goes first
}

} // namespace kov

#include "moc_skilldetailscreen.cpp"
