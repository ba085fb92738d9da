#include "app/appmodel.h"

#include "app/kovlistmodel.h"
#include "conversation/conversationmodel.h"
#include "groups/groupsmodel.h"

#include "appfixture.h"
#include "testmain.h"

#include <QPointer>
#include <QTest>

namespace tst_appactions {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

Run runRecord(const QString &id, RunStatus status)
{
    Run run = Coding::decodeBytes<Run>(fixtureBytes(u"records/run-minimal.json"_s));
    run.id = id;
    run.status = status;
    return run;
}

APIError notFound()
{
    return APIError::server(APIErrorCode::notFound, u"Not found"_s, std::nullopt, std::nullopt, 404, std::nullopt);
}

// The operations the service saw, in order, of those these tests care about.
QStringList sent(const FakeWorkspaceAPI &api)
{
    static const QStringList watched{u"cancelRun"_s, u"deleteKov"_s, u"restoreKov"_s,
                                     u"groups"_s,    u"stopGroup"_s, u"deleteGroup"_s};
    QStringList names;
    for (const FakeAPIBase::Call &call : api.calls()) {
        if (watched.contains(call.operation))
            names.append(call.operation);
    }
    return names;
}

} // namespace

class TestAppActions : public QObject
{
    Q_OBJECT

private slots:
    // Archiving a Kov stops its working reply first, then archives; the open conversation shows the
    // archived Kov and the groups reload. A failed archive changes no conversation and reloads nothing.
    void archivingAKov_data()
    {
        QTest::addColumn<bool>("opened");   // its conversation was opened
        QTest::addColumn<bool>("working");  // and a reply is running
        QTest::addColumn<bool>("succeeds"); // the service archives it
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("working reply") << true << true << true
                                       << QStringList{u"cancelRun"_s, u"deleteKov"_s, u"groups"_s};
        QTest::newRow("idle conversation") << true << false << true << QStringList{u"deleteKov"_s, u"groups"_s};
        QTest::newRow("never opened") << false << false << true << QStringList{u"deleteKov"_s, u"groups"_s};
        QTest::newRow("refused") << true << false << false << QStringList{u"deleteKov"_s};
    }
    void archivingAKov()
    {
        QFETCH(bool, opened);
        QFETCH(bool, working);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, requests);
        AppFixture f;
        f.startSignedIn();
        f.settleFirstLoad();
        const Kov kov = kovRecord(u"kov_1"_s);
        f.api->answer(u"listKovs"_s, QList<Kov>{kov});
        runTask(f.app->session()->kovList()->awaitLoad());
        ConversationModel *model = opened ? f.app->session()->kovs()->conversation(kov) : nullptr;
        if (working) {
            model->store()->setActiveRunId(u"run_1"_s);
            f.api->answer(u"cancelRun"_s, runRecord(u"run_1"_s, RunStatus::cancelled));
        }
        if (succeeds) {
            f.api->succeed(u"deleteKov"_s);
            Kov archived = kov;
            archived.archivedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
            f.api->answer(u"kov"_s, archived); // the archived Kov is read back
        } else {
            f.api->fail(u"deleteKov"_s, networkError());
        }
        f.api->answer(u"groups"_s, QList<KovGroup>{});

        runTask(f.app->session()->kovs()->awaitArchive(kov));
        QCOMPARE(sent(*f.api), requests);
        if (!f.api->callsOf(u"deleteKov"_s).isEmpty())
            QCOMPARE(f.api->callsOf(u"deleteKov"_s).first().arguments.value(u"permanent"_s).toBool(), false);
        if (model)
            QCOMPARE(model->isArchived(), succeeds);
        QCOMPARE(f.app->session()->kovList()->errorMessage().isEmpty(), succeeds);
    }

    // Restoring updates the open conversation and reloads no groups.
    void restoringAKov()
    {
        AppFixture f;
        f.startSignedIn();
        f.settleFirstLoad();
        Kov archived = kovRecord(u"kov_1"_s);
        archived.archivedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        f.api->answer(u"listKovs"_s, QList<Kov>{archived});
        runTask(f.app->session()->kovList()->awaitLoad());
        ConversationModel *model = f.app->session()->kovs()->conversation(archived);
        QVERIFY(model->isArchived());
        f.api->answer(u"restoreKov"_s, kovRecord(u"kov_1"_s));
        runTask(f.app->session()->kovs()->awaitRestore(archived));
        QVERIFY(!model->isArchived());
        QCOMPARE(sent(*f.api), QStringList{u"restoreKov"_s});
    }

    // Deleting a Kov drops its conversation before the request and reloads the groups. Once deleted, its
    // cached messages, draft and pending message are gone; a refused delete gives the conversation back
    // with its live events, since the Kov is still there.
    void deletingAKov_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("deleted") << true;
        QTest::newRow("refused") << false;
    }
    void deletingAKov()
    {
        QFETCH(bool, succeeds);
        AppFixture f;
        f.startSignedIn();
        f.settleFirstLoad();
        const Kov kov = kovRecord(u"kov_1"_s);
        f.api->answer(u"listKovs"_s, QList<Kov>{kov});
        runTask(f.app->session()->kovList()->awaitLoad());
        const QPointer<ConversationModel> model = f.app->session()->kovs()->conversation(kov);
        model->setDraft(u"half a thought"_s);
        model->startListening(false);
        const AccountCache cache = f.app->session()->cache();
        cache.flushDrafts();
        QCOMPARE(cache.draft(kov.conversationId), u"half a thought"_s);

        f.api->hold(u"deleteKov"_s);
        if (succeeds)
            f.api->succeed(u"deleteKov"_s);
        else
            f.api->fail(u"deleteKov"_s, networkError());
        f.api->answer(u"groups"_s, QList<KovGroup>{});
        auto deleting = f.app->session()->kovs()->awaitRemove(kov);
        // Dropped before the request is answered: its live events have stopped.
        QVERIFY(!f.app->session()->conversations.contains(kov.conversationId));
        QVERIFY(!model->isListening());
        f.api->release(u"deleteKov"_s);
        runTask(std::move(deleting));

        QCOMPARE(f.api->callsOf(u"deleteKov"_s).first().arguments.value(u"permanent"_s).toBool(), true);
        QCOMPARE(f.api->callCount(u"groups"_s), 1);
        if (succeeds) {
            QTRY_VERIFY(model.isNull());
            QCOMPARE(cache.draft(kov.conversationId), QString());
            QVERIFY(f.app->session()->kovs()->conversation(kov) != nullptr);
        } else {
            QCOMPARE(f.app->session()->kovs()->conversation(kov), model.data());
            QVERIFY(model->isListening());
            QCOMPARE(cache.draft(kov.conversationId), u"half a thought"_s);
        }
    }

    // Archiving a working group stops its round first, then archives the groups model's copy.
    void archivingAGroup_data()
    {
        QTest::addColumn<GroupStatus>("status");
        QTest::addColumn<std::optional<GroupRoundState>>("round");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("running") << GroupStatus::running << std::optional<GroupRoundState>()
                                 << QStringList{u"stopGroup"_s, u"deleteGroup"_s};
        QTest::newRow("idle with a speaking round") << GroupStatus::idle << std::optional(GroupRoundState::speaking)
                                                    << QStringList{u"stopGroup"_s, u"deleteGroup"_s};
        QTest::newRow("idle, round done")
            << GroupStatus::idle << std::optional(GroupRoundState::done) << QStringList{u"deleteGroup"_s};
    }
    void archivingAGroup()
    {
        QFETCH(GroupStatus, status);
        QFETCH(std::optional<GroupRoundState>, round);
        QFETCH(QStringList, requests);
        AppFixture f;
        f.startSignedIn();
        f.settleFirstLoad();
        const KovGroup group = groupRecord(u"grp_1"_s, status, round);
        f.app->session()->groups()->groups()->apply(group);
        KovGroup stopped = groupRecord(u"grp_1"_s);
        stopped.updatedAt = group.updatedAt.addSecs(1);
        f.api->answer(u"stopGroup"_s, stopped);
        f.api->succeed(u"deleteGroup"_s);
        runTask(f.app->session()->kovs()->awaitArchive(group));
        QCOMPARE(sent(*f.api), requests);
        QCOMPARE(f.api->callsOf(u"deleteGroup"_s).first().arguments.value(u"permanent"_s).toBool(), false);
    }

    // Deleting a group drops its conversation after the request; the cache forgets it once deleted.
    void deletingAGroup()
    {
        AppFixture f;
        f.startSignedIn();
        f.settleFirstLoad();
        const KovGroup group = groupRecord(u"grp_1"_s);
        f.app->session()->groups()->groups()->apply(group);
        const QPointer<ConversationModel> model = f.app->session()->kovs()->conversation(group);
        model->setDraft(u"to the team"_s);
        f.api->succeed(u"deleteGroup"_s);
        runTask(f.app->session()->kovs()->awaitRemove(group));
        QVERIFY(!f.app->session()->conversations.contains(group.conversationId));
        QCOMPARE(f.app->session()->cache().draft(group.conversationId), QString());
        QTRY_VERIFY(model.isNull());

        // Not found counts as deleted.
        const KovGroup other = groupRecord(u"grp_2"_s);
        f.app->session()->groups()->groups()->apply(other);
        f.app->session()->kovs()->conversation(other);
        f.api->fail(u"deleteGroup"_s, notFound());
        runTask(f.app->session()->kovs()->awaitRemove(other));
        QVERIFY(!f.app->session()->conversations.contains(other.conversationId));
    }

    // A refused delete leaves the group's conversation as it was: the same model, listening all along (not
    // restarted as a reconnect), so the group's screen stays live. Only a delete that succeeded drops it.
    void aRefusedGroupDeleteKeepsTheConversation_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("offline") << true;
        QTest::newRow("server error") << false;
    }
    void aRefusedGroupDeleteKeepsTheConversation()
    {
        QFETCH(bool, offline);
        const APIError error = offline ? networkError()
                                       : APIError::server(APIErrorCode::internal, u"Boom"_s, std::nullopt, std::nullopt,
                                                          500, std::nullopt);
        AppFixture f;
        f.startSignedIn();
        f.settleFirstLoad();
        const KovGroup group = groupRecord(u"grp_1"_s);
        f.app->session()->groups()->groups()->apply(group);
        const QPointer<ConversationModel> model = f.app->session()->kovs()->conversation(group);
        model->startListening(false);
        QVERIFY(model->isListening());
        QVERIFY(model->property("disconnectedNotice").toString().isEmpty());

        f.api->hold(u"deleteGroup"_s);
        f.api->fail(u"deleteGroup"_s, error);
        auto deleting = f.app->session()->kovs()->awaitRemove(group);
        QVERIFY(model->isListening());
        f.api->release(u"deleteGroup"_s);
        runTask(std::move(deleting));
        test::drainEventLoop();

        QVERIFY(f.app->session()->groups()->groups()->group(group.id));
        QCOMPARE(f.app->session()->kovs()->conversation(group), model.data());
        QVERIFY(model->isListening());
        QVERIFY(model->property("disconnectedNotice").toString().isEmpty());
    }

    // An action of an account that has ended meanwhile changes nothing of the next one.
    void anActionOfAnEndedAccountStops()
    {
        AppFixture f;
        f.startSignedIn();
        f.settleFirstLoad();
        const Kov kov = kovRecord(u"kov_1"_s);
        f.api->answer(u"listKovs"_s, QList<Kov>{kov});
        runTask(f.app->session()->kovList()->awaitLoad());
        f.api->hold(u"deleteKov"_s);
        f.api->succeed(u"deleteKov"_s);
        f.api->answer(u"kov"_s, kov);
        auto archiving = f.app->session()->kovs()->awaitArchive(kov);
        f.signOut();
        f.signIn(u"user_2"_s);
        f.settleFirstLoad();
        f.api->release(u"deleteKov"_s);
        runTask(std::move(archiving));
        QCOMPARE(f.api->callCount(u"groups"_s), 0);
    }
};

} // namespace tst_appactions

KOVS_TEST_GUILESS_MAIN(tst_appactions::TestAppActions);
#include "tst_appactions.moc"
