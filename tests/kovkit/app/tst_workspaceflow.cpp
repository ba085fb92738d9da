// The account's workspace end to end: the app model over the real service client and the real file cache,
// against a loopback service that answers each request in the order the steps make them.

#include "app/appmodel.h"
#include "storedtoken.h"

#include "app/koveditormodel.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"
#include "networking/httptransport.h"
#include "schedule/activitymodel.h"
#include "schedule/schedulefeature.h"
#include "storage/cachestore.h"
#include "storage/sessionstore.h"

#include "asynctest.h"
#include "fixtures.h"
#include "loopbackpeer.h"
#include "loopbackservices.h"
#include "testmain.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_workspaceflow {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LoopbackPeer;
using kov::test::runTask;
using kov::test::storedToken;

namespace {

QByteArray kovJSON(const QString &name, bool archived = false)
{
    QJsonObject kov{{u"id"_s, u"kov_3"_s},
                    {u"workspaceId"_s, u"ws_1"_s},
                    {u"name"_s, name},
                    {u"instructions"_s, u"Find the facts."_s},
                    {u"configVersion"_s, 1},
                    {u"conversationId"_s, u"conv_3"_s},
                    {u"createdAt"_s, u"2026-12-01T00:00:00Z"_s},
                    {u"updatedAt"_s, u"2026-12-01T00:00:00Z"_s}};
    if (archived)
        kov.insert(u"archivedAt"_s, u"2026-12-02T00:00:00Z"_s);
    return QJsonDocument(kov).toJson(QJsonDocument::Compact);
}

QJsonObject bodyOf(const LoopbackPeer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Every file below the folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDir root(folder);
    const QFileInfoList entries = root.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            for (const QString &inner : filesBelow(entry.filePath()))
                files.append(entry.fileName() + u'/' + inner);
        } else {
            files.append(entry.fileName());
        }
    }
    return files;
}

} // namespace

class TestWorkspaceFlow : public QObject
{
    Q_OBJECT

private slots:
    void signInThenManageAKovThenSignOut();
};

void TestWorkspaceFlow::signInThenManageAKovThenSignOut()
{
    LoopbackPeer peer;
    const auto empty = LoopbackPeer::Answer::http(204, {});
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/auth.json"_s))); // 0 sign-in
    peer.enqueue(LoopbackPeer::Answer::json(200, kov::test::fixtureBytes(u"records/kovs.json"_s))); // 1 the list
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"approvals":[]})"));                           // 2 approvals
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"groups":[]})"));                              // 3 groups
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"items":[]})"));                               // 4 activity
    peer.enqueue(LoopbackPeer::Answer::json(201, kovJSON(u"Scout"_s)));                             // 5 create
    peer.enqueue(LoopbackPeer::Answer::json(200, kovJSON(u"Scout Prime"_s)));                       // 6 rename
    peer.enqueue(empty);                                                                            // 7 archive
    peer.enqueue(LoopbackPeer::Answer::json(200, kovJSON(u"Scout Prime"_s, true)));                 // 8 read back
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"groups":[]})"));                              // 9 groups
    peer.enqueue(LoopbackPeer::Answer::json(200, kovJSON(u"Scout Prime"_s)));                       // 10 restore
    peer.enqueue(empty);                                                                            // 11 delete
    peer.enqueue(LoopbackPeer::Answer::json(200, R"({"groups":[]})"));                              // 12 groups
    peer.enqueue(empty); // 13 the device leaves the push service
    peer.enqueue(empty); // 14 sign-out

    QTemporaryDir folder;
    const QString cacheFolder = folder.filePath(u"cache"_s);
    {
        QNetworkAccessManager network;
        const auto sessions = std::make_shared<InMemorySessionStore>(std::nullopt);
        AppModel::Services services =
            kov::test::loopbackServices(peer.url(), &network, sessions, folder.filePath(u"downloads"_s));
        services.cache = std::make_shared<FileCacheStore>(cacheFolder);
        services.webAuthenticator = nullptr;
        auto app = std::make_unique<AppModel>(std::move(services));

        // Sign in: the account's models are built.
        app->start();
        QTRY_COMPARE(app->auth()->stateKind(), AuthState::Kind::signedOut);
        runTask(app->auth()->awaitSignIn(u"google"_s, u"id-token"_s));
        QTRY_VERIFY(app->session() != nullptr);
        QCOMPARE(peer.requests().at(0).path, "/v1/auth/exchange");

        // The account loads itself, the list first, and the list lands in the cache.
        KovListModel *list = app->session()->kovList();
        QTRY_VERIFY(app->session()->schedule()->activity()->hasLoaded());
        QCOMPARE(peer.requests().at(1).path, "/v1/kovs");
        QCOMPARE(peer.requests().at(2).path, "/v1/approvals");
        QCOMPARE(peer.requests().at(3).path, "/v1/groups");
        QCOMPARE(peer.requests().at(4).path, "/v1/activity");
        QCOMPARE(peer.requests().at(1).header("Authorization"), std::optional<QByteArray>("Bearer tok_abc"));
        QCOMPARE(list->kovs().size(), 2);
        QCOMPARE(AccountCache(u"user_1"_s, std::make_shared<FileCacheStore>(cacheFolder)).kovs().size(), 2);

        // Create, then rename.
        std::unique_ptr<KovEditorModel> create(app->session()->kovs()->makeEditor(KovEditorModel::Mode::create()));
        create->setName(u"Scout"_s);
        create->setInstructions(u"Find the facts."_s);
        const std::optional<Kov> created = runTask(create->awaitSave());
        QVERIFY(created);
        list->didSave(*created);
        QCOMPARE(peer.requests().at(5).method, "POST");
        QCOMPARE(bodyOf(peer.requests().at(5)).value(u"name"_s).toString(), u"Scout"_s);
        QCOMPARE(list->kovs().size(), 3);

        std::unique_ptr<KovEditorModel> edit(app->session()->kovs()->makeEditor(KovEditorModel::Mode::edit(*created)));
        edit->setName(u"Scout Prime"_s);
        const std::optional<Kov> renamed = runTask(edit->awaitSave());
        QVERIFY(renamed);
        list->didSave(*renamed);
        QCOMPARE(peer.requests().at(6).method, "PATCH");
        QCOMPARE(peer.requests().at(6).path, "/v1/kovs/kov_3");
        QCOMPARE(list->kov(u"kov_3"_s)->name, u"Scout Prime"_s);

        // Archive: the open conversation learns it and the groups reload.
        ConversationModel *conversation = app->session()->kovs()->conversation(*renamed);
        runTask(app->session()->kovs()->awaitArchive(*renamed));
        QCOMPARE(peer.requests().at(7).method, "DELETE");
        QCOMPARE(peer.requests().at(7).target, "/v1/kovs/kov_3");
        QCOMPARE(peer.requests().at(9).path, "/v1/groups");
        QVERIFY(list->kov(u"kov_3"_s)->isArchived());
        QVERIFY(conversation->isArchived());

        // Restore, then delete for good.
        runTask(app->session()->kovs()->awaitRestore(*list->kov(u"kov_3"_s)));
        QCOMPARE(peer.requests().at(10).path, "/v1/kovs/kov_3/restore");
        QVERIFY(!list->kov(u"kov_3"_s)->isArchived());
        QVERIFY(!conversation->isArchived());
        runTask(app->session()->kovs()->awaitRemove(*list->kov(u"kov_3"_s)));
        QCOMPARE(peer.requests().at(11).target, "/v1/kovs/kov_3?permanent=true");
        QCOMPARE(peer.requests().at(12).path, "/v1/groups");
        QVERIFY(!list->kov(u"kov_3"_s));
        QVERIFY(!filesBelow(cacheFolder).isEmpty());

        // Sign out: nothing of the account stays on disk.
        app->signOut();
        QTRY_COMPARE(app->auth()->stateKind(), AuthState::Kind::signedOut);
        QTRY_COMPARE(app->session(), nullptr);
        QCOMPARE(peer.requests().at(13).path, "/v1/devices/inst_test");
        QCOMPARE(peer.requests().at(14).path, "/v1/auth/logout");
        kov::test::drainEventLoop();
        QCOMPARE(filesBelow(cacheFolder), QStringList());
        QCOMPARE(peer.requests().size(), 15);
        app.reset();
        kov::test::drainEventLoop();
    }
}

} // namespace tst_workspaceflow

KOVS_TEST_GUILESS_MAIN(tst_workspaceflow::TestWorkspaceFlow);
#include "tst_workspaceflow.moc"
