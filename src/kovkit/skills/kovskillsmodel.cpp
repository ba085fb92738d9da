#include "skills/kovskillsmodel.h"

#include "account/sessioncall.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/outcome.h"
#include "skills/skillsmodel.h"

namespace kov {

KovSkillsModel::KovSkillsModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

KovSkillsModel::~KovSkillsModel() = default;

QList<Skill> KovSkillsModel::assigned() const
{
    QList<Skill> list;
    for (const Skill &skill : m_skills)
        if (m_assignedIds.contains(skill.id))
            list.append(skill);
    SkillsModel::sortByName(list);
    return list;
}

QList<Skill> KovSkillsModel::available() const
{
    QList<Skill> list;
    for (const Skill &skill : m_skills)
        if (!m_assignedIds.contains(skill.id) && !skill.isArchived())
            list.append(skill);
    SkillsModel::sortByName(list);
    return list;
}

QCoro::Task<> KovSkillsModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

void KovSkillsModel::reload()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> KovSkillsModel::doLoad(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    setIsLoading(true);
    // Side by side; the library's failure decides first, and the other request is then cancelled.
    CancelSource both;
    const CancelRegistration follows = cancel.onCancel([both]() mutable { both.cancel(); });
    QCoro::Task<Outcome<QList<Skill>>> library =
        session->attempt(sessionCall(api->skills(true, both.token())), both.token());
    QCoro::Task<Outcome<QList<KovSkillAssignment>>> assignments =
        session->attempt(sessionCall(api->kovSkills(m_kovId, both.token())), both.token());
    const Outcome<QList<Skill>> skills = co_await std::move(library);
    if (!skills)
        both.cancel();
    const Outcome<QList<KovSkillAssignment>> assigned = co_await std::move(assignments);
    if (cancel.isCancelled())
        co_return;
    if (skills && assigned) {
        QSet<QString> ids;
        for (const KovSkillAssignment &assignment : assigned.value())
            ids.insert(assignment.skillId);
        if (m_skills != skills.value() || m_assignedIds != ids) {
            m_skills = skills.value();
            m_assignedIds = std::move(ids);
            Q_EMIT skillsChanged();
        }
        setErrorMessage(std::nullopt);
    } else {
        const Failure *failure = skills ? assigned.failure() : skills.failure();
        if (const std::optional<QString> text = errorToShow(failure))
            setErrorMessage(text);
    }
    setIsLoading(false);
}

QCoro::Task<bool> KovSkillsModel::awaitAssign(Skill skill)
{
    if (m_busy.contains(skill.id) || skill.isArchived())
        return []() -> QCoro::Task<bool> { co_return false; }();
    return doAssign(std::move(skill), true, m_tasks.token());
}

QCoro::Task<bool> KovSkillsModel::awaitUnassign(Skill skill)
{
    if (m_busy.contains(skill.id))
        return []() -> QCoro::Task<bool> { co_return false; }();
    return doAssign(std::move(skill), false, m_tasks.token());
}

// A button's change runs in the model's own scope, to its end even when the panel goes away first.
void KovSkillsModel::assignSkill(const QString &skillId)
{
    if (const std::optional<Skill> found = skill(skillId))
        m_tasks.spawn(awaitAssign(*found));
}

void KovSkillsModel::unassignSkill(const QString &skillId)
{
    if (const std::optional<Skill> found = skill(skillId))
        m_tasks.spawn(awaitUnassign(*found));
}

QCoro::Task<bool> KovSkillsModel::doAssign(Skill skill, bool assigning, CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const QString id = skill.id;
    setBusy(id, true);
    bool done = false;
    std::optional<Failure> failure;
    if (assigning) {
        const Outcome<KovSkillAssignment> answer =
            co_await session->attempt(sessionCall(api->assignSkill(m_kovId, id, cancel)), cancel);
        if (cancel.isCancelled())
            co_return false;
        done = answer.succeeded();
        if (answer.failure())
            failure = *answer.failure();
    } else {
        const Outcome<void> answer =
            co_await session->attempt(sessionCall(api->unassignSkill(m_kovId, id, cancel)), cancel);
        if (cancel.isCancelled())
            co_return false;
        // Gone already is what was asked for.
        const APIError *error = answer.apiError();
        done = answer.succeeded() || (error && error->code() == APIErrorCode::notFound);
        if (!done && answer.failure())
            failure = *answer.failure();
    }
    if (!done) {
        if (const std::optional<QString> text = errorToShow(failure ? &*failure : nullptr))
            setErrorMessage(text);
        setBusy(id, false);
        co_return false;
    }
    setAssigned(id, assigning);
    setErrorMessage(std::nullopt);
    if (onChanged)
        onChanged();
    setBusy(id, false);
    co_return true;
}

std::optional<Skill> KovSkillsModel::skill(const QString &id) const
{
    for (const Skill &each : m_skills)
        if (each.id == id)
            return each;
    return std::nullopt;
}

void KovSkillsModel::stop()
{
    m_tasks.cancelAll();
    setIsLoading(false);
}

void KovSkillsModel::setBusy(const QString &id, bool busy)
{
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    Q_EMIT busyChanged();
}

void KovSkillsModel::setAssigned(const QString &id, bool assigned)
{
    if (assigned)
        m_assignedIds.insert(id);
    else
        m_assignedIds.remove(id);
    Q_EMIT skillsChanged();
}

void KovSkillsModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void KovSkillsModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

} // namespace kov

#include "moc_kovskillsmodel.cpp"
