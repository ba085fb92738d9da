#include "asynctest.h"
#include "connections/kovaccessmodel.h"
#include "fakeconnectionsapi.h"
#include "fakedelegationapi.h"
#include "testmain.h"

#include <QTest>

#include <memory>
#include <optional>

namespace tst_kovaccessmodel {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

DelegationSettings delegation(bool enabled, RecipientMode mode, int recipients)
{
    DelegationSettings settings;
    settings.enabled = enabled;
    settings.recipientMode = mode;
    for (int i = 0; i < recipients; ++i)
        settings.allowedRecipientKovIds.append(u"kov-%1"_s.arg(i));
    return settings;
}

APIError serverError(APIErrorCode code)
{
    return APIError::server(code, u"Request failed."_s, std::nullopt, std::nullopt, 400, std::nullopt);
}

struct Harness
{
    std::shared_ptr<kov::test::FakeConnectionsAPI> connections = std::make_shared<kov::test::FakeConnectionsAPI>();
    std::shared_ptr<kov::test::FakeDelegationAPI> delegations = std::make_shared<kov::test::FakeDelegationAPI>();
    int sessionEnds = 0;
    std::unique_ptr<KovAccessModel> model;

    Harness()
    {
        AccountContext context = AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++sessionEnds; }));
        model = std::make_unique<KovAccessModel>(std::move(context), KovAccessModel::Services{connections, delegations},
                                                 u"kov-1"_s);
    }
};

} // namespace

class TestKovAccessModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summaries_data()
    {
        QTest::addColumn<std::optional<ConnectionAccessMode>>("mode");
        QTest::addColumn<std::optional<DelegationSettings>>("settings");
        QTest::addColumn<QString>("connectionSummary");
        QTest::addColumn<QString>("delegationSummary");

        QTest::newRow("nothing known") << std::optional<ConnectionAccessMode>() << std::optional<DelegationSettings>()
                                       << QString() << QString();
        QTest::newRow("all, off whatever the list holds")
            << std::optional(ConnectionAccessMode::all) << std::optional(delegation(false, RecipientMode::selected, 3))
            << u"All (writes ask first)"_s << u"Off"_s;
        QTest::newRow("selected, all Kovs")
            << std::optional(ConnectionAccessMode::selected) << std::optional(delegation(true, RecipientMode::all, 2))
            << u"Selected"_s << u"All Kovs"_s;
        QTest::newRow("no Kov chosen") << std::optional<ConnectionAccessMode>()
                                       << std::optional(delegation(true, RecipientMode::selected, 0)) << QString()
                                       << u"No Kov"_s;
        QTest::newRow("one Kov") << std::optional<ConnectionAccessMode>()
                                 << std::optional(delegation(true, RecipientMode::selected, 1)) << QString()
                                 << u"1 Kov"_s;
        QTest::newRow("two Kovs") << std::optional<ConnectionAccessMode>()
                                  << std::optional(delegation(true, RecipientMode::selected, 2)) << QString()
                                  << u"2 Kovs"_s;
        QTest::newRow("twelve Kovs") << std::optional<ConnectionAccessMode>()
                                     << std::optional(delegation(true, RecipientMode::selected, 12)) << QString()
                                     << u"12 Kovs"_s;
    }

    void summaries()
    {
        QFETCH(std::optional<ConnectionAccessMode>, mode);
        QFETCH(std::optional<DelegationSettings>, settings);
        QFETCH(QString, connectionSummary);
        QFETCH(QString, delegationSummary);
        QCOMPARE(KovAccessModel::connectionSummary(mode).value_or(QString()), connectionSummary);
        QCOMPARE(KovAccessModel::connectionSummary(mode).has_value(), !connectionSummary.isEmpty());
        QCOMPARE(KovAccessModel::delegationSummary(settings).value_or(QString()), delegationSummary);
        QCOMPARE(KovAccessModel::delegationSummary(settings).has_value(), !delegationSummary.isEmpty());
    }

    // One fetch failing keeps the other's answer; both fetches leave before either answer is awaited.
    void load_data()
    {
        QTest::addColumn<bool>("accessFails");
        QTest::addColumn<bool>("delegationFails");
        QTest::addColumn<QString>("connectionSummary");
        QTest::addColumn<QString>("delegationSummary");
        QTest::addColumn<QString>("errorMessage");

        const QString offline = APIError::network(u"offline"_s).userMessage();
        QTest::newRow("both answer") << false << false << u"Selected"_s << u"1 Kov"_s << QString();
        QTest::newRow("access fails") << true << false << QString() << u"1 Kov"_s << offline;
        QTest::newRow("delegation fails") << false << true << u"Selected"_s << QString() << offline;
    }

    void load()
    {
        QFETCH(bool, accessFails);
        QFETCH(bool, delegationFails);
        QFETCH(QString, connectionSummary);
        QFETCH(QString, delegationSummary);
        QFETCH(QString, errorMessage);

        Harness h;
        h.connections->hold(u"connectionAccess"_s);
        if (accessFails)
            h.connections->fail(u"connectionAccess"_s, APIError::network(u"offline"_s));
        else
            h.connections->answer(u"connectionAccess"_s, ConnectionAccess{ConnectionAccessMode::selected});
        if (delegationFails)
            h.delegations->fail(u"delegationSettings"_s, APIError::network(u"offline"_s));
        else
            h.delegations->answer(u"delegationSettings"_s, delegation(true, RecipientMode::selected, 1));

        QCoro::Task<> loading = h.model->awaitLoad();
        QVERIFY(h.model->isLoading());
        QCOMPARE(h.delegations->callCount(u"delegationSettings"_s), 1);
        h.connections->release(u"connectionAccess"_s);
        kov::test::runTask(std::move(loading));
        QVERIFY(!h.model->isLoading());
        QCOMPARE(h.model->connectionSummaryText(), connectionSummary);
        QCOMPARE(h.model->delegationSummaryText(), delegationSummary);
        QCOMPARE(h.model->errorMessage(), errorMessage);
        QCOMPARE(h.connections->callsOf(u"connectionAccess"_s).first().arguments.value(u"kovId"_s).toString(),
                 u"kov-1"_s);
    }

    void setConnectionMode_data()
    {
        QTest::addColumn<std::optional<ConnectionAccessMode>>("known");
        QTest::addColumn<ConnectionAccessMode>("requested");
        QTest::addColumn<std::optional<ConnectionAccessMode>>("answered"); // nothing: the request fails
        QTest::addColumn<bool>("unauthorized");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("requests");
        QTest::addColumn<std::optional<ConnectionAccessMode>>("mode");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<int>("sessionEnds");

        using M = ConnectionAccessMode;
        const auto none = std::optional<M>();
        QTest::newRow("the known mode sends nothing") << std::optional(M::all) << M::all << std::optional(M::all)
                                                      << false << false << 0 << std::optional(M::all) << QString() << 0;
        QTest::newRow("an unknown mode is always sent")
            << none << M::all << std::optional(M::all) << false << true << 1 << std::optional(M::all) << QString() << 0;
        QTest::newRow("the service's answer wins") << std::optional(M::all) << M::selected << std::optional(M::all)
                                                   << false << true << 1 << std::optional(M::all) << QString() << 0;
        QTest::newRow("a failure keeps the mode")
            << std::optional(M::all) << M::selected << none << false << false << 1 << std::optional(M::all)
            << APIError::network(u"offline"_s).userMessage() << 0;
        QTest::newRow("unauthorized ends the session silently")
            << std::optional(M::selected) << M::all << none << true << false << 1 << std::optional(M::selected)
            << QString() << 1;
    }

    void setConnectionMode()
    {
        QFETCH(std::optional<ConnectionAccessMode>, known);
        QFETCH(ConnectionAccessMode, requested);
        QFETCH(std::optional<ConnectionAccessMode>, answered);
        QFETCH(bool, unauthorized);
        QFETCH(bool, result);
        QFETCH(int, requests);
        QFETCH(std::optional<ConnectionAccessMode>, mode);
        QFETCH(QString, errorMessage);
        QFETCH(int, sessionEnds);

        Harness h;
        if (known) {
            h.connections->answer(u"connectionAccess"_s, ConnectionAccess{*known});
            h.delegations->answer(u"delegationSettings"_s, delegation(false, RecipientMode::all, 0));
            kov::test::runTask(h.model->awaitLoad());
        }
        if (answered)
            h.connections->answer(u"setConnectionAccess"_s, ConnectionAccess{*answered});
        else if (unauthorized)
            h.connections->fail(u"setConnectionAccess"_s, serverError(APIErrorCode::unauthorized));
        else
            h.connections->fail(u"setConnectionAccess"_s, APIError::network(u"offline"_s));

        bool ok = !result;
        kov::test::runTask([](KovAccessModel *model, ConnectionAccessMode requested, bool *ok) -> QCoro::Task<> {
            *ok = co_await model->awaitSetConnectionMode(requested);
        }(h.model.get(), requested, &ok));
        kov::test::drainEventLoop();
        QCOMPARE(ok, result);
        QCOMPARE(h.connections->callCount(u"setConnectionAccess"_s), requests);
        QCOMPARE(h.model->connectionMode(), mode);
        QCOMPARE(h.model->errorMessage(), errorMessage);
        QCOMPARE(h.sessionEnds, sessionEnds);
        QVERIFY(!h.model->isSaving());
    }

    void secondChangeWhileSavingSendsNothing()
    {
        Harness h;
        h.connections->hold(u"setConnectionAccess"_s);
        h.connections->answer(u"setConnectionAccess"_s, ConnectionAccess{ConnectionAccessMode::all});
        bool first = false;
        bool second = true;
        QCoro::Task<> saving = [](KovAccessModel *model, bool *ok) -> QCoro::Task<> {
            *ok = co_await model->awaitSetConnectionMode(ConnectionAccessMode::all);
        }(h.model.get(), &first);
        QVERIFY(h.model->isSaving());
        kov::test::runTask([](KovAccessModel *model, bool *ok) -> QCoro::Task<> {
            *ok = co_await model->awaitSetConnectionMode(ConnectionAccessMode::selected);
        }(h.model.get(), &second));
        QVERIFY(!second);
        h.connections->release(u"setConnectionAccess"_s);
        kov::test::runTask(std::move(saving));
        QVERIFY(first);
        QCOMPARE(h.connections->callCount(u"setConnectionAccess"_s), 1);
        QCOMPARE(h.model->connectionSummaryText(), u"All (writes ask first)"_s);
    }
};

} // namespace tst_kovaccessmodel

KOVS_TEST_GUILESS_MAIN(tst_kovaccessmodel::TestKovAccessModel);
#include "tst_kovaccessmodel.moc"
