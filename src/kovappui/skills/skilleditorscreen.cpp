#include "skilleditorscreen.h"

#include "shell/panelmodels.h"
#include "skills/recordrowlistmodel.h"
#include "skills/skilldetailscreen.h"
#include "skills/skilltexts.h"

using namespace Qt::StringLiterals;

namespace kov {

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

} // namespace kov

#include "moc_skilleditorscreen.cpp"
