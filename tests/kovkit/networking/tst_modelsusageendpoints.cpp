#include "asynctest.h"
#include "endpointharness.h"
#include "fakemodelsusageapi.h"
#include "fixtures.h"
#include "networking/endpoints/modelsusageendpoints.h"
#include "testmain.h"

#include <QTest>

namespace tst_modelsusageendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;

class TestModelsUsageEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void endpoints_data()
    {
        EndpointHarness::addColumns();

        const QByteArray summary = kov::test::fixtureBytes(u"records/usage-summary-full.json"_s);

        QTest::newRow("models") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await ModelsUsageEndpoints(p).models();
        }) << kov::test::fixtureBytes(u"records/model-catalog-full.json"_s)
                                << u"GET"_s << u"/v1/models"_s << QString() << QByteArray() << true << true;
        QTest::newRow("usage current") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await ModelsUsageEndpoints(p).usage(UsagePeriodChoice::current);
        }) << summary << u"GET"_s << u"/v1/me/usage"_s
                                       << u"period=current"_s << QByteArray() << true << true;
        QTest::newRow("usage previous") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await ModelsUsageEndpoints(p).usage(UsagePeriodChoice::previous);
        }) << summary << u"GET"_s << u"/v1/me/usage"_s
                                        << u"period=previous"_s << QByteArray() << true << true;
        QTest::newRow("runUsage") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await ModelsUsageEndpoints(p).runUsage(u"run/1"_s);
        }) << kov::test::fixtureBytes(u"records/run-usage-full.json"_s)
                                  << u"GET"_s << u"/v1/runs/run%2F1/usage"_s << QString() << QByteArray() << true
                                  << true;
    }

    void endpoints() { EndpointHarness::checkRow(); }

    void runUsageGivesTheSteps_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<qint64>>("steps");

        QTest::newRow("three steps") << kov::test::fixtureBytes(u"records/run-usage-full.json"_s)
                                     << QList<qint64>{1, 2, 0};
        QTest::newRow("no steps") << QByteArray(R"({"steps":[]})") << QList<qint64>{};
    }

    void runUsageGivesTheSteps()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<qint64>, steps);

        QList<StepUsage> usage;
        const auto outcome = EndpointHarness::run(
            [&usage](const RequestPipeline &p) -> QCoro::Task<> {
                usage = co_await ModelsUsageEndpoints(p).runUsage(u"run_1"_s);
            },
            answer);
        QVERIFY(outcome.succeeded);
        QList<qint64> seen;
        for (const StepUsage &step : usage)
            seen.append(step.step);
        QCOMPARE(seen, steps);
    }

    void unimplementedFailsBeforeSending()
    {
        StubModelsUsageAPI bare;
        const std::optional<APIError> invalid = APIError::invalidResponse();
        QCOMPARE(kov::test::errorOf<APIError>(bare.models()), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.usage(UsagePeriodChoice::current)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.runUsage(u"r"_s)), invalid);
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeModelsUsageAPI fake;
        StepUsage step;
        step.runId = u"run_1"_s;
        step.step = 4;
        fake.answer(u"runUsage"_s, QList<StepUsage>{step});
        const QList<StepUsage> steps = kov::test::runTask(fake.runUsage(u"run_1"_s));
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.first().step, 4);
        QCOMPARE(fake.calls().first().arguments.value(u"runId"_s).toString(), u"run_1"_s);
        QVERIFY(kov::test::errorOf<APIError>(fake.usage(UsagePeriodChoice::previous)).has_value()); // nothing scripted
        QCOMPARE(fake.callsOf(u"usage"_s).first().arguments.value(u"period"_s).toString(), u"previous"_s);
    }
};

} // namespace tst_modelsusageendpoints

KOVS_TEST_GUILESS_MAIN(tst_modelsusageendpoints::TestModelsUsageEndpoints);
#include "tst_modelsusageendpoints.moc"
