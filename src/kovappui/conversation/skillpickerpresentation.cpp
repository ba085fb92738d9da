#include "skillpickerpresentation.h"

#include "skills/skillcomposermodel.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace kov {

SkillPickerPresentation::SkillPickerPresentation(QObject *parent)
    : QObject(parent)
    , m_capabilityProblems(new TextListModel(this))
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
    ++m_revision;
    m_capabilityProblems->setTexts(m_state.capabilityProblems);
    Q_EMIT changed();
    const int count = m_state.selected ? static_cast<int>(m_state.selected->definition.inputs.size()) : 0;
    if (count != m_inputCount) {
        m_inputCount = count;
        Q_EMIT inputCountChanged();
    }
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

int SkillPickerPresentation::inputCount() const
{
    return m_inputCount;
}

QVariantMap SkillPickerPresentation::input(int index) const
{
    const QList<SkillInputRow> rows = inputRows(m_state);
    if (index < 0 || index >= rows.size())
        return {};
    const SkillInputRow &row = rows.at(index);
    {
        QVariantList options;
        int current = 0;
        for (qsizetype i = 0; i < row.options.size(); ++i) {
            options.append(QVariantMap{{u"text"_s, row.options[i].first}, {u"value"_s, row.options[i].second}});
            if (row.options[i].second == row.value)
                current = static_cast<int>(i);
        }
        const char *control = row.control == SkillInputRow::Control::file         ? "file"
                              : row.control == SkillInputRow::Control::repository ? "repository"
                                                                                  : "text";
        return QVariantMap{{u"name"_s, row.name},        {u"title"_s, row.title},
                           {u"label"_s, row.label},      {u"control"_s, QString::fromLatin1(control)},
                           {u"value"_s, row.value},      {u"options"_s, options},
                           {u"currentIndex"_s, current}, {u"issue"_s, row.issue}};
    }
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
