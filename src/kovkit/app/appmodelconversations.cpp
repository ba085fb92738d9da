// The account's conversations and what archiving, restoring and deleting does to them belong to its Kovs
// feature; the app answers for them while someone is signed in, and with nothing otherwise.

#include "app/appmodel.h"

#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"

namespace kov {

ConversationModel *AppModel::conversationModel(const Kov &kov)
{
    return m_session ? m_session->kovs()->conversation(kov) : nullptr;
}

ConversationModel *AppModel::conversationModel(const KovGroup &group)
{
    return m_session ? m_session->kovs()->conversation(group) : nullptr;
}

ConversationModel *AppModel::routineConversationModel(const Routine &routine)
{
    return m_session ? m_session->kovs()->routineConversation(routine) : nullptr;
}

QCoro::Task<ConnectionOutcome> AppModel::connect(ConnectionSuggestion suggestion)
{
    if (!m_session)
        co_return ConnectionOutcome::notConnected();
    co_return co_await m_session->kovs()->connect(std::move(suggestion));
}

bool AppModel::isViewing(const QString &conversationId) const
{
    return m_session && m_session->kovs()->isViewing(conversationId);
}

std::optional<QString> AppModel::kovName(const QString &kovId) const
{
    return m_session ? m_session->kovs()->kovName(kovId) : std::nullopt;
}

bool AppModel::hasActiveRun(const Kov &kov) const
{
    return m_session && m_session->kovs()->hasActiveRun(kov);
}

Kov AppModel::routineKov(const Routine &routine) const
{
    return m_session ? m_session->kovs()->routineKov(routine) : Kov();
}

Kov AppModel::groupKov(const KovGroup &group)
{
    return KovsFeature::groupKov(group);
}

QCoro::Task<> AppModel::archive(Kov kov)
{
    if (QPointer<KovsFeature> kovs = m_session ? m_session->kovs() : nullptr)
        co_await kovs->archive(std::move(kov));
}

QCoro::Task<> AppModel::restore(Kov kov)
{
    if (QPointer<KovsFeature> kovs = m_session ? m_session->kovs() : nullptr)
        co_await kovs->restore(std::move(kov));
}

QCoro::Task<> AppModel::remove(Kov kov)
{
    if (QPointer<KovsFeature> kovs = m_session ? m_session->kovs() : nullptr)
        co_await kovs->remove(std::move(kov));
}

QCoro::Task<> AppModel::archive(KovGroup group)
{
    if (QPointer<KovsFeature> kovs = m_session ? m_session->kovs() : nullptr)
        co_await kovs->archive(std::move(group));
}

QCoro::Task<> AppModel::remove(KovGroup group)
{
    if (QPointer<KovsFeature> kovs = m_session ? m_session->kovs() : nullptr)
        co_await kovs->remove(std::move(group));
}

} // namespace kov
