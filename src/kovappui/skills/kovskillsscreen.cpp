#include "kovskillsscreen.h"

#include "shell/panelmodels.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace kov {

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

#include "moc_kovskillsscreen.cpp"
