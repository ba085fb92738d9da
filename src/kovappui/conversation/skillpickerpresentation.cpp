#include "skillpickerpresentation.h"

#include "skills/skillcomposermodel.h"

#include <QVariantList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace kov {

SkillInputListModel::SkillInputListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const SkillInputRow &row) { return row.name; }, parent)
{}

QVariant SkillInputListModel::roleData(const SkillInputRow &row, int role) const
{
    switch (Role(role)) {
    case NameRole: return row.name;
    case TitleRole: return row.title;
    case LabelRole: return row.label;
    case ControlRole:
        switch (row.control) {
        case SkillInputRow::Control::text: return u"text"_s;
        case SkillInputRow::Control::file: return u"file"_s;
        case SkillInputRow::Control::repository: return u"repository"_s;
        }
        return u"text"_s;
    case ValueRole: return row.value;
    case OptionsRole: {
        QVariantList options;
        for (const auto &[text, value] : row.options)
            options.append(QVariantMap{{u"text"_s, text}, {u"value"_s, value}});
        return options;
    }
    case CurrentIndexRole:
        for (qsizetype i = 0; i < row.options.size(); ++i) {
            if (row.options[i].second == row.value)
                return static_cast<int>(i);
        }
        return 0;
    case IssueRole: return row.issue;
    }
    return {};
}

SkillPickerPresentation::SkillPickerPresentation(QObject *parent)
    : QObject(parent)
    , m_capabilityProblems(new TextListModel(this))
    , m_inputs(new SkillInputListModel(this))
{}

QList<SkillInputRow> SkillPickerPresentation::inputRows(const SkillPickerState &state)
{
    QList<SkillInputRow> rows;
    if (!state.selected)
        return rows;
    for (const SkillInput &input : state.selected->definition.inputs) {
        SkillInputRow row;
        row.name = input.name;
        row.label = input.label;
        row.title = input.required ? input.label : tr("%1 (optional)").arg(input.label);
        row.value = state.values.value(input.name);
        switch (input.kind.value()) {
        case SkillInputKindCase::file:
            row.control = SkillInputRow::Control::file;
            row.options.append({chooseFile(), QString()});
            for (const File &file : state.readyFiles)
                row.options.append({file.originalName, file.id});
            break;
        case SkillInputKindCase::repository:
            row.control = SkillInputRow::Control::repository;
            row.options.append({chooseRepository(), QString()});
            for (const QString &name : state.repositories)
                row.options.append({name, name});
            break;
        case SkillInputKindCase::text:
        case SkillInputKindCase::other: row.control = SkillInputRow::Control::text; break;
        }
        if (state.showsIssues)
            row.issue = state.issues.value(input.name);
        rows.append(row);
    }
    return rows;
}

SkillComposerModel *SkillPickerPresentation::composer() const
{
    return m_watched ? m_composer : nullptr;
}

void SkillPickerPresentation::setComposer(SkillComposerModel *composer)
{
    if (composer == this->composer())
        return;
    if (m_watched)
        m_watched->disconnect(this);
    m_watched = composer;
    m_composer = composer;
    if (composer) {
        for (auto signal : {&SkillComposerModel::selectedChanged, &SkillComposerModel::valuesChanged,
                            &SkillComposerModel::showsIssuesChanged, &SkillComposerModel::skillsChanged,
                            &SkillComposerModel::isLoadingChanged, &SkillComposerModel::readyFilesChanged}) {
            QObject::connect(composer, signal, this, &SkillPickerPresentation::refresh);
        }
    }
    Q_EMIT composerChanged();
    refresh();
}

void SkillPickerPresentation::setState(const SkillPickerState &state)
{
    m_state = state;
    m_capabilityProblems->setTexts(m_state.capabilityProblems);
    m_inputs->store().replaceAll(inputRows(m_state));
    Q_EMIT changed();
}

void SkillPickerPresentation::refresh()
{
    if (!composer())
        return;
    SkillPickerState state;
    state.selected = m_composer->selected();
    state.values = m_composer->values();
    state.issues = m_composer->issues();
    state.showsIssues = m_composer->showsIssues();
    state.capabilityProblems = m_composer->capabilityProblems();
    state.readyFiles = m_composer->readyFiles();
    state.repositories = m_composer->repositories();
    setState(state);
}

QString SkillPickerPresentation::skillName() const
{
    return m_state.selected ? m_state.selected->definition.name : QString();
}

QString SkillPickerPresentation::description() const
{
    return m_state.selected ? m_state.selected->definition.description : QString();
}

QString SkillPickerPresentation::inputsLabel() const
{
    return tr("Inputs for %1").arg(skillName());
}

void SkillPickerPresentation::setValue(const QString &name, const QString &value)
{
    if (composer()) {
        QMap<QString, QString> values = m_composer->values();
        if (values.value(name) == value && values.contains(name))
            return;
        values.insert(name, value);
        m_composer->setValues(values);
        return;
    }
    if (m_state.values.contains(name) && m_state.values.value(name) == value)
        return;
    m_state.values.insert(name, value);
    setState(m_state);
}

void SkillPickerPresentation::clear()
{
    if (composer()) {
        m_composer->setSelected(std::nullopt);
        return;
    }
    SkillPickerState cleared = m_state;
    cleared.selected.reset();
    cleared.values.clear();
    cleared.showsIssues = false;
    setState(cleared);
}

} // namespace kov

#include "moc_skillpickerpresentation.cpp"
