#include "skills/skilldetailmodel.h"

#include "account/sessioncall.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/outcome.h"

namespace kov {

SkillDetailModel::SkillDetailModel(AccountContext context, Services services, Skill skill, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_skill(std::move(skill))
{}

SkillDetailModel::~SkillDetailModel() = default;

QCoro::Task<> SkillDetailModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

void SkillDetailModel::reload()
{
    m_tasks.spawn(awaitLoad());
}

void SkillDetailModel::archive()
{
    m_tasks.spawn(awaitArchive());
}

QCoro::Task<bool> SkillDetailModel::awaitArchive()
{
    return doArchive(m_tasks.token());
}

QCoro::Task<> SkillDetailModel::doLoad(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    setIsLoading(true);
    const Outcome<Skill> fetched = co_await session->attempt(sessionCall(api->skill(m_skill.id, cancel)), cancel);
    if (cancel.isCancelled())
        co_return;
    if (!fetched) {
        if (const std::optional<QString> text = errorToShow(fetched))
            setErrorMessage(text);
        setIsLoading(false);
        co_return;
    }
    const Skill skill = fetched.value();
    setSkill(skill);
    if (onChanged)
        onChanged(skill);

    QList<SkillRevision> revisions;
    QList<qint64> missing;
    for (qint64 revision = skill.currentRevision; revision >= 1; --revision) {
        const Outcome<SkillRevision> one =
            co_await session->attempt(sessionCall(api->skillRevision(skill.id, revision, cancel)), cancel);
        if (cancel.isCancelled())
            co_return; // the panel went away: stop() has ended the load
        if (one) {
            revisions.append(one.value());
            continue;
        }
        // A cancelled fetch says nothing about the revision: like a session that ended, it ends the load
        // and leaves the history shown before it.
        const APIError *error = one.apiError();
        if (one.isCancelled() || (error && error->isUnauthorized())) {
            setIsLoading(false);
            co_return;
        }
        missing.append(revision);
    }
    if (m_revisions != revisions || m_missingRevisions != missing) {
        m_revisions = std::move(revisions);
        m_missingRevisions = std::move(missing);
        Q_EMIT historyChanged();
    }
    setErrorMessage(std::nullopt);
    setIsLoading(false);
}

QCoro::Task<bool> SkillDetailModel::doArchive(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const Outcome<Skill> archived =
        co_await session->attempt(sessionCall(api->archiveSkill(m_skill.id, cancel)), cancel);
    if (cancel.isCancelled())
        co_return false;
    if (!archived) {
        if (const std::optional<QString> text = errorToShow(archived))
            setErrorMessage(text);
        co_return false;
    }
    setSkill(archived.value());
    if (onChanged)
        onChanged(archived.value());
    setErrorMessage(std::nullopt);
    co_return true;
}

void SkillDetailModel::stop()
{
    m_tasks.cancelAll();
    setIsLoading(false);
}

void SkillDetailModel::setSkill(const Skill &skill)
{
    if (m_skill == skill)
        return;
    m_skill = skill;
    Q_EMIT skillChanged();
}

void SkillDetailModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void SkillDetailModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

} // namespace kov

#include "moc_skilldetailmodel.cpp"
