#include "asynctest.h"
#include "fakemodelsusageapi.h"
#include "modelchoice/modelcatalogmodel.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_modelcatalogmodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::FakeModelsUsageAPI;
using kov::test::runTask;

namespace {

ModelInfo info(const QString &id, const QString &displayName)
{
    ModelInfo model;
    model.id = id;
    model.displayName = displayName;
    return model;
}

ModelCatalog catalogOf(QList<ModelInfo> models)
{
    ModelCatalog catalog;
    catalog.models = std::move(models);
    return catalog;
}

const ModelCatalog older = catalogOf({info(u"vendor/old"_s, u"Old"_s)});
const ModelCatalog newer = catalogOf({info(u"vendor/new"_s, u"New"_s)});

APIError unauthorized()
{
    return APIError::server(APIErrorCode::unauthorized, u"Sign in again."_s, std::nullopt, std::nullopt, 401,
                            std::nullopt);
}

// A catalogue model over a fake service whose session watch counts the expired-session reports.
struct Fixture
{
    explicit Fixture(std::optional<ModelCatalog> start = std::nullopt)
        : api(std::make_shared<FakeModelsUsageAPI>())
        , session(std::make_shared<SessionWatch>([this] { ++expiries; }))
        , model(AccountContext::watchedBy(session), ModelCatalogModel::Services{api}, std::move(start))
    {}

    std::shared_ptr<FakeModelsUsageAPI> api;
    int expiries = 0;
    std::shared_ptr<SessionWatch> session;
    ModelCatalogModel model;
};

} // namespace

class TestModelCatalogModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One load from each starting state, to each way it can end.
    void loadEnds_data()
    {
        QTest::addColumn<std::optional<ModelCatalog>>("start");
        QTest::addColumn<bool>("earlierFailure"); // a failed load left a sentence before this one
        QTest::addColumn<QString>("answer");
        QTest::addColumn<std::optional<ModelCatalog>>("catalog");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<int>("expiries");

        const QString offline = u"You appear to be offline. Check your connection and try again."_s;
        const std::optional<ModelCatalog> none;
        QTest::newRow("empty, success") << none << false << u"newer"_s << std::optional(newer) << QString() << 0;
        QTest::newRow("success replaces and clears the sentence")
            << std::optional(older) << true << u"newer"_s << std::optional(newer) << QString() << 0;
        QTest::newRow("an empty catalogue is a catalogue")
            << none << false << u"empty"_s << std::optional(ModelCatalog{}) << QString() << 0;
        QTest::newRow("failure keeps the earlier catalogue")
            << std::optional(older) << false << u"offline"_s << std::optional(older) << offline << 0;
        QTest::newRow("failure without a catalogue") << none << false << u"offline"_s << none << offline << 0;
        QTest::newRow("unauthorized: the hook, no sentence")
            << none << false << u"unauthorized"_s << none << QString() << 1;
        QTest::newRow("unauthorized keeps an earlier sentence")
            << std::optional(older) << true << u"unauthorized"_s << std::optional(older) << offline << 1;
        QTest::newRow("cancelled call keeps an earlier sentence")
            << std::optional(older) << true << u"cancelled"_s << std::optional(older) << offline << 0;
    }
    void loadEnds()
    {
        QFETCH(std::optional<ModelCatalog>, start);
        QFETCH(bool, earlierFailure);
        QFETCH(QString, answer);
        QFETCH(std::optional<ModelCatalog>, catalog);
        QFETCH(QString, errorMessage);
        QFETCH(int, expiries);

        Fixture f(start);
        if (earlierFailure) {
            f.api->fail(u"models"_s, APIError::network(u"down"_s));
            f.model.load();
            QCOMPARE(f.model.errorMessage(), u"You appear to be offline. Check your connection and try again."_s);
        }
        if (answer == u"newer")
            f.api->answer(u"models"_s, newer);
        else if (answer == u"empty")
            f.api->answer(u"models"_s, ModelCatalog{});
        else if (answer == u"offline")
            f.api->fail(u"models"_s, APIError::network(u"down"_s));
        else if (answer == u"unauthorized")
            f.api->fail(u"models"_s, unauthorized());
        else if (answer == u"cancelled")
            f.api->fail(u"models"_s, CancelledError());

        QSignalSpy loading(&f.model, &ModelCatalogModel::isLoadingChanged);
        runTask(f.model.awaitFetch());
        drainEventLoop();

        QCOMPARE(f.model.catalog(), catalog);
        QCOMPARE(f.model.errorMessage(), errorMessage);
        QVERIFY(!f.model.isLoading());
        QCOMPARE(loading.count(), 2); // up and down again, on every way out
        QCOMPARE(f.expiries, expiries);
    }

    void aSecondLoadWhileOneRunsReturnsAtOnce()
    {
        Fixture f;
        f.api->answer(u"models"_s, newer);
        f.api->hold(u"models"_s);
        f.model.load();
        QVERIFY(f.model.isLoading());

        // Neither form waits for the running fetch nor makes a request of its own.
        f.model.load();
        runTask(f.model.awaitFetch());
        f.model.loadIfNeeded();
        QCOMPARE(f.api->callCount(u"models"_s), 1);
        QVERIFY(!f.model.hasCatalog());

        f.api->release(u"models"_s);
        drainEventLoop();
        QCOMPARE(f.model.catalog(), newer);
        QVERIFY(!f.model.isLoading());
    }

    void loadIfNeededFetchesOnlyWithoutACatalogue()
    {
        Fixture withEmpty(ModelCatalog{});
        withEmpty.model.loadIfNeeded();
        QCOMPARE(withEmpty.api->callCount(u"models"_s), 0);

        Fixture without;
        without.api->fail(u"models"_s, APIError::network(u"down"_s));
        without.api->answer(u"models"_s, newer);
        without.model.loadIfNeeded();
        without.model.loadIfNeeded(); // still none after the failure: tried again
        without.model.loadIfNeeded();
        QCOMPARE(without.api->callCount(u"models"_s), 2);
        QCOMPARE(without.model.catalog(), newer);
    }

    void catalogueNotifiesOnlyWhenItChanges()
    {
        Fixture f(older);
        QSignalSpy changed(&f.model, &ModelCatalogModel::catalogChanged);
        f.api->answer(u"models"_s, older);
        f.api->answer(u"models"_s, newer);
        f.model.load();
        QCOMPARE(changed.count(), 0);
        f.model.load();
        QCOMPARE(changed.count(), 1);
    }

    void stopEndsTheRunningLoad()
    {
        Fixture f;
        f.api->answer(u"models"_s, newer);
        f.api->hold(u"models"_s);
        f.model.load();
        f.model.stop();
        QVERIFY(!f.model.isLoading());
        f.api->release(u"models"_s);
        drainEventLoop();
        QVERIFY(!f.model.hasCatalog()); // the answer of a stopped load is dropped

        f.model.load(); // still usable
        QCOMPARE(f.api->callCount(u"models"_s), 2);
    }

    void destroyedWhileLoading()
    {
        auto api = std::make_shared<FakeModelsUsageAPI>();
        api->hold(u"models"_s);
        auto model = std::make_unique<ModelCatalogModel>(AccountContext(), ModelCatalogModel::Services{api});
        model->load();
        model.reset();
        api->release(u"models"_s);
        drainEventLoop(); // the parked fetch ends without touching the model
    }

    void displayName_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");

        QTest::newRow("no catalogue: the part after the provider") << false << u"vendor/alpha-1"_s << u"alpha-1"_s;
        QTest::newRow("listed: the catalogue's name") << true << u"vendor/alpha-1"_s << u"Alpha One"_s;
        QTest::newRow("listed with an empty name") << true << u"vendor/blank"_s << QString();
        QTest::newRow("not listed, no slash") << true << u"beta"_s << u"beta"_s;
        QTest::newRow("several slashes, trailing one passed over") << true << u"a/b/gamma/"_s << u"gamma"_s;
        QTest::newRow("only slashes") << false << u"//"_s << u"//"_s;
        QTest::newRow("ids are case-sensitive") << true << u"VENDOR/alpha-1"_s << u"alpha-1"_s;
    }
    void displayName()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, id);
        QFETCH(QString, name);

        const ModelCatalog catalog =
            catalogOf({info(u"vendor/alpha-1"_s, u"Alpha One"_s), info(u"vendor/blank"_s, QString())});
        Fixture f(loaded ? std::optional(catalog) : std::nullopt);
        QCOMPARE(f.model.displayName(id), name);
    }
};

} // namespace tst_modelcatalogmodel

KOVS_TEST_GUILESS_MAIN(tst_modelcatalogmodel::TestModelCatalogModel);
#include "tst_modelcatalogmodel.moc"
