// The delegation models the account's delegation feature makes, over a scripted service that no longer takes
// the session: an unauthorized answer, whatever reason it names, goes to the account's session once and shows
// nothing, in every operation of every screen.

#include "asynctest.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "delegation/kovdelegationmodel.h"
#include "delegation/taskdetailmodel.h"
#include "delegation/tasktreemodel.h"
#include "fakedelegationapi.h"
#include "fakefilesapi.h"
#include "records/account.h"
#include "testmain.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace kov::tst_delegationsession {

using namespace Qt::StringLiterals;
using kov::test::FakeDelegationAPI;
using kov::test::FakeFilesAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
const QString root = u"run_root"_s;

Kov scout()
{
    Kov kov;
    kov.id = u"kov_1"_s;
    kov.name = u"Scout"_s;
    kov.conversationId = u"cnv_1"_s;
    return kov;
}

Delegation running()
{
    Delegation task;
    task.id = u"task_1"_s;
    task.rootRunId = root;
    task.parentRunId = root;
    task.senderKovId = u"kov_1"_s;
    task.recipientKovId = u"kov_2"_s;
    task.status = DelegationStatus::fromRawValue(u"running"_s);
    task.createdAt = start;
    task.updatedAt = start;
    return task;
}

// One message of the task's, and more before it.
MessagesPage newestMessages()
{
    Message message;
    message.id = u"msg_2"_s;
    message.sequence = 2;
    message.createdAt = start;
    return MessagesPage{{message}, true};
}

std::optional<QString> shown(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// The account as its session builds it: one watch, whose report ends the session, under the feature.
struct Account
{
    int ended = 0;
    std::shared_ptr<FakeDelegationAPI> api = std::make_shared<FakeDelegationAPI>();
    AccountContext context = AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++ended; }));
    DelegationFeature delegation{context, {api, std::make_shared<FakeFilesAPI>(), {}, {}, {}}};

    // The tree of the root run, loaded with one running task.
    TaskTreeModel *loadedTree()
    {
        TaskTreeModel *tree = delegation.delegations()->tree(root);
        api->answer(u"taskTree"_s, TaskTree{root, {}, {running()}});
        runTask(tree->awaitLoad());
        return tree;
    }

    // The task's detail, loaded with its newest message.
    TaskDetailModel *loadedDetail()
    {
        TaskDetailModel *detail = delegation.delegations()->detail(u"task_1"_s);
        api->answer(u"task"_s, running());
        api->answer(u"taskMessages"_s, newestMessages());
        runTask(detail->awaitLoad());
        return detail;
    }
};

// One operation of a screen, run to its end against the refusing service; what the screen shows then.
using Operation = std::function<std::optional<QString>(Account &, const APIError &)>;

} // namespace

class TestDelegationSession : public QObject
{
    Q_OBJECT

private slots:
    void unauthorizedEndsTheSessionAndShowsNothing_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<APIError>("refusal");

        const auto rows = [](const char *name, const Operation &operation) {
            // A sign-in failure reason in an answer to a call that is no sign-in step says only that the
            // session's token is refused.
            QTest::addRow("%s, a token that could not be verified", name)
                << operation
                << APIError::server(APIErrorCode::unauthorized, u"Invalid token."_s, {}, {}, 401, u"invalid_token"_s);
            QTest::addRow("%s, no reason", name)
                << operation << APIError::server(APIErrorCode::unauthorized, u"Unauthorized."_s, {}, {}, 401, {});
        };

        rows("a task tree", [](Account &a, const APIError &refusal) {
            TaskTreeModel *tree = a.delegation.delegations()->tree(root);
            a.api->fail(u"taskTree"_s, refusal);
            runTask(tree->awaitLoad());
            return shown(tree->errorMessage());
        });
        rows("stop a task tree", [](Account &a, const APIError &refusal) {
            TaskTreeModel *tree = a.loadedTree();
            a.api->fail(u"cancelTree"_s, refusal);
            runTask(tree->awaitStopAll());
            return shown(tree->errorMessage());
        });
        rows("a delegated task", [](Account &a, const APIError &refusal) {
            TaskDetailModel *detail = a.delegation.delegations()->detail(u"task_1"_s);
            a.api->fail(u"task"_s, refusal);
            a.api->answer(u"taskMessages"_s, MessagesPage{});
            runTask(detail->awaitLoad());
            return shown(detail->errorMessage() + detail->messagesError());
        });
        rows("a task's messages", [](Account &a, const APIError &refusal) {
            TaskDetailModel *detail = a.delegation.delegations()->detail(u"task_1"_s);
            a.api->answer(u"task"_s, running());
            a.api->fail(u"taskMessages"_s, refusal);
            runTask(detail->awaitLoad());
            return shown(detail->errorMessage() + detail->messagesError());
        });
        rows("a task's older messages", [](Account &a, const APIError &refusal) {
            TaskDetailModel *detail = a.loadedDetail();
            a.api->fail(u"taskMessages"_s, refusal);
            runTask(detail->awaitLoadOlderMessages());
            return shown(detail->errorMessage() + detail->messagesError());
        });
        rows("a Kov's delegation", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovDelegationModel> model(a.delegation.makeKovDelegation(scout()));
            a.api->fail(u"delegationSettings"_s, refusal);
            runTask(model->awaitLoad());
            return shown(model->errorMessage());
        });
        rows("save a Kov's delegation", [](Account &a, const APIError &refusal) {
            std::unique_ptr<KovDelegationModel> model(a.delegation.makeKovDelegation(scout()));
            a.api->answer(u"delegationSettings"_s, DelegationSettings{false, RecipientMode::all, {}});
            runTask(model->awaitLoad());
            model->setEnabled(true);
            a.api->fail(u"setDelegationSettings"_s, refusal);
            runTask(model->awaitSave());
            return shown(model->errorMessage() + model->notice());
        });
    }

    void unauthorizedEndsTheSessionAndShowsNothing()
    {
        QFETCH(Operation, operation);
        QFETCH(APIError, refusal);
        Account account;
        const std::optional<QString> shown = operation(account, refusal);
        kov::test::drainEventLoop(); // the watch reports on a later turn
        QCOMPARE(shown, std::nullopt);
        QCOMPARE(account.ended, 1);
    }
};

} // namespace kov::tst_delegationsession

KOVS_TEST_GUILESS_MAIN(kov::tst_delegationsession::TestDelegationSession);
#include "tst_delegationsession.moc"
