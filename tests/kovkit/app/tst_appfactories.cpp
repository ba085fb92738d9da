#include "app/appmodel.h"
#include "connections/connectionsmodel.h"
#include "files/filesmodel.h"
#include "groups/groupsmodel.h"
#include "modelchoice/modelchoicefeature.h"
#include "schedule/budgetmodel.h"
#include "usage/usagemodel.h"
#include "usage/usagereportsfeature.h"

#include "app/kovlistmodel.h"
#include "conversation/conversationmodel.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "delegation/kovdelegationmodel.h"
#include "delegation/taskdetailmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "records/modelcatalog.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routinesmodel.h"
#include "skills/runcontextmodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skillsfeature.h"
#include "skills/skillsmodel.h"

#include "appfixture.h"
#include "testmain.h"

#include <QHash>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace tst_appfactories {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

Approval approvalRecord(const QString &tool)
{
    Approval approval = Coding::decodeBytes<Approval>(fixtureBytes(u"records/approval-minimal.json"_s));
    approval.tool = tool;
    approval.connectionId = u"mcp_1"_s;
    approval.kovId = u"kov_1"_s;
    return approval;
}

// The model C++ reaches through the session under that name.
QObject *reachedByApp(const AppModel &app, const QByteArray &name)
{
    const QHash<QByteArray, std::function<QObject *()>> accessors{
        {"groups", [&app] { return app.session()->groups()->groups(); }},
        {"files", [&app] { return app.session()->files()->library(); }},
        {"connections", [&app] { return app.session()->connections()->connections(); }},
        {"approvals", [&app] { return app.session()->connections()->approvals(); }},
        {"mcp", [&app] { return app.session()->mcp()->connections(); }},
        {"skills", [&app] { return app.session()->skills()->library(); }},
        {"activity", [&app] { return app.session()->schedule()->activity(); }},
        {"budget", [&app] { return app.session()->schedule()->budget(); }},
        {"modelCatalog", [&app] { return app.session()->modelChoice()->catalog(); }},
        {"usage", [&app] { return app.session()->usage()->usage(); }},
        {"delegations", [&app] { return app.session()->delegation()->delegations(); }},
    };
    return accessors.value(name, [] { return nullptr; })();
}

} // namespace

class TestAppFactories : public QObject
{
    Q_OBJECT

private slots:
    // Screens reach each account-level model through its feature on the session, and find there the same
    // model the app model shows; a new sign-in brings new features.
    void featuresOfTheSession_data()
    {
        QTest::addColumn<QByteArray>("feature");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QByteArray>("appAccessor");

        QTest::newRow("groups") << "groups"_ba
                                << "groups"_ba
                                << "groups"_ba;
        QTest::newRow("files") << "files"_ba
                               << "library"_ba
                               << "files"_ba;
        QTest::newRow("GitHub connections") << "connections"_ba
                                            << "connections"_ba
                                            << "connections"_ba;
        QTest::newRow("approvals") << "connections"_ba
                                   << "approvals"_ba
                                   << "approvals"_ba;
        QTest::newRow("MCP servers") << "mcp"_ba
                                     << "connections"_ba
                                     << "mcp"_ba;
        QTest::newRow("skills") << "skills"_ba
                                << "library"_ba
                                << "skills"_ba;
        QTest::newRow("activity") << "schedule"_ba
                                  << "activity"_ba
                                  << "activity"_ba;
        QTest::newRow("budget") << "schedule"_ba
                                << "budget"_ba
                                << "budget"_ba;
        QTest::newRow("model catalogue") << "modelChoice"_ba
                                         << "catalog"_ba
                                         << "modelCatalog"_ba;
        QTest::newRow("usage") << "usage"_ba
                               << "usage"_ba
                               << "usage"_ba;
        QTest::newRow("delegated tasks") << "delegation"_ba
                                         << "delegations"_ba
                                         << "delegations"_ba;
    }

    // The account's models ask about the workspace through the account context; a model a screen keeps
    // after sign-out asks a session that is gone, and gets the empty answers.
    void workspaceQueriesEndWithTheAccount()
    {
        AppFixture f;
        f.startSignedIn();
        f.api->answer(u"listKovs"_s, QList<Kov>{kovRecord(u"kov_1"_s)});
        runTask(f.app->session()->kovList()->awaitLoad());
        const AccountContext kept = f.app->session()->context();
        QCOMPARE(kept.queries.kovs().size(), 1);
        QCOMPARE(kept.queries.kovName(u"kov_1"_s), f.app->session()->kovs()->kovName(u"kov_1"_s));
        QVERIFY(kept.queries.kovName(u"kov_1"_s));

        f.signOut();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept.queries.kovs().isEmpty());
        QCOMPARE(kept.queries.kovName(u"kov_1"_s), std::nullopt);
        QVERIFY(!kept.queries.viewing(u"cnv_1"_s));
    }

    // A run's context panel may outlive the account: its model names then fall back to the short form.
    void runContextNamesOutliveTheAccount()
    {
        AppFixture f;
        f.startSignedIn();
        std::unique_ptr<RunContextModel> model(
            f.app->session()->kovs()->makeRunContext(u"run_1"_s, kovRecord(u"kov_1"_s)));
        QVERIFY(model);
        f.signOut();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(model->modelName(u"vendor/atlas-4"_s), ModelNames::shortName(u"vendor/atlas-4"_s));
    }

    void featuresOfTheSession()
    {
        QFETCH(QByteArray, feature);
        QFETCH(QByteArray, model);
        QFETCH(QByteArray, appAccessor);

        AppFixture f;
        QCOMPARE(f.app->property("session").value<QObject *>(), nullptr);
        const auto reached = [&f, &feature, &model]() -> QObject * {
            const auto *session = f.app->property("session").value<QObject *>();
            const auto *owner = session ? session->property(feature.constData()).value<QObject *>() : nullptr;
            return owner ? owner->property(model.constData()).value<QObject *>() : nullptr;
        };
        f.startSignedIn();
        QObject *first = reached();
        QVERIFY(first);
        QCOMPARE(first, reachedByApp(*f.app, appAccessor));
        const QPointer<QObject> before(first);
        f.signIn(u"user_2"_s);
        QVERIFY(reached());
        QVERIFY(reached() != before.data());
        QCOMPARE(reached(), reachedByApp(*f.app, appAccessor));
    }

    // One routine list per Kov and one detail per routine for the account; a detail asked for again takes
    // the newer routine; a deleted routine leaves every list and its detail goes.
    void routineModelsAreKept()
    {
        AppFixture f;
        f.startSignedIn();
        const Kov scout = kovRecord(u"kov_1"_s);
        RoutinesModel *list = f.app->session()->schedule()->routines(scout.id);
        QCOMPARE(f.app->session()->schedule()->routines(scout.id), list);
        QVERIFY(f.app->session()->schedule()->routines((kovRecord(u"kov_2"_s)).id) != list);

        Routine routine = routineRecord(u"rtn_1"_s, scout.id);
        list->apply(routine);
        RoutineDetailModel *detail = f.app->session()->schedule()->routineDetail(routine);
        routine.definition.name = u"Renamed"_s;
        QCOMPARE(f.app->session()->schedule()->routineDetail(routine), detail);
        QCOMPARE(detail->routine().definition.name, u"Renamed"_s);

        // The detail's own changes reach the Kov's list.
        detail->onChanged(routine);
        QCOMPARE(list->routines().first().definition.name, u"Renamed"_s);

        const QPointer<RoutineDetailModel> held(detail);
        detail->onDeleted(routine.id);
        QVERIFY(list->routines().isEmpty());
        QTRY_VERIFY(held.isNull());
        QVERIFY(f.app->session()->schedule()->routineDetail(routine) != nullptr);

        f.signOut();
        QCOMPARE(f.app->session(), nullptr);
    }

    // The history of a routine runs on a Kov record of its own: named after the Kov and the routine,
    // automatic model, no input.
    void routineHistoryConversations_data()
    {
        QTest::addColumn<bool>("listed"); // the Kov is in the list
        QTest::addColumn<QString>("name");
        QTest::newRow("Kov listed") << true << u"Scout: Daily digest"_s;
        QTest::newRow("Kov unknown") << false << u"Kov: Daily digest"_s;
    }
    void routineHistoryConversations()
    {
        QFETCH(bool, listed);
        QFETCH(QString, name);
        AppFixture f;
        f.startSignedIn();
        Kov scout = kovRecord(u"kov_1"_s, u"Scout"_s);
        scout.modelMode = ModelModeCase::pinned;
        scout.modelId = u"vendor/model-x"_s;
        if (listed) {
            f.api->answer(u"listKovs"_s, QList<Kov>{scout});
            runTask(f.app->session()->kovList()->awaitLoad());
        }
        const Routine routine = routineRecord(u"rtn_1"_s, scout.id);
        const Kov kov = f.app->session()->kovs()->routineKov(routine);
        QCOMPARE(kov.name, name);
        QCOMPARE(kov.id, scout.id);
        QCOMPARE(kov.conversationId, routine.conversationId);
        QVERIFY(!isPinned(kov.modelMode));
        QCOMPARE(kov.modelId, std::nullopt);
        QCOMPARE(kov.configVersion, listed ? scout.configVersion : 1);

        ConversationModel *history = f.app->session()->kovs()->routineConversation(routine);
        QVERIFY(history);
        QVERIFY(history->isReadOnly());
        QVERIFY(history != f.app->session()->kovs()->conversation(scout));
    }

    // The heading of an approval card: the asker from the list, and a tool title only for a qualified MCP
    // tool name (something before and after its first "__"), even where the server's tools would match.
    void approvalHeadings_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("titled");
        QTest::newRow("qualified") << u"docs__search_docs"_s << true;
        QTest::newRow("nothing before") << u"__search_docs"_s << false;
        QTest::newRow("nothing after") << u"docs__"_s << false;
        QTest::newRow("no separator") << u"search_docs"_s << false;
    }
    void approvalHeadings()
    {
        QFETCH(QString, tool);
        QFETCH(bool, titled);
        AppFixture f;
        f.startSignedIn();
        f.api->answer(u"listKovs"_s, QList<Kov>{kovRecord(u"kov_1"_s, u"Scout"_s)});
        runTask(f.app->session()->kovList()->awaitLoad());
        // The server's tools, loaded once for its connection.
        McpConnection connection =
            Coding::decodeBytes<McpConnection>(fixtureBytes(u"records/mcp-connection-minimal.json"_s));
        connection.id = u"mcp_1"_s;
        McpTool searchDocs;
        searchDocs.name = u"search_docs"_s;
        searchDocs.title = u"Search the docs"_s;
        connection.tools = QList<McpTool>{searchDocs};
        f.app->session()->mcp()->connections()->apply(connection);
        QVERIFY(f.app->session()->mcp()->connections()->tool(u"mcp_1"_s, u"docs__search_docs"_s));

        const ApprovalHeader header = f.app->session()->delegation()->approvalHeader(approvalRecord(tool));
        QCOMPARE(header.askerName, u"Scout"_s);
        QCOMPARE(header.title.contains(u"Search the docs"_s), titled);
        QVERIFY(!header.isDelegated);
    }

    // A Kov has an active run once its conversation has one.
    void activeRuns()
    {
        AppFixture f;
        f.startSignedIn();
        const Kov kov = kovRecord(u"kov_1"_s);
        f.api->answer(u"listKovs"_s, QList<Kov>{kov});
        runTask(f.app->session()->kovList()->awaitLoad());
        QVERIFY(!f.app->session()->kovs()->hasActiveRun(kov));
        f.app->session()->kovs()->conversation(kov)->store()->setActiveRunId(u"run_1"_s);
        QVERIFY(f.app->session()->kovs()->hasActiveRun(kov));
    }

    // The account's task trees and details are made once and kept.
    void delegatedTasksAreKept()
    {
        AppFixture f;
        f.startSignedIn();
        DelegationsModel *tasks = f.app->session()->delegation()->delegations();
        QVERIFY(tasks->tree(u"run_1"_s));
        QCOMPARE(tasks->tree(u"run_1"_s), tasks->tree(u"run_1"_s));
        QVERIFY(tasks->detail(u"task_1"_s));
    }

    // A task's detail lists the pending approvals of its own run or conversation, hears when they change, and
    // names an MCP server it does not know as "MCP server".
    void taskDetailShowsItsPendingApprovals()
    {
        AppFixture f;
        f.startSignedIn();
        Delegation task;
        task.id = u"task_1"_s;
        task.rootRunId = u"run_root"_s;
        task.childRunId = u"run_child"_s;
        task.childConversationId = u"conv_child"_s;
        task.status = DelegationStatus(DelegationStatusCase::awaitingApproval);
        f.app->session()->delegation()->delegations()->apply(task);
        TaskDetailModel *detail = f.app->session()->delegation()->delegations()->detail(u"task_1"_s);
        QVERIFY(detail->pendingApprovals().isEmpty());
        QSignalSpy changed(detail, &TaskDetailModel::pendingApprovalsChanged);

        const QDateTime ahead = f.clock.now().addDays(30);
        Approval byRun = approvalRecord(u"create_issue"_s);
        byRun.id = u"appr_run"_s;
        byRun.runId = u"run_child"_s;
        byRun.expiresAt = ahead;
        Approval byConversation = byRun;
        byConversation.id = u"appr_conversation"_s;
        byConversation.runId = u"run_other"_s;
        byConversation.conversationId = u"conv_child"_s;
        byConversation.expiresAt = ahead.addSecs(60);
        Approval elsewhere = byRun;
        elsewhere.id = u"appr_elsewhere"_s;
        elsewhere.runId = u"run_other"_s;
        for (const Approval &approval : {byRun, byConversation, elsewhere})
            Q_EMIT f.app->session()->workspaceEvents()->approvalUpdated(approval);

        QStringList ids;
        for (const Approval &approval : detail->pendingApprovals())
            ids.append(approval.id);
        QCOMPARE(ids, (QStringList{u"appr_run"_s, u"appr_conversation"_s}));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(detail->mcpServerName(u"mcp_unknown"_s), u"MCP server"_s);
    }

    // The delegation settings of a Kov offer the account's other active Kovs, and a task's detail names its
    // Kovs from the same list.
    void delegationModelsReadTheAccountsKovs()
    {
        AppFixture f;
        f.startSignedIn();
        Kov archived = kovRecord(u"kov_4"_s, u"Archie"_s);
        archived.archivedAt = f.clock.now();
        f.api->answer(u"listKovs"_s, QList<Kov>{kovRecord(u"kov_1"_s, u"Scout"_s), kovRecord(u"kov_2"_s, u"writer"_s),
                                                kovRecord(u"kov_3"_s, u"Analyst"_s), archived});
        runTask(f.app->session()->kovList()->awaitLoad());

        std::unique_ptr<KovDelegationModel> settings(
            f.app->session()->delegation()->makeKovDelegation(kovRecord(u"kov_1"_s)));
        QStringList offered;
        for (const Kov &kov : settings->candidates())
            offered.append(kov.name);
        QCOMPARE(offered, (QStringList{u"Analyst"_s, u"writer"_s}));

        Delegation task;
        task.id = u"task_1"_s;
        task.senderKovId = u"kov_1"_s;
        task.recipientKovId = u"kov_3"_s;
        f.app->session()->delegation()->delegations()->apply(task);
        TaskDetailModel *detail = f.app->session()->delegation()->delegations()->detail(u"task_1"_s);
        QCOMPARE(detail->senderName(), u"Scout"_s);
        QCOMPARE(detail->recipientName(), u"Analyst"_s);
    }

    // A skill saved in a detail reaches the library.
    void savedSkillsReachTheLibrary()
    {
        AppFixture f;
        f.startSignedIn();
        Skill skill = Coding::decodeBytes<Skill>(fixtureBytes(u"records/skill-minimal.json"_s));
        std::unique_ptr<SkillDetailModel> detail(f.app->session()->skills()->makeDetail(skill));
        detail->onChanged(skill);
        QCOMPARE(f.app->session()->skills()->library()->skills().size(), 1);
        // Screens reach the same library through the account's skills feature.
        const auto *session = f.app->property("session").value<AccountSession *>();
        QCOMPARE(session, f.app->session());
        QCOMPARE(session->property("skills").value<SkillsFeature *>()->library(),
                 f.app->session()->skills()->library());
    }
};

} // namespace tst_appfactories

KOVS_TEST_GUILESS_MAIN(tst_appfactories::TestAppFactories);
#include "tst_appfactories.moc"
