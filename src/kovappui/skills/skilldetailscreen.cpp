#include "skilldetailscreen.h"

#include "core/listmodel.h"
#include "shell/panelmodels.h"
#include "skills/kovskillsmodel.h"
#include "skills/recordrowlistmodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsmodel.h"
#include "skills/skillspresentation.h"
#include "skills/skilltexts.h"

#include <QLocale>
#include <QSet>
#include <QUuid>
#include <QVariantMap>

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

QVariantList SkillDetailScreen::historyRows() const
{
    if (!m_model)
        return {};
    QVariantList rows;
    for (const SkillRevision &revision : m_model->revisions()) {
        QString caption = skillDateText(revision.createdAt);
        if (revision.sourceRunId)
            caption += tr(" · saved from a conversation");
        QVariantList parts;
        for (const LabelValueRow &part : definitionParts(revision.definition))
            parts.append(QVariantMap{{u"label"_s, part.label}, {u"value"_s, part.value}});
        rows.append(QVariantMap{{u"title"_s, tr("Revision %1").arg(revision.revision)},
                                {u"missing"_s, false},
                                {u"definition"_s, parts},
                                {u"caption"_s, caption}});
    }
    for (const qint64 missing : m_model->missingRevisions())
        rows.append(QVariantMap{{u"title"_s, tr("Revision %1 could not be loaded.").arg(missing)},
                                {u"missing"_s, true},
                                {u"definition"_s, QVariantList{}},
                                {u"caption"_s, QString()}});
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
        m_panels->push(InspectorPanel::skillEditor(skillPanelRequestId(), true, std::move(editor)));
}

void SkillDetailScreen::archive()
{
    if (m_model)
        m_model->archive(); // in the model's own scope: it ends even when this panel goes first
}

} // namespace kov

#include "moc_skilldetailscreen.cpp"
