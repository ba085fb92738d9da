#include "asynctest.h"
#include "fakemodelsusageapi.h"
#include "records/modelcatalog.h"
#include "testmain.h"
#include "usage/usagemodel.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimeZone>

namespace tst_usagemodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::FakeModelsUsageAPI;

using Summary = std::optional<UsageSummary>;

namespace {

const QString offline = u"You appear to be offline. Check your connection and try again."_s;

APIError unauthorized()
{
    return APIError::server(APIErrorCode::unauthorized, u"Sign in again."_s, std::nullopt, std::nullopt, 401,
                            std::nullopt);
}

UsageSummary summaryOf(double cost, qint64 steps, std::optional<QDate> start = std::nullopt)
{
    UsageSummary summary;
    summary.costUsd = cost;
    summary.steps = steps;
    if (start)
        summary.period.start = QDateTime(*start, QTime(0, 0), QTimeZone::utc());
    return summary;
}

KovUsage kovUsage(const QString &id, const QString &name, double cost)
{
    return KovUsage{id, name, cost};
}

ModelUsage model(const QString &id, double cost, qint64 in = 0, qint64 out = 0)
{
    return ModelUsage{id, cost, in, out};
}

FeatureUsage feature(const QString &key, double cost)
{
    return FeatureUsage{UsageFeature::fromRawValue(key), cost};
}

McpUsage::Item server(const QString &id, const QString &name, qint64 calls, qint64 durationMs)
{
    return McpUsage::Item{id, name, calls, durationMs};
}

// "id | title | detail | amount | share | cost", so that a failing row shows what differs.
QStringList written(const QList<UsageModel::Row> &rows)
{
    QStringList out;
    for (const UsageModel::Row &row : rows) {
        out.append(QStringList{row.id, row.title, row.detail.value_or(u"-"_s), row.amount, QString::number(row.share),
                               QString::number(row.costUsd)}
                       .join(u" | "_s));
    }
    return out;
}

// A usage model over a fake service whose session watch counts the expired-session reports. Model ids
// under "cat/" have a catalogue name; others fall back to their short form.
struct Fixture
{
    explicit Fixture(QMap<UsagePeriodChoice, UsageSummary> start = {})
        : api(std::make_shared<FakeModelsUsageAPI>())
        , session(std::make_shared<SessionWatch>([this] { ++expiries; }))
        , model(std::make_unique<UsageModel>(AccountContext::watchedBy(session),
                                             UsageModel::Services{api,
                                                                  [](const QString &id) {
                                                                      return id.startsWith(u"cat/")
                                                                                 ? u"Catalogue "_s + id.mid(4)
                                                                                 : ModelNames::shortName(id);
                                                                  }},
                                             std::move(start)))
    {}

    QString periodArgument(qsizetype call) const
    {
        return api->callsOf(u"usage"_s).at(call).arguments.value(u"period"_s).toString();
    }

    std::shared_ptr<FakeModelsUsageAPI> api;
    int expiries = 0;
    std::shared_ptr<SessionWatch> session;
    std::unique_ptr<UsageModel> model;
};

} // namespace

class TestUsageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void header_data()
    {
        QTest::addColumn<Summary>("summary");
        QTest::addColumn<bool>("previous"); // the summary belongs to, and is shown as, the previous month
        QTest::addColumn<QString>("monthTitle");
        QTest::addColumn<QString>("totalText");
        QTest::addColumn<QString>("stepsText");
        QTest::addColumn<bool>("isEmpty");

        const Summary none;
        QTest::newRow("nothing yet, this month")
            << none << false << u"This month"_s << u"$0.00"_s << u"0 steps"_s << false;
        QTest::newRow("nothing yet, last month")
            << none << true << u"Last month"_s << u"$0.00"_s << u"0 steps"_s << false;
        QTest::newRow("the month's name") << Summary(summaryOf(1.5, 1, QDate(2025, 3, 1))) << false << u"March 2025"_s
                                          << u"$1.50"_s << u"1 step"_s << false;
        QTest::newRow("no start: the month by choice")
            << Summary(summaryOf(0.0123, 42)) << true << u"Last month"_s << u"$0.012"_s << u"42 steps"_s << false;
        QTest::newRow("one step without cost is not empty")
            << Summary(summaryOf(0, 1)) << false << u"This month"_s << u"$0.00"_s << u"1 step"_s << false;
        QTest::newRow("a cost without steps is not empty") << Summary(summaryOf(0.00001, 0)) << false << u"This month"_s
                                                           << u"less than $0.0001"_s << u"0 steps"_s << false;

        UsageSummary withLists = summaryOf(0, 0, QDate(2024, 12, 1));
        withLists.byKov = {kovUsage(u"k"_s, u"K"_s, 0)};
        withLists.byModel = {model(u"m"_s, 0, 10, 10)};
        QTest::newRow("no steps and no cost is empty, lists or not")
            << Summary(withLists) << false << u"December 2024"_s << u"$0.00"_s << u"0 steps"_s << true;
    }
    void header()
    {
        QFETCH(Summary, summary);
        QFETCH(bool, previous);

        const UsagePeriodChoice month = previous ? UsagePeriodChoice::previous : UsagePeriodChoice::current;
        QMap<UsagePeriodChoice, UsageSummary> start;
        if (summary)
            start.insert(month, *summary);
        Fixture f(start);
        f.api->hold(u"usage"_s); // the switch's load stays out; the texts read what is remembered
        f.model->select(month);

        QCOMPARE(f.model->isShowingPrevious(), previous);
        QCOMPARE(f.model->summary(), summary);
        QTEST(f.model->monthTitle(), "monthTitle");
        QTEST(f.model->totalText(), "totalText");
        QTEST(f.model->stepsText(), "stepsText");
        QTEST(f.model->isEmpty(), "isEmpty");
        if (!summary) {
            QVERIFY(f.model->kovRows().isEmpty());
            QVERIFY(f.model->modelRows().isEmpty());
            QVERIFY(f.model->featureRows().isEmpty());
            QVERIFY(f.model->mcpRows().isEmpty());
        }
    }

    void breakdowns_data()
    {
        QTest::addColumn<UsageSummary>("summary");
        QTest::addColumn<QString>("breakdown");
        QTest::addColumn<QStringList>("rows");

        const auto with = [](auto apply) {
            UsageSummary summary = summaryOf(1, 1);
            apply(summary);
            return summary;
        };

        QTest::newRow("Kovs by cost, shares of the largest") << with([](UsageSummary &s) {
            s.byKov = {kovUsage(u"k2"_s, u"Two"_s, 0.21), kovUsage(u"k1"_s, u"One"_s, 0.42)};
        }) << u"kov"_s << QStringList{u"k1 | One | - | $0.42 | 1 | 0.42"_s, u"k2 | Two | - | $0.21 | 0.5 | 0.21"_s};
        QTest::newRow("only an empty name is unnamed") << with([](UsageSummary &s) {
            s.byKov = {kovUsage(u"a"_s, QString(), 0.5), kovUsage(u"b"_s, u"  "_s, 0.5)};
        }) << u"kov"_s << QStringList{u"b |    | - | $0.50 | 1 | 0.5"_s, u"a | Unnamed Kov | - | $0.50 | 1 | 0.5"_s};
        QTest::newRow("every cost 0: no shares, title order by code point, ties as received")
            << with([](UsageSummary &s) {
                   s.byKov = {kovUsage(u"1"_s, u"beta"_s, 0), kovUsage(u"2"_s, u"alpha"_s, 0),
                              kovUsage(u"3"_s, u"Zeta"_s, 0), kovUsage(u"z"_s, u"Same"_s, 0),
                              kovUsage(u"a"_s, u"Same"_s, 0)};
               })
            << u"kov"_s
            << QStringList{u"z | Same | - | $0.00 | 0 | 0"_s, u"a | Same | - | $0.00 | 0 | 0"_s,
                           u"3 | Zeta | - | $0.00 | 0 | 0"_s, u"2 | alpha | - | $0.00 | 0 | 0"_s,
                           u"1 | beta | - | $0.00 | 0 | 0"_s};
        QTest::newRow("titles outside the basic plane sort after U+FFFD")
            << with([](UsageSummary &s) {
                   s.byKov = {kovUsage(u"smile"_s, u"\U0001F600"_s, 0.2), kovUsage(u"repl"_s, u"\uFFFD"_s, 0.2)};
               })
            << u"kov"_s
            << QStringList{u"repl | \uFFFD | - | $0.20 | 1 | 0.2"_s, u"smile | \U0001F600 | - | $0.20 | 1 | 0.2"_s};

        QTest::newRow("models named by the mapping; equal costs by title")
            << with([](UsageSummary &s) {
                   s.byModel = {model(u"v/beta"_s, 0.3), model(u"cat/Alpha"_s, 0.3), model(u"v/alpha"_s, 0.1),
                                model(u"x/Beta"_s, 0.1)};
               })
            << u"model"_s
            << QStringList{u"cat/Alpha | Catalogue Alpha | - | $0.30 | 1 | 0.3"_s,
                           u"v/beta | beta | - | $0.30 | 1 | 0.3"_s, u"x/Beta | Beta | - | $0.10 | 0.333333 | 0.1"_s,
                           u"v/alpha | alpha | - | $0.10 | 0.333333 | 0.1"_s};
        QTest::newRow("token details") << with([](UsageSummary &s) {
            s.byModel = {model(u"a"_s, 0.6, 0, 0),          model(u"b"_s, 0.5, 0, 5),
                         model(u"c"_s, 0.4, 1500, 320),     model(u"d"_s, 0.3, 2'500'000, 999),
                         model(u"e"_s, 0.2, 999'999, 1000), model(u"f"_s, 0.1, 1'000'000, 1'250)};
        }) << u"model"_s
                                       << QStringList{u"a | a | - | $0.60 | 1 | 0.6"_s,
                                                      u"b | b | 0 in, 5 out | $0.50 | 0.833333 | 0.5"_s,
                                                      u"c | c | 1.5k in, 320 out | $0.40 | 0.666667 | 0.4"_s,
                                                      u"d | d | 2.5M in, 999 out | $0.30 | 0.5 | 0.3"_s,
                                                      u"e | e | 1000.0k in, 1.0k out | $0.20 | 0.333333 | 0.2"_s,
                                                      u"f | f | 1.0M in, 1.2k out | $0.10 | 0.166667 | 0.1"_s};
        QTest::newRow("features") << with([](UsageSummary &s) {
            s.byFeature = {feature(u"chat"_s, 0.05),
                           feature(u"connectors"_s, 0.04),
                           feature(u"delegation"_s, 0.03),
                           feature(u"web_search-v2"_s, 0.02),
                           feature(u"files"_s, 0.01),
                           feature(u"routines"_s, 0.001),
                           feature(u" _ "_s, 0)};
        }) << u"feature"_s
                                  << QStringList{u"chat | Chat | - | $0.050 | 1 | 0.05"_s,
                                                 u"connectors | Connected apps | - | $0.040 | 0.8 | 0.04"_s,
                                                 u"delegation | Work for other Kovs | - | $0.030 | 0.6 | 0.03"_s,
                                                 u"web_search-v2 | Web search v2 | - | $0.020 | 0.4 | 0.02"_s,
                                                 u"files | Files | - | $0.010 | 0.2 | 0.01"_s,
                                                 u"routines | Routines | - | $0.0010 | 0.02 | 0.001"_s,
                                                 u" _  |  | - | $0.00 | 0 | 0"_s};

        QTest::newRow("MCP servers by calls; none without calls; durations")
            << with([](UsageSummary &s) {
                   McpUsage mcp;
                   mcp.calls = 99;
                   mcp.byKov = {server(u"kov"_s, u"Ignored"_s, 50, 0)};
                   mcp.byConnection = {server(u"idle"_s, u"Idle"_s, 0, 500), server(u"one"_s, u"One"_s, 1, 999),
                                       server(u"gh"_s, u"GitHub"_s, 4, 1000), server(u"x"_s, QString(), 4, 0),
                                       server(u"db"_s, u"Db"_s, 2, 12'345)};
                   s.mcp = mcp;
               })
            << u"mcp"_s
            << QStringList{u"x | MCP server | - | 4 calls | 1 | 0"_s,
                           u"gh | GitHub | 1.0 s in total | 4 calls | 1 | 0"_s,
                           u"db | Db | 12.3 s in total | 2 calls | 0.5 | 0"_s,
                           u"one | One | 999 ms in total | 1 call | 0.25 | 0"_s};
        QTest::newRow("no MCP usage") << with([](UsageSummary &) {}) << u"mcp"_s << QStringList();
    }
    void breakdowns()
    {
        QFETCH(UsageSummary, summary);
        QFETCH(QString, breakdown);

        Fixture f({{UsagePeriodChoice::current, summary}});
        const QList<UsageModel::Row> rows = breakdown == u"kov"       ? f.model->kovRows()
                                            : breakdown == u"model"   ? f.model->modelRows()
                                            : breakdown == u"feature" ? f.model->featureRows()
                                                                      : f.model->mcpRows();
        QTEST(written(rows), "rows");
    }

    // One load after an earlier success and an earlier failure, to each way it can end.
    void loadEnds_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Summary>("summary");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<int>("expiries");

        const Summary earlier(summaryOf(1, 10));
        QTest::newRow("success replaces and clears the sentence")
            << u"newer"_s << Summary(summaryOf(2, 20)) << QString() << 0;
        QTest::newRow("failure keeps the earlier summary beside the sentence")
            << u"offline"_s << earlier << offline << 0;
        QTest::newRow("unauthorized: the hook, the earlier sentence") << u"unauthorized"_s << earlier << offline << 1;
        QTest::newRow("cancelled call: the earlier sentence") << u"cancelled"_s << earlier << offline << 0;
    }
    void loadEnds()
    {
        QFETCH(QString, answer);

        Fixture f;
        f.api->answer(u"usage"_s, summaryOf(1, 10));
        f.model->load();
        f.api->fail(u"usage"_s, APIError::network(u"down"_s));
        f.model->load();
        drainEventLoop();
        QCOMPARE(f.model->errorMessage(), offline);

        if (answer == u"newer")
            f.api->answer(u"usage"_s, summaryOf(2, 20));
        else if (answer == u"offline")
            f.api->fail(u"usage"_s, APIError::network(u"down again"_s));
        else if (answer == u"unauthorized")
            f.api->fail(u"usage"_s, unauthorized());
        else if (answer == u"cancelled")
            f.api->fail(u"usage"_s, CancelledError());

        QSignalSpy loading(f.model.get(), &UsageModel::isLoadingChanged);
        f.model->load();
        drainEventLoop();

        QTEST(f.model->summary(), "summary");
        QTEST(f.model->errorMessage(), "errorMessage");
        QTEST(f.expiries, "expiries");
        QVERIFY(!f.model->isLoading());
        QCOMPARE(loading.count(), 2); // up and down again, on every way out
        QCOMPARE(f.periodArgument(2), u"current"_s);
    }

    void eachAnswerLandsUnderTheMonthItAskedFor()
    {
        Fixture f;
        const UsageSummary current = summaryOf(1, 1, QDate(2025, 4, 1));
        const UsageSummary previous = summaryOf(2, 2, QDate(2025, 3, 1));
        f.api->answer(u"usage"_s, current);
        f.api->answer(u"usage"_s, previous);
        f.api->hold(u"usage"_s);

        QSignalSpy report(f.model.get(), &UsageModel::reportChanged);
        f.model->load();
        f.model->select(UsagePeriodChoice::previous); // overlaps the first load: no guard
        QCOMPARE(f.api->callCount(u"usage"_s), 2);
        QCOMPARE(f.periodArgument(0), u"current"_s);
        QCOMPARE(f.periodArgument(1), u"previous"_s);
        QVERIFY(f.model->isLoading());
        QCOMPARE(report.count(), 1); // the switch

        f.api->release(u"usage"_s);
        drainEventLoop();
        QCOMPARE(f.model->summaries(),
                 (QMap<UsagePeriodChoice, UsageSummary>{{UsagePeriodChoice::current, current},
                                                        {UsagePeriodChoice::previous, previous}}));
        QCOMPARE(f.model->monthTitle(), u"March 2025"_s);
        QVERIFY(!f.model->isLoading());
        QCOMPARE(report.count(), 2); // only the month on show changed what the report reads
    }

    void selectSwitchesShowsTheRememberedMonthAndReloads()
    {
        const UsageSummary remembered = summaryOf(0.5, 5, QDate(2025, 1, 1));
        Fixture f({{UsagePeriodChoice::previous, remembered}});
        f.api->fail(u"usage"_s, APIError::network(u"down"_s));
        f.model->load();
        drainEventLoop();
        QCOMPARE(f.model->errorMessage(), offline);

        // The month on show: nothing at all, the sentence stays.
        f.model->select(UsagePeriodChoice::current);
        QCOMPARE(f.api->callCount(u"usage"_s), 1);
        QCOMPARE(f.model->errorMessage(), offline);

        const UsageSummary fresh = summaryOf(0.75, 6, QDate(2025, 1, 1));
        f.api->answer(u"usage"_s, fresh);
        f.api->hold(u"usage"_s);
        QSignalSpy period(f.model.get(), &UsageModel::periodChanged);
        f.model->select(UsagePeriodChoice::previous);
        QCOMPARE(period.count(), 1);
        QVERIFY(f.model->isShowingPrevious());
        QVERIFY(f.model->errorMessage().isEmpty());
        QCOMPARE(f.model->summary(), remembered); // at once, while the reload runs
        QVERIFY(f.model->isLoading());
        QCOMPARE(f.periodArgument(1), u"previous"_s);

        f.api->release(u"usage"_s);
        drainEventLoop();
        QCOMPARE(f.model->summary(), fresh);
        QCOMPARE(f.model->totalText(), u"$0.75"_s);

        // An equal answer changes nothing that is observed.
        f.api->answer(u"usage"_s, fresh);
        QSignalSpy summaries(f.model.get(), &UsageModel::summariesChanged);
        QSignalSpy report(f.model.get(), &UsageModel::reportChanged);
        f.model->load();
        drainEventLoop();
        QCOMPARE(summaries.count(), 0);
        QCOMPARE(report.count(), 0);
    }

    void stopAndDestructionEndARunningLoad()
    {
        Fixture f;
        f.api->answer(u"usage"_s, summaryOf(1, 1));
        f.api->hold(u"usage"_s);
        f.model->load();
        QVERIFY(f.model->isLoading());
        f.model->stop();
        QVERIFY(!f.model->isLoading());
        f.api->release(u"usage"_s);
        drainEventLoop();
        QVERIFY(f.model->summaries().isEmpty());

        // A load still out when the model goes touches nothing of it.
        f.api->answer(u"usage"_s, summaryOf(1, 1));
        f.api->hold(u"usage"_s);
        f.model->load();
        f.model.reset();
        f.api->release(u"usage"_s);
        drainEventLoop();
        QCOMPARE(f.expiries, 0);
    }
};

} // namespace tst_usagemodel

KOVS_TEST_GUILESS_MAIN(tst_usagemodel::TestUsageModel);
#include "tst_usagemodel.moc"
