#include "skillsscreen.h"
#include "skills/skilldetailmodel.h"

#include "skills/skilleditormodel.h"
#include "skills/skillspresentation.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace kov {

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
            m_panels->push(
                InspectorPanel::make(InspectorPanel::Kind::SkillDetail,
                                     {.key = skill.id, .name = skill.definition.name, .model = std::move(detail)}));
        return;
    }
}

void SkillsScreen::newSkill()
{
    if (!m_panels || !m_feature)
        return;
    std::shared_ptr<QObject> editor(m_feature->makeEditor(SkillEditorModel::Mode::create(), std::nullopt));
    if (editor)
        m_panels->push(InspectorPanel::make(InspectorPanel::Kind::SkillEditor,
                                            {.key = skillPanelRequestId(), .model = std::move(editor)}));
}

} // namespace kov

#include "moc_skillsscreen.cpp"
