#include "asynctest.h"
#include "endpointharness.h"
#include "fakedelegationapi.h"
#include "fixtures.h"
#include "networking/endpoints/delegationendpoints.h"
#include "testmain.h"

#include <QTest>

namespace tst_delegationendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;

namespace {

// Lists are built outside the coroutines: GCC 12 rejects a braced list of texts inside one.
QList<QString> kovIds(int first, std::optional<int> second = std::nullopt)
{
    QList<QString> ids{u"kov_%1"_s.arg(first)};
    if (second)
        ids.append(u"kov_%1"_s.arg(*second));
    return ids;
}

// A conformer that implements only the form of setDelegationSettings without a mode.
class PlainFormOnly : public StubDelegationAPI
{
public:
    using StubDelegationAPI::setDelegationSettings;
    QCoro::Task<DelegationSettings>
    setDelegationSettings(QString kovId, bool enabled, QList<QString> allowedRecipientKovIds, CancelToken = {}) override
    {
        ++calls;
        seen = {kovId, enabled, allowedRecipientKovIds};
        if (failure)
            throw *failure;
        co_return DelegationSettings{enabled, RecipientMode::selected, allowedRecipientKovIds};
    }

    struct Seen
    {
        QString kovId;
        bool enabled = false;
        QList<QString> ids;
        friend bool operator==(const Seen &, const Seen &) = default;
    };
    int calls = 0;
    Seen seen;
    std::optional<APIError> failure;
};

} // namespace

class TestDelegationEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void endpoints_data()
    {
        EndpointHarness::addColumns();

        const QByteArray settings = R"({"enabled":true,"recipientMode":"all","allowedRecipientKovIds":[]})";
        const QByteArray tree = kov::test::fixtureBytes(u"records/tasktree-minimal.json"_s);
        const QByteArray page = R"({"messages":[],"hasMore":false})";

        QTest::newRow("delegationSettings") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await DelegationEndpoints(p).delegationSettings(u"kov/1"_s);
        }) << settings << u"GET"_s << u"/v1/kovs/kov%2F1/delegation"_s
                                            << QString() << QByteArray() << true << true;
        QTest::newRow("setDelegationSettings")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await DelegationEndpoints(p).setDelegationSettings(u"kov_1"_s, true, kovIds(2, 3));
               })
            << settings << u"PUT"_s << u"/v1/kovs/kov_1/delegation"_s << QString()
            << QByteArray(R"({"allowedRecipientKovIds":["kov_2","kov_3"],"enabled":true})") << true << true;
        QTest::newRow("setDelegationSettings with mode")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await DelegationEndpoints(p).setDelegationSettings(u"kov_1"_s, false, RecipientMode::all, {});
               })
            << settings << u"PUT"_s << u"/v1/kovs/kov_1/delegation"_s << QString()
            << QByteArray(R"({"allowedRecipientKovIds":[],"enabled":false,"recipientMode":"all"})") << true << true;
        QTest::newRow("taskTree") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await DelegationEndpoints(p).taskTree(u"run 1"_s);
        }) << tree << u"GET"_s << u"/v1/runs/run%201/tasks"_s
                                  << QString() << QByteArray() << true << true;
        QTest::newRow("task") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await DelegationEndpoints(p).task(u"task_02"_s);
        }) << kov::test::fixtureBytes(u"records/delegation-minimal.json"_s)
                              << u"GET"_s << u"/v1/tasks/task_02"_s << QString() << QByteArray() << true << true;
        QTest::newRow("taskMessages without cursor")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await DelegationEndpoints(p).taskMessages(u"task_1"_s, std::nullopt);
               })
            << page << u"GET"_s << u"/v1/tasks/task_1/messages"_s << QString() << QByteArray() << true << true;
        QTest::newRow("taskMessages before 120")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await DelegationEndpoints(p).taskMessages(u"task_1"_s, 120);
               })
            << page << u"GET"_s << u"/v1/tasks/task_1/messages"_s << u"before=120"_s << QByteArray() << true << true;
        QTest::newRow("taskMessages before 0") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await DelegationEndpoints(p).taskMessages(u"task_1"_s, 0);
        }) << page << u"GET"_s << u"/v1/tasks/task_1/messages"_s
                                               << u"before=0"_s << QByteArray() << true << true;
        QTest::newRow("cancelTree") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await DelegationEndpoints(p).cancelTree(u"run_root"_s);
        }) << tree << u"POST"_s << u"/v1/runs/run_root/cancel-tree"_s
                                    << QString() << QByteArray() << true << true;
    }

    void endpoints() { EndpointHarness::checkRow(); }

    void answersAreHandedOnDecoded()
    {
        DelegationSettings settings;
        const auto outcome = EndpointHarness::run(
            [&settings](const RequestPipeline &p) -> QCoro::Task<> {
                settings = co_await DelegationEndpoints(p).setDelegationSettings(u"kov_1"_s, true, kovIds(2));
            },
            R"({"enabled":true,"recipientMode":"all","allowedRecipientKovIds":["kov_2"]})");
        QVERIFY(outcome.succeeded);
        QCOMPARE(settings, (DelegationSettings{true, RecipientMode::all, {u"kov_2"_s}}));
    }

    void modeFormFallsBackOnPlainForm_data()
    {
        QTest::addColumn<RecipientMode>("mode");
        QTest::addColumn<bool>("plainFormFails");
        QTest::addColumn<bool>("reachesPlainForm");
        QTest::addColumn<bool>("succeeds");

        QTest::newRow("selected") << RecipientMode::selected << false << true << true;
        QTest::newRow("selected, plain form fails") << RecipientMode::selected << true << true << false;
        QTest::newRow("all") << RecipientMode::all << false << false << false;
    }

    void modeFormFallsBackOnPlainForm()
    {
        QFETCH(RecipientMode, mode);
        QFETCH(bool, plainFormFails);
        QFETCH(bool, reachesPlainForm);
        QFETCH(bool, succeeds);

        PlainFormOnly api;
        const APIError planted = APIError::network(u"planted"_s);
        if (plainFormFails)
            api.failure = planted;
        DelegationAPI &family = api;
        std::optional<DelegationSettings> result;
        std::optional<APIError> error;
        try {
            result = kov::test::runTask(family.setDelegationSettings(u"kov_1"_s, true, mode, {u"kov_2"_s}));
        } catch (const APIError &thrown) {
            error = thrown;
        }

        QCOMPARE(api.calls, reachesPlainForm ? 1 : 0);
        if (reachesPlainForm)
            QCOMPARE(api.seen, (PlainFormOnly::Seen{u"kov_1"_s, true, {u"kov_2"_s}}));
        QCOMPARE(result.has_value(), succeeds);
        if (succeeds)
            QCOMPARE(result->allowedRecipientKovIds, QList<QString>{u"kov_2"_s});
        else if (plainFormFails)
            QCOMPARE(error, std::optional<APIError>(planted)); // handed on unchanged
        else
            QCOMPARE(error, std::optional<APIError>(APIError::invalidResponse()));
    }

    void unimplementedFailsBeforeSending()
    {
        StubDelegationAPI bare;
        const std::optional<APIError> invalid = APIError::invalidResponse();
        QCOMPARE(kov::test::errorOf<APIError>(bare.delegationSettings(u"k"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.setDelegationSettings(u"k"_s, true, {})), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.setDelegationSettings(u"k"_s, true, RecipientMode::selected, {})),
                 invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.taskTree(u"r"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.task(u"t"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.taskMessages(u"t"_s, 1)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.cancelTree(u"r"_s)), invalid);
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeDelegationAPI fake;
        fake.answer(u"setDelegationSettings"_s, DelegationSettings{true, RecipientMode::all, {}});
        const DelegationSettings settings =
            kov::test::runTask(fake.setDelegationSettings(u"kov_1"_s, true, RecipientMode::all, {u"kov_2"_s}));
        QCOMPARE(settings.recipientMode, RecipientMode::all);
        QCOMPARE(fake.callCount(u"setDelegationSettings"_s), 1);
        const QJsonObject arguments = fake.calls().first().arguments;
        QCOMPARE(arguments.value(u"recipientMode"_s).toString(), u"all"_s);
        QCOMPARE(arguments.value(u"allowedRecipientKovIds"_s).toArray().first().toString(), u"kov_2"_s);
        QVERIFY(kov::test::errorOf<APIError>(fake.taskTree(u"r"_s)).has_value()); // nothing scripted
    }
};

} // namespace tst_delegationendpoints

KOVS_TEST_GUILESS_MAIN(tst_delegationendpoints::TestDelegationEndpoints);
#include "tst_delegationendpoints.moc"
