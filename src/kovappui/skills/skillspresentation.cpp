#include "skillspresentation.h"

#include "shell/panelmodels.h"
#include "shell/panelrouter.h"
#include "skills/kovskillsmodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsmodel.h"
#include "skills/skilltexts.h"

#include <QLocale>
#include <QUuid>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString skillPanelRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString skillDateText(const QDateTime &when)
{
    return QLocale().toString(when.toLocalTime(), QLocale::ShortFormat);
}

} // namespace

// ----------------------------------------------------------------------------------------------------
// Rows

SkillRowListModel::SkillRowListModel(QObject *parent)
    : RecordRowListModel(QMetaEnum::fromType<Role>(), parent)
{}

QVariant SkillRowListModel::roleData(const RecordRow<Skill> &row, int role) const
{
    const Skill &skill = row.record;
    switch (Role(role)) {
    case SkillIdRole: return skill.id;
    case NameRole: return skill.definition.name;
    case DetailRole: return skill.isArchived() ? SkillsScreen::tr("Archived") : skill.definition.description;
    case IsArchivedRole: return skill.isArchived();
    case BusyRole: return row.busy;
    case StatusRole:
        return skill.isArchived() ? SkillsScreen::tr("Archived. It cannot be used.")
                                  : SkillsScreen::tr("Revision %1").arg(skill.currentRevision);
    case DescriptionRole: return skill.definition.description;
    case RevisionRole: return SkillsScreen::tr("Revision %1").arg(skill.currentRevision);
    case BadgeRole: return skill.isArchived() ? SkillsScreen::tr("Archived") : QString();
    case AccessibleRole: {
        QStringList parts{skill.definition.name};
        if (skill.isArchived())
            parts.append(SkillsScreen::tr("Archived"));
        if (!skill.definition.description.isEmpty())
            parts.append(skill.definition.description);
        parts.append(SkillsScreen::tr("Revision %1").arg(skill.currentRevision));
        return parts.join(u", "_s);
    }
    }
    return {};
}

// ----------------------------------------------------------------------------------------------------
// Library

SkillsScreen::SkillsScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new SkillRowListModel(this))
{}

void SkillsScreen::setFeature(SkillsFeature *feature)
{
    if (m_feature == feature)
        return;
    if (SkillsModel *old = model())
        disconnect(old, nullptr, this, nullptr);
    m_feature = feature;
    if (SkillsModel *library = model()) {
        connect(library, &SkillsModel::skillsChanged, this, &SkillsScreen::refresh);
        connect(library, &SkillsModel::isLoadingChanged, this, &SkillsScreen::stateChanged);
    }
    refresh();
    Q_EMIT modelChanged();
    // The panel shows: the library is listed again.
    load();
}

SkillsModel *SkillsScreen::model() const
{
    return m_feature ? m_feature->library() : nullptr;
}

bool SkillsScreen::showsEmptyState() const
{
    const SkillsModel *library = model();
    return library && !library->isLoading() && library->visibleSkills().isEmpty() && !library->errorMessage();
}

bool SkillsScreen::showsFirstLoad() const
{
    const SkillsModel *library = model();
    return library && library->isLoading() && library->skills().isEmpty();
}

void SkillsScreen::refresh()
{
    const SkillsModel *library = model();
    m_rows->setRecords(library ? library->visibleSkills() : QList<Skill>{});
    Q_EMIT stateChanged();
}

void SkillsScreen::load()
{
    if (SkillsModel *library = model())
        library->reload();
}

void SkillsScreen::setIncludeArchived(bool value)
{
    if (SkillsModel *library = model())
        library->setIncludeArchived(value);
}

void SkillsScreen::openSkill(const QString &skillId)
{
    const SkillsModel *library = model();
    if (!library || !m_panels || !m_feature)
        return;
    for (const Skill &skill : library->skills()) {
        if (skill.id != skillId)
            continue;
        std::shared_ptr<QObject> detail(m_feature->makeDetail(skill));
        if (detail)
            m_panels->push(InspectorPanel::skillDetail(skill.id, skill.definition.name, std::move(detail)));
        return;
    }
}

void SkillsScreen::newSkill()
{
    if (!m_panels || !m_feature)
        return;
    std::shared_ptr<QObject> editor(m_feature->makeEditor(SkillEditorModel::Mode::create(), std::nullopt));
    if (editor)
        m_panels->push(InspectorPanel::skillEditor(skillPanelRequestId(), false, std::move(editor)));
}

// ----------------------------------------------------------------------------------------------------
// Detail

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

// ----------------------------------------------------------------------------------------------------
// Editor

SkillEditorScreen::SkillEditorScreen(QObject *parent)
    : QObject(parent)
    , m_conflictDefinition(new LabelValueListModel(this))
    , m_capabilities(new LabelValueListModel(this))
    , m_inputKinds(new LabelValueListModel(this))
{
    QList<LabelValueRow> capabilities;
    for (const SkillCapability &capability : knownSkillCapabilities())
        capabilities.append({SkillTexts::label(capability), capability.rawValue()});
    m_capabilities->setRows(capabilities);
    QList<LabelValueRow> kinds;
    for (const SkillInputKindCase kind :
         {SkillInputKindCase::text, SkillInputKindCase::file, SkillInputKindCase::repository}) {
        const SkillInputKind value(kind);
        kinds.append({SkillTexts::label(value), value.rawValue()});
    }
    m_inputKinds->setRows(kinds);
}

void SkillEditorScreen::setEditor(SkillEditorModel *editor)
{
    if (!followModel(this, m_editor, editor, &SkillEditorScreen::refreshConflict, {&SkillEditorModel::stateChanged}))
        return;
    if (m_editor)
        connect(m_editor, &SkillEditorModel::fieldsChanged, this, &SkillEditorScreen::saveNoteChanged);
    Q_EMIT editorChanged();
    refreshConflict();
}

void SkillEditorScreen::refreshConflict()
{
    m_conflictDefinition->setRows(m_editor && m_editor->conflict()
                                      ? SkillDetailScreen::definitionParts(m_editor->conflict()->server.definition)
                                      : QList<LabelValueRow>{});
    Q_EMIT conflictChanged();
    Q_EMIT saveNoteChanged();
}

QString SkillEditorScreen::sourceNote() const
{
    if (!m_editor || !m_editor->hasSource())
        return {};
    if (m_editor->proposalId())
        return tr("The Kov suggested this skill. Nothing is saved until you review it and save.");
    return tr("Start from this conversation. Write what the Kov should do next time. Nothing is saved until you save.");
}

QString SkillEditorScreen::saveText() const
{
    return m_editor && m_editor->isEditing() ? tr("Save revision") : tr("Save skill");
}

QString SkillEditorScreen::conflictText() const
{
    if (!m_editor || !m_editor->conflict())
        return {};
    return tr("Revision %1 was saved by someone else while you edited. Your edit is still in this form.")
        .arg(m_editor->conflict()->server.currentRevision);
}

QString SkillEditorScreen::useServerText() const
{
    if (!m_editor || !m_editor->conflict())
        return {};
    return tr("Use revision %1 (drops my edit)").arg(m_editor->conflict()->server.currentRevision);
}

QString SkillEditorScreen::seeServerText() const
{
    if (!m_editor || !m_editor->conflict())
        return {};
    return tr("See revision %1").arg(m_editor->conflict()->server.currentRevision);
}

std::pair<QString, bool> SkillEditorScreen::note() const
{
    if (!m_editor || m_editor->isSaving())
        return {};
    const QStringList problems = m_editor->validationMessages();
    if (!problems.isEmpty())
        return {problems.first(), false};
    if (m_editor->requiresReview() && !m_editor->reviewed())
        return {text(u"reviewFooter"_s), false};
    return {m_editor->errorMessageText(), true};
}

QString SkillEditorScreen::saveNote() const
{
    return note().first;
}

bool SkillEditorScreen::saveNoteIsAlert() const
{
    const auto [text, alert] = note();
    return alert && !text.isEmpty();
}

QString SkillEditorScreen::text(const QString &key)
{
    static const QHash<QString, const char *> texts{
        {u"name"_s, QT_TR_NOOP("Name")},
        {u"skillName"_s, QT_TR_NOOP("Skill name")},
        {u"purpose"_s, QT_TR_NOOP("Purpose")},
        {u"whenToUse"_s, QT_TR_NOOP("When to use")},
        {u"inputs"_s, QT_TR_NOOP("Inputs")},
        {u"inputsFooter"_s,
         QT_TR_NOOP("Inputs are asked for each time the skill runs. A file input offers your ready files. A repository "
                    "input offers repositories the Kov may use.")},
        {u"inputName"_s, QT_TR_NOOP("Name (for example repo)")},
        {u"inputLabel"_s, QT_TR_NOOP("Label shown to you")},
        {u"required"_s, QT_TR_NOOP("Required")},
        {u"kind"_s, QT_TR_NOOP("Kind")},
        {u"addInput"_s, QT_TR_NOOP("Add input")},
        {u"removeInput"_s, QT_TR_NOOP("Remove input")},
        {u"instructions"_s, QT_TR_NOOP("Instructions")},
        {u"validationSteps"_s, QT_TR_NOOP("Validation steps")},
        {u"validationFooter"_s, QT_TR_NOOP("One step on each line. The Kov checks these before it answers.")},
        {u"expectedOutput"_s, QT_TR_NOOP("Expected output")},
        {u"needs"_s, QT_TR_NOOP("Needs")},
        {u"needsFooter"_s,
         QT_TR_NOOP("This lists what the skill needs. It does not grant access. Connections and approvals stay in the "
                    "Kov's settings.")},
        {u"reviewed"_s, QT_TR_NOOP("I reviewed every field above")},
        {u"reviewFooter"_s, QT_TR_NOOP("Review is required before a new skill is saved.")},
        {u"conflictHeader"_s, QT_TR_NOOP("Newer revision found")},
        {u"keepMine"_s, QT_TR_NOOP("Keep my edit and save it as the next revision")},
        {u"cancel"_s, QT_TR_NOOP("Cancel")},
    };
    return tableText<SkillEditorScreen>(texts, key);
}

void SkillEditorScreen::save()
{
    if (!m_editor || !m_editor->canSave())
        return;
    // The save runs to its end even when the editor closes first: the service may have stored the skill
    // already, and the library and the proposal it came from must learn of it (saving again would make a
    // second skill). A copy of the editor's panel keeps its model alive until then.
    std::optional<InspectorPanel> kept;
    if (m_panels) {
        for (const InspectorPanel &panel : m_panels->stack()) {
            if (panel.id() == m_panelId)
                kept = panel;
        }
    }
    // Only the editor's own panel closes after a save, and only while it is still open: whatever the
    // user opened on top meanwhile stays, and an editor closed meanwhile closes nothing else.
    runDetached([](QCoro::Task<std::optional<Skill>> saving, QPointer<PanelRouter> panels, QString panelId,
                   std::optional<InspectorPanel> kept) -> QCoro::Task<> {
        const std::optional<Skill> saved = co_await std::move(saving);
        if (saved && panels)
            panels->closePanel(panelId);
        kept.reset(); // the editor goes now, unless its panel is still open
    }(m_editor->awaitSave(), m_panels, m_panelId, std::move(kept)));
}

void SkillEditorScreen::cancel()
{
    if (m_panels)
        m_panels->closePanel(m_panelId);
}

// ----------------------------------------------------------------------------------------------------
// A Kov's skills

KovSkillsScreen::KovSkillsScreen(QObject *parent)
    : QObject(parent)
    , m_assigned(new SkillRowListModel(this))
    , m_available(new SkillRowListModel(this))
{}

void KovSkillsScreen::setModel(KovSkillsModel *model)
{
    if (!followModel(this, m_model, model, &KovSkillsScreen::refresh,
                     {&KovSkillsModel::skillsChanged, &KovSkillsModel::busyChanged}))
        return;
    refresh();
    Q_EMIT modelChanged();
    load();
}

QString KovSkillsScreen::assignedHeader() const
{
    return tr("Assigned to %1").arg(m_model ? m_model->kovName : QString());
}

void KovSkillsScreen::refresh()
{
    const QSet<QString> busy = m_model ? m_model->busy() : QSet<QString>{};
    m_assigned->setRecords(m_model ? m_model->assigned() : QList<Skill>{}, busy);
    m_available->setRecords(m_model ? m_model->available() : QList<Skill>{}, busy);
}

void KovSkillsScreen::load()
{
    if (m_model)
        m_model->reload();
}

void KovSkillsScreen::assign(const QString &skillId)
{
    if (m_model)
        m_model->assignSkill(skillId);
}

void KovSkillsScreen::unassign(const QString &skillId)
{
    if (m_model)
        m_model->unassignSkill(skillId);
}

} // namespace kov

#include "moc_skillspresentation.cpp"
