#include "skills/skillsmodel.h"

#include "account/sessioncall.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/outcome.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace kov {

SkillsModel::SkillsModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{}

SkillsModel::~SkillsModel() = default;

void SkillsModel::sortByName(QList<Skill> &skills)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(skills.begin(), skills.end(), [&collator](const Skill &a, const Skill &b) {
        return collator.compare(a.definition.name, b.definition.name) < 0;
    });
}

QList<Skill> SkillsModel::visibleSkills() const
{
    QList<Skill> active;
    QList<Skill> archived;
    for (const Skill &skill : m_skills) {
        if (!skill.isArchived())
            active.append(skill);
        else if (m_includeArchived)
            archived.append(skill);
    }
    sortByName(active);
    sortByName(archived);
    return active + archived;
}

void SkillsModel::setIncludeArchived(bool value)
{
    if (m_includeArchived == value)
        return;
    m_includeArchived = value;
    Q_EMIT includeArchivedChanged();
    Q_EMIT skillsChanged();
    reload();
}

void SkillsModel::apply(const Skill &skill)
{
    const auto found =
        std::find_if(m_skills.begin(), m_skills.end(), [&skill](const Skill &listed) { return listed.id == skill.id; });
    if (found == m_skills.end()) {
        m_skills.append(skill);
    } else {
        if (*found == skill)
            return;
        *found = skill;
    }
    Q_EMIT skillsChanged();
}

QCoro::Task<> SkillsModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

void SkillsModel::reload()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> SkillsModel::doLoad(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    setIsLoading(true);
    const Outcome<QList<Skill>> listed =
        co_await session->attempt(sessionCall(api->skills(m_includeArchived, cancel)), cancel);
    if (cancel.isCancelled())
        co_return;
    if (listed) {
        if (m_skills != listed.value()) {
            m_skills = listed.value();
            Q_EMIT skillsChanged();
        }
        setErrorMessage(std::nullopt);
    } else if (const std::optional<QString> text = errorToShow(listed)) {
        setErrorMessage(text);
    }
    setIsLoading(false);
}

void SkillsModel::stop()
{
    m_tasks.cancelAll();
    setIsLoading(false);
}

void SkillsModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void SkillsModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

} // namespace kov

#include "moc_skillsmodel.cpp"
