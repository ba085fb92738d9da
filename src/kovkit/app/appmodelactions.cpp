// Archiving, restoring and deleting Kovs and groups, with what surrounds the lists' own operations: a
// working reply stops first, the open conversation learns the new state or goes, and the groups reload
// because their members may have changed. Each step after a wait checks that the account is still the
// one it started with (the session's token is cancelled when it ends, before it goes): an action of an
// account that has ended changes nothing.

#include "app/appmodel.h"

#include "app/kovlistmodel.h"
#include "conversation/conversationmodel.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"

namespace kov {

QCoro::Task<> AppModel::archive(Kov kov)
{
    AccountSession *session = m_session;
    if (!session)
        co_return;
    const CancelToken alive = session->tasks().token();
    if (const QPointer<ConversationModel> model = session->conversations.value(kov.conversationId);
        model && model->isRunActive()) {
        co_await model->cancelRun();
        if (alive.isCancelled())
            co_return;
    }
    KovListModel *list = session->kovList();
    const bool archived = co_await list->archive(kov);
    if (!archived || alive.isCancelled())
        co_return;
    const std::optional<Kov> updated = list->kov(kov.id);
    if (!updated)
        co_return;
    if (ConversationModel *model = session->conversations.value(kov.conversationId))
        model->update(*updated);
    co_await session->groups()->groups()->load();
}

QCoro::Task<> AppModel::restore(Kov kov)
{
    AccountSession *session = m_session;
    if (!session)
        co_return;
    const CancelToken alive = session->tasks().token();
    KovListModel *list = session->kovList();
    const bool restored = co_await list->restore(kov);
    if (!restored || alive.isCancelled())
        co_return;
    const std::optional<Kov> updated = list->kov(kov.id);
    if (!updated)
        co_return;
    if (ConversationModel *model = session->conversations.value(updated->conversationId))
        model->update(*updated);
}

QCoro::Task<> AppModel::remove(Kov kov)
{
    AccountSession *session = m_session;
    if (!session)
        co_return;
    const CancelToken alive = session->tasks().token();
    // The conversation stops before the request and is forgotten; a refused delete gives it back with its
    // live events, since the Kov is still there.
    const QPointer<ConversationModel> model = session->conversations.take(kov.conversationId);
    const bool wasListening = model && model->isListening();
    if (model)
        model->stopListening();
    const bool deleted = co_await session->kovList()->remove(kov);
    if (alive.isCancelled())
        co_return;
    if (deleted) {
        if (model)
            model->deleteLater();
        session->cache().removeConversation(kov.conversationId);
    } else if (model && !session->conversations.contains(kov.conversationId)) {
        session->conversations.insert(kov.conversationId, model);
        if (wasListening)
            model->startListening(true);
    }
    co_await session->groups()->groups()->load();
}

QCoro::Task<> AppModel::archive(KovGroup group)
{
    AccountSession *session = m_session;
    if (!session)
        co_return;
    const CancelToken alive = session->tasks().token();
    GroupsModel *groups = session->groups()->groups();
    if (isWorking(group)) {
        co_await groups->stop(group);
        if (alive.isCancelled())
            co_return;
    }
    // The groups model's copy after the stop, if it still holds the group.
    const KovGroup current = groups->group(group.id).value_or(group);
    co_await groups->archive(current);
}

QCoro::Task<> AppModel::remove(KovGroup group)
{
    AccountSession *session = m_session;
    if (!session)
        co_return;
    const CancelToken alive = session->tasks().token();
    // The conversation keeps listening while the request runs: a refused delete leaves the group, its
    // screen and its live connection exactly as they were. The list drops the conversation when the
    // group leaves it.
    const bool deleted = co_await session->groups()->groups()->remove(group);
    if (alive.isCancelled() || !deleted)
        co_return;
    session->dropConversation(group.conversationId);
    session->cache().removeConversation(group.conversationId);
}

} // namespace kov
