#include "app/appmodel.h"

#include "app/kovlistmodel.h"
#include "connections/connectionsmodel.h"
#include "conversation/conversationmodel.h"
#include "files/filesmodel.h"
#include "groups/groupsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "skills/skilleditormodel.h"

#include "appfixture.h"
#include "fakewebauthenticator.h"
#include "testmain.h"

#include <QPointer>
#include <QTest>

namespace tst_appconversations {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

EventEnvelope envelope(const QString &conversationId, EventType type, EventPayload::Record record, qint64 sequence = 1)
{
    EventEnvelope event;
    event.eventId = u"evt_%1"_s.arg(sequence);
    event.conversationId = conversationId;
    event.sequence = sequence;
    event.payload = EventPayload(type, std::move(record));
    return event;
}

File fileRecord(const QString &id)
{
    File file = Coding::decodeBytes<File>(fixtureBytes(u"records/file-minimal.json"_s));
    file.id = id;
    return file;
}

Connection connectionRecord(const QString &id, ConnectionStatus status)
{
    const QList<Connection> list = Coding::decodeBytes<QList<Connection>>(
        QByteArray("[") + fixtureBytes(u"records/github-connection-minimal.json"_s) + QByteArray("]"));
    Connection connection = list.first();
    connection.id = id;
    connection.status = status;
    return connection;
}

McpConnection mcpRecord(const QString &id, const QString &directoryId, McpConnectionStatus status)
{
    McpConnection connection =
        Coding::decodeBytes<McpConnection>(fixtureBytes(u"records/mcp-connection-minimal.json"_s));
    connection.id = id;
    connection.directoryId = directoryId;
    connection.status = status;
    return connection;
}

Occurrence occurrenceRecord(const QString &routineId, OccurrenceStatus status)
{
    Occurrence occurrence = Coding::decodeBytes<Occurrence>(fixtureBytes(u"records/occurrence-minimal.json"_s));
    occurrence.routineId = routineId;
    occurrence.status = status;
    return occurrence;
}

ConnectionSuggestion suggestion(ConnectionSuggestionKind kind, std::optional<QString> directoryId = std::nullopt)
{
    ConnectionSuggestion value;
    value.kind = kind;
    value.directoryId = std::move(directoryId);
    return value;
}

} // namespace

class TestAppConversations : public QObject
{
    Q_OBJECT

private slots:
    // One model per conversation id for the account, whichever overload made it; none while signed out.
    void conversationModelsAreKeptPerConversation()
    {
        AppFixture f;
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        QCOMPARE(f.app->session(), nullptr);

        f.signIn();
        Kov kov = kovRecord(u"kov_1"_s);
        ConversationModel *first = f.app->session()->kovs()->conversation(kov);
        QVERIFY(first);
        kov.name = u"Renamed"_s;
        QCOMPARE(f.app->session()->kovs()->conversation(kov), first);
        QCOMPARE(first->kovName(), u"Scout"_s); // a newer record reaches it through update()
        QVERIFY(!first->isListening());         // making a model opens nothing

        // A second conversation shares the account's approvals and delegations, never the composer or uploads.
        ConversationModel *second = f.app->session()->kovs()->conversation(kovRecord(u"kov_2"_s));
        QVERIFY(second != first);
        QCOMPARE(second->approvals(), f.app->session()->connections()->approvals());
        QCOMPARE(second->delegations(), f.app->session()->delegation()->delegations());
        QVERIFY(second->skillComposer() != first->skillComposer());
        QVERIFY(second->uploads() != first->uploads());

        // After a new sign-in the same Kov gets a new model.
        const QPointer<ConversationModel> old(first);
        f.signOut();
        QCOMPARE(f.app->session(), nullptr);
        f.signIn();
        ConversationModel *again = f.app->session()->kovs()->conversation(kov);
        QVERIFY(again);
        QTRY_VERIFY(old.isNull());
    }

    void groupConversationsStartActiveByTheirState_data()
    {
        QTest::addColumn<GroupStatus>("status");
        QTest::addColumn<std::optional<GroupRoundState>>("round");
        QTest::addColumn<bool>("active");
        QTest::newRow("running, no round") << GroupStatus::running << std::optional<GroupRoundState>() << true;
        QTest::newRow("paused, speaking") << GroupStatus::paused << std::optional(GroupRoundState::speaking) << true;
        QTest::newRow("idle, evaluating") << GroupStatus::idle << std::optional(GroupRoundState::evaluating) << true;
        QTest::newRow("idle, done") << GroupStatus::idle << std::optional(GroupRoundState::done) << false;
        QTest::newRow("idle, waiting for the owner")
            << GroupStatus::idle << std::optional(GroupRoundState::waitingForOwner) << false;
    }
    void groupConversationsStartActiveByTheirState()
    {
        QFETCH(GroupStatus, status);
        QFETCH(std::optional<GroupRoundState>, round);
        QFETCH(bool, active);
        AppFixture f;
        f.startSignedIn();
        const KovGroup group = groupRecord(u"grp_1"_s, status, round);
        ConversationModel *model = f.app->session()->kovs()->conversation(group);
        QVERIFY(model);
        QVERIFY(model->isGroup());
        QCOMPARE(model->isGroupActive(), active);
        QCOMPARE(model->kovId(), group.id);
        QCOMPARE(model->kovName(), group.name);
        QCOMPARE(model->conversationId(), group.conversationId);

        // Asked again with another state, the kept model stays as it is.
        KovGroup changed = group;
        changed.status = active ? GroupStatus::idle : GroupStatus::running;
        changed.round.reset();
        QCOMPARE(f.app->session()->kovs()->conversation(changed), model);
        QCOMPARE(model->isGroupActive(), active);
    }

    // Stopping a group conversation stops the group as the groups model holds it, and nothing once the
    // groups model no longer holds it.
    void stoppingAGroupConversationStopsTheGroup()
    {
        AppFixture f;
        f.startSignedIn();
        KovGroup group = groupRecord(u"grp_1"_s, GroupStatus::running);
        f.app->session()->groups()->groups()->apply(group);
        ConversationModel *model = f.app->session()->kovs()->conversation(group);
        f.api->answer(u"stopGroup"_s, groupRecord(u"grp_1"_s));
        runTask(model->awaitCancelRun());
        QCOMPARE(f.api->callCount(u"stopGroup"_s), 1);

        f.api->fail(u"deleteGroup"_s,
                    APIError::server(APIErrorCode::notFound, u"Gone"_s, std::nullopt, std::nullopt, 404, std::nullopt));
        QVERIFY(runTask(
            f.app->session()->groups()->groups()->awaitRemove(group))); // not found: removed, and counts as done
        QVERIFY(!f.app->session()->groups()->groups()->group(group.id));
        runTask(model->awaitCancelRun());
        QCOMPARE(f.api->callCount(u"stopGroup"_s), 1);
    }

    // Each workspace event of a conversation's stream reaches the account's model that owns it; while
    // signed out it is dropped, and after a new sign-in it reaches the new account's models.
    void workspaceEventsReachTheirModels()
    {
        AppFixture f;
        f.startSignedIn();
        ConversationModel *model = f.app->session()->kovs()->conversation(kovRecord(u"kov_1"_s));
        const QString cv = model->conversationId();

        model->sync()->apply(envelope(cv, EventType::fileUpdated, fileRecord(u"file_1"_s)));
        QCOMPARE(f.app->session()->files()->library()->files().size(), 1);

        model->sync()->apply(
            envelope(cv, EventType::connectionUpdated, connectionRecord(u"con_1"_s, ConnectionStatus::connected)));
        QCOMPARE(f.app->session()->connections()->connections()->connections().size(), 1);

        model->sync()->apply(envelope(cv, EventType::mcpConnectionUpdated,
                                      mcpRecord(u"mcp_1"_s, u"dir_1"_s, McpConnectionStatus::connected)));
        QCOMPARE(f.app->session()->mcp()->connections()->connections().size(), 1);

        KovGroup group = groupRecord(u"grp_1"_s);
        model->sync()->apply(envelope(cv, EventType::groupUpdated, group));
        QVERIFY(f.app->session()->groups()->groups()->group(u"grp_1"_s));

        // Signed out, the same model's hooks reach nothing.
        f.signOut();
        model = nullptr;
        f.signIn();
        QCOMPARE(f.app->session()->files()->library()->files().size(), 0);
        ConversationModel *next = f.app->session()->kovs()->conversation(kovRecord(u"kov_1"_s));
        next->sync()->apply(envelope(cv, EventType::fileUpdated, fileRecord(u"file_2"_s)));
        QCOMPARE(f.app->session()->files()->library()->files().size(), 1);
    }

    // A live event arriving on the stream goes the same way.
    void eventsOnTheStreamAreRouted()
    {
        AppFixture f;
        f.startSignedIn();
        ConversationModel *model = f.app->session()->kovs()->conversation(kovRecord(u"kov_1"_s));
        model->startListening(false);
        QVERIFY(model->isListening());
        f.events->producer(model->conversationId())
            .yield(envelope(model->conversationId(), EventType::fileUpdated, fileRecord(u"file_1"_s)));
        QTRY_COMPARE(f.app->session()->files()->library()->files().size(), 1);
    }

    // A list shown from the cache while offline is read again once a conversation reaches the service.
    void theListIsReadAgainWhenAConversationIsBack()
    {
        AppFixture f;
        f.startSignedIn();
        f.settleFirstLoad();
        const Kov kov = kovRecord(u"kov_1"_s);
        f.api->fail(u"listKovs"_s, APIError::network(u"down"_s));
        runTask(f.app->session()->kovList()->awaitLoad());
        QVERIFY(f.app->session()->kovList()->isOffline());

        ConversationModel *model = f.app->session()->kovs()->conversation(kov);
        Snapshot snapshot;
        snapshot.conversation.id = kov.conversationId;
        snapshot.conversation.kovId = kov.id;
        f.api->answer(u"snapshot"_s, snapshot);
        f.api->answer(u"listKovs"_s, QList<Kov>{kov});
        model->startListening(false);
        QTRY_VERIFY(!f.app->session()->kovList()->isOffline());
        QCOMPARE(model->connection(), ConnectionState::connected);
        QCOMPARE(f.api->callCount(u"listKovs"_s), 2);
        QVERIFY(f.app->session()->kovList()->kov(kov.id));
    }

    // A group change updates its open conversation: working state, name, archived state.
    void groupChangesReachTheirConversation()
    {
        AppFixture f;
        f.startSignedIn();
        KovGroup group = groupRecord(u"grp_1"_s);
        f.app->session()->groups()->groups()->apply(group);
        ConversationModel *model = f.app->session()->kovs()->conversation(group);
        QVERIFY(!model->isGroupActive());

        KovGroup changed = group;
        changed.name = u"Renamed team"_s;
        changed.status = GroupStatus::idle;
        KovGroupRound round;
        round.state = GroupRoundState::speaking;
        changed.round = round;
        changed.updatedAt = group.updatedAt.addSecs(60);
        model->sync()->apply(envelope(model->conversationId(), EventType::groupUpdated, changed));
        QVERIFY(model->isGroupActive());
        QCOMPARE(model->kovName(), u"Renamed team"_s);

        // A change of a group whose conversation was never opened opens nothing.
        KovGroup other = groupRecord(u"grp_2"_s);
        f.app->session()->groups()->groups()->apply(other);
        QCOMPARE(f.app->session()->conversations.size(), 1);
    }

    // A removed group's conversation goes: its live events stop and the next request makes a new model.
    void aRemovedGroupDropsItsConversation()
    {
        AppFixture f;
        f.startSignedIn();
        KovGroup group = groupRecord(u"grp_1"_s);
        f.app->session()->groups()->groups()->apply(group);
        const QPointer<ConversationModel> model = f.app->session()->kovs()->conversation(group);
        model->startListening(false);
        f.api->succeed(u"deleteGroup"_s);
        QVERIFY(runTask(f.app->session()->groups()->groups()->awaitRemove(group)));
        QVERIFY(!f.app->session()->conversations.contains(group.conversationId));
        QTRY_VERIFY(model.isNull());
        QVERIFY(f.app->session()->kovs()->conversation(group) != nullptr);
    }

    // Unread and read changes reach the Kov list and the groups, each without the other.
    void unreadAndReadReachTheListAndTheGroups()
    {
        AppFixture f;
        f.startSignedIn();
        Kov kov = kovRecord(u"kov_1"_s);
        f.api->answer(u"listKovs"_s, QList<Kov>{kov});
        runTask(f.app->session()->kovList()->awaitLoad());
        KovGroup group = groupRecord(u"grp_1"_s);
        f.app->session()->groups()->groups()->apply(group);
        ConversationModel *model = f.app->session()->kovs()->conversation(kov);

        KovUnreadEvent toKov;
        toKov.kovId = kov.id;
        toKov.conversationId = kov.conversationId;
        toKov.unreadCount = 3;
        model->sync()->apply(envelope(kov.conversationId, EventType::kovUnread, toKov));
        QCOMPARE(f.app->session()->kovList()->unreadTotal(), 3);

        KovUnreadEvent toGroup;
        toGroup.kovId = group.id;
        toGroup.conversationId = group.conversationId;
        toGroup.unreadCount = 2;
        model->sync()->apply(envelope(kov.conversationId, EventType::kovUnread, toGroup));
        QCOMPARE(f.app->session()->groups()->groups()->unreadTotal(), 2);

        ReadState read;
        read.conversationId = kov.conversationId;
        read.unreadCount = 0;
        read.lastReadSequence = 10;
        model->sync()->apply(envelope(kov.conversationId, EventType::conversationRead, read));
        QCOMPARE(f.app->session()->kovList()->unreadTotal(), 0);
    }

    // An open group conversation that the user looks at reads its round as it comes: the group's copies,
    // which count what the service has not seen read yet, do not make its badge climb, and the read position
    // of what was shown goes to the service, which answers it read.
    void anOpenGroupConversationReadsItsRound()
    {
        AppFixture f;
        f.startSignedIn();
        const KovGroup group = groupRecord(u"grp_1"_s, GroupStatus::running, GroupRoundState::speaking);
        f.app->session()->groups()->groups()->apply(group);
        ConversationModel *model = f.app->session()->kovs()->conversation(group);
        Snapshot snapshot;
        snapshot.conversation.id = group.conversationId;
        snapshot.conversation.kovId = group.id;
        f.api->answer(u"snapshot"_s, snapshot);
        model->startListening(false);
        QTRY_COMPARE(model->connection(), ConnectionState::connected);
        model->viewDidAppear();
        model->setWindowActive(true);
        QVERIFY(f.app->session()->kovs()->isViewing(group.conversationId));

        QStringList shown;
        for (qint64 spoken = 1; spoken <= 7; ++spoken) {
            Message said;
            said.id = u"msg_%1"_s.arg(spoken);
            said.conversationId = group.conversationId;
            said.role = MessageRole::assistant;
            said.content = u"Point %1"_s.arg(spoken);
            said.sequence = 2 * spoken - 1;
            said.status = MessageStatus::complete;
            said.createdAt = group.updatedAt.addSecs(spoken);
            said.authorKovId = group.leadKovId;
            model->sync()->apply(envelope(group.conversationId, EventType::messageCreated, said, 2 * spoken - 1));
            shown.append(said.id);
            KovGroup copy = group;
            copy.updatedAt = group.updatedAt.addSecs(spoken);
            copy.unread = KovUnread(spoken, std::nullopt, 2 * spoken - 1);
            model->sync()->apply(envelope(group.conversationId, EventType::groupUpdated, copy, 2 * spoken));
            QCOMPARE(f.app->session()->groups()->groups()->unreadTotal(), 0);
        }

        f.api->answer(u"markRead"_s, ReadState{group.conversationId, 13, 13, 0});
        // The screen tells what it shows all at once; the newest first, so one report says it all.
        for (auto id = shown.crbegin(); id != shown.crend(); ++id)
            model->messageDidAppear(*id);
        QTRY_COMPARE(f.api->callCount(u"markRead"_s), 1);
        const QJsonObject reported = f.api->callsOf(u"markRead"_s).first().arguments;
        QCOMPARE(reported.value(u"conversationId"_s).toString(), group.conversationId);
        QCOMPARE(reported.value(u"sequence"_s).toInteger(), 13);
        QTRY_COMPARE(model->reads()->serverPosition(), 13);
        QCOMPARE(f.app->session()->groups()->groups()->unreadTotal(), 0);
    }

    // The viewing test asks the conversation's read reporter; a conversation never opened is not viewed.
    void theViewingTestAsksTheOpenConversation()
    {
        AppFixture f;
        f.startSignedIn();
        const Kov kov = kovRecord(u"kov_1"_s);
        QVERIFY(!f.app->session()->kovs()->isViewing(kov.conversationId));
        ConversationModel *model = f.app->session()->kovs()->conversation(kov);
        QVERIFY(!f.app->session()->kovs()->isViewing(kov.conversationId));
        model->reads()->setOpen(true);
        QVERIFY(!f.app->session()->kovs()->isViewing(kov.conversationId));
        model->reads()->setActive(true);
        QVERIFY(f.app->session()->kovs()->isViewing(kov.conversationId));
    }

    // Routine changes reach only the routine models made for the account.
    void routineEventsReachOpenRoutineModels()
    {
        AppFixture f;
        f.startSignedIn();
        const Kov kov = kovRecord(u"kov_1"_s);
        Routine routine = routineRecord(u"rtn_1"_s, kov.id);
        RoutineDetailModel *detail = f.app->session()->schedule()->routineDetail(routine);

        // No list for the Kov yet: only the open detail takes it.
        routine.definition.name = u"Weekly digest"_s;
        f.app->session()->schedule()->apply(routine);
        QCOMPARE(detail->routine().definition.name, u"Weekly digest"_s);

        RoutinesModel *list = f.app->session()->schedule()->routines(kov.id);
        f.app->session()->schedule()->apply(routine);
        QCOMPARE(list->routines().size(), 1);
        // A routine of another Kov stays out of the list.
        f.app->session()->schedule()->apply(routineRecord(u"rtn_2"_s, u"kov_2"_s));
        QCOMPARE(list->routines().size(), 1);
    }

    // A routine run that ended, or waits for the user, refreshes the activity feed; one still under way
    // does not.
    void endedRunsRefreshTheActivity_data()
    {
        QTest::addColumn<OccurrenceStatus>("status");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("scheduled") << OccurrenceStatus::scheduled << false;
        QTest::newRow("dispatched") << OccurrenceStatus::dispatched << false;
        QTest::newRow("running") << OccurrenceStatus::running << false;
        QTest::newRow("unknown") << OccurrenceStatus::unknown << false;
        QTest::newRow("completed") << OccurrenceStatus::completed << true;
        QTest::newRow("failed") << OccurrenceStatus::failed << true;
        QTest::newRow("skipped") << OccurrenceStatus::skipped << true;
        QTest::newRow("cancelled") << OccurrenceStatus::cancelled << true;
        QTest::newRow("awaiting approval") << OccurrenceStatus::awaitingApproval << true;
    }
    void endedRunsRefreshTheActivity()
    {
        QFETCH(OccurrenceStatus, status);
        QFETCH(bool, refreshes);
        AppFixture f;
        f.startSignedIn();
        f.settleFirstLoad();
        f.api->answer(u"activity"_s,
                      Coding::decodeBytes<ActivityPage>(fixtureBytes(u"records/activity-page-full.json"_s)));
        f.app->session()->schedule()->apply(occurrenceRecord(u"rtn_1"_s, status));
        drainEventLoop();
        QCOMPARE(f.api->callCount(u"activity"_s), refreshes ? 1 : 0);
    }

    void connectingASuggestion_data()
    {
        QTest::addColumn<QString>("kind"); // "github" or "mcp"
        QTest::addColumn<QList<int>>(
            "before"); // statuses of the listed connections, in order (McpConnectionStatus / ConnectionStatus)
        QTest::addColumn<bool>("flowRuns");
        QTest::addColumn<bool>("connected");
        QTest::newRow("github: one account connected")
            << u"github"_s << QList<int>{int(ConnectionStatus::expired), int(ConnectionStatus::connected)} << false
            << true;
        QTest::newRow("github: only an expired account")
            << u"github"_s << QList<int>{int(ConnectionStatus::expired)} << true << false;
        QTest::newRow("mcp: the server connected")
            << u"mcp"_s << QList<int>{int(McpConnectionStatus::connected)} << false << true;
        QTest::newRow("mcp: the first entry of the server needs sign-in")
            << u"mcp"_s << QList<int>{int(McpConnectionStatus::needsAuth), int(McpConnectionStatus::connected)} << true
            << true;
        QTest::newRow("mcp: not connected yet") << u"mcp"_s << QList<int>{} << true << false;
    }
    void connectingASuggestion()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, before);
        QFETCH(bool, flowRuns);
        QFETCH(bool, connected);
        auto browser = std::make_shared<FakeWebAuthenticator>();
        AppFixture f(std::nullopt, browser);
        f.startSignedIn();
        ConnectionOutcome outcome;
        if (kind == u"github"_s) {
            QList<Connection> list;
            for (int i = 0; i < before.size(); ++i)
                list.append(connectionRecord(u"con_%1"_s.arg(i), ConnectionStatus(before.at(i))));
            f.api->answer(u"connections"_s, list);
            outcome = runTask(f.app->session()->kovs()->awaitConnect(suggestion(ConnectionSuggestionKind::github)));
        } else {
            QList<McpConnection> list;
            for (int i = 0; i < before.size(); ++i)
                list.append(mcpRecord(u"mcp_%1"_s.arg(i), u"dir_1"_s, McpConnectionStatus(before.at(i))));
            f.api->answer(u"mcpConnections"_s, list);
            f.api->answer(u"mcpDirectory"_s,
                          Coding::decodeBytes<McpDirectory>(fixtureBytes(u"records/mcp-directory-minimal.json"_s)));
            outcome =
                runTask(f.app->session()->kovs()->awaitConnect(suggestion(ConnectionSuggestionKind::mcp, u"dir_1"_s)));
        }
        QCOMPARE(outcome.kind == ConnectionOutcome::Kind::connected, connected);
        // A flow that was not needed sends nothing beyond the listing.
        const bool sentMore = f.api->callCount(u"startGitHubConnection"_s) +
                                  f.api->callCount(u"createMcpConnection"_s) + f.api->callCount(u"startMcpAuth"_s) >
                              0;
        if (!flowRuns)
            QVERIFY(!sentMore);
    }

    void suggestionsThatCannotConnect()
    {
        AppFixture f;
        f.startSignedIn();
        QCOMPARE(runTask(f.app->session()->kovs()->awaitConnect(suggestion(ConnectionSuggestionKind::unknown))).kind,
                 ConnectionOutcome::Kind::notConnected);
        // An MCP suggestion without its directory entry loads nothing.
        QCOMPARE(runTask(f.app->session()->kovs()->awaitConnect(suggestion(ConnectionSuggestionKind::mcp))).kind,
                 ConnectionOutcome::Kind::notConnected);
        QCOMPARE(f.api->callCount(u"mcpConnections"_s), 0);
    }

    void kovNamesComeFromTheList()
    {
        AppFixture f;
        f.startSignedIn();
        f.api->answer(u"listKovs"_s, QList<Kov>{kovRecord(u"kov_1"_s, u"Scout"_s)});
        runTask(f.app->session()->kovList()->awaitLoad());
        QCOMPARE(f.app->session()->kovs()->kovName(u"kov_1"_s), std::optional(u"Scout"_s));
        QCOMPARE(f.app->session()->kovs()->kovName(u"kov_9"_s), std::nullopt);
        f.signOut();
        QCOMPARE(f.app->session(), nullptr);
    }

    // The skill editor opened from a reply starts from its first pending skill proposal; saving it marks the
    // proposal saved in every conversation that holds it.
    void aSkillEditorFromAReply()
    {
        AppFixture f;
        f.startSignedIn();
        const Kov kov = kovRecord(u"kov_1"_s);
        Message reply = Coding::decodeBytes<Message>(fixtureBytes(u"records/message-minimal.json"_s));
        reply.id = u"m1"_s;
        reply.conversationId = kov.conversationId;
        reply.role = MessageRole::assistant;
        reply.runId = u"run_1"_s;
        Proposal proposal;
        proposal.id = u"p1"_s;
        proposal.kind = ProposalKind::skill;
        proposal.status = ProposalStatus::pending;
        SkillDefinition definition;
        definition.name = u"Triage"_s;
        proposal.payload = definition;
        reply.proposals = {proposal};
        AccountCache(u"user_1"_s, f.cache).saveMessages({reply}, kov.conversationId);
        ConversationModel *conversation = f.app->session()->kovs()->conversation(kov);
        QVERIFY(conversation);

        std::unique_ptr<SkillEditorModel> editor(
            f.app->session()->kovs()->makeSkillEditor(conversation->store()->messages().first(), conversation));
        QCOMPARE(editor->mode(), SkillEditorModel::Mode::create(u"run_1"_s, u"p1"_s));
        ChatMessage plain = conversation->store()->messages().first();
        plain.proposals.clear();
        std::unique_ptr<SkillEditorModel> blank(f.app->session()->kovs()->makeSkillEditor(plain, conversation));
        QCOMPARE(blank->mode(), SkillEditorModel::Mode::create(u"run_1"_s));

        Skill saved;
        saved.id = u"skill_1"_s;
        editor->onSaved(saved, u"p1"_s);
        const Proposal marked = conversation->store()->messages().first().proposals.first();
        QCOMPARE(marked.status, ProposalStatus::saved);
        QCOMPARE(marked.savedId, std::optional<QString>(u"skill_1"_s));
    }
};

} // namespace tst_appconversations

KOVS_TEST_GUILESS_MAIN(tst_appconversations::TestAppConversations);
#include "tst_appconversations.moc"
