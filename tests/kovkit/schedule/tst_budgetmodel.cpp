#include "asynctest.h"
#include "fakescheduleapi.h"
#include "schedule/budgetmodel.h"
#include "testmain.h"

#include <QTest>

#include <memory>
#include <optional>

namespace tst_budgetmodel {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

Budget budget(std::optional<qint64> ceiling, qint64 used = 0, std::optional<QDateTime> resetsAt = std::nullopt)
{
    Budget b;
    b.dailySpendCeilingTokens = ceiling;
    b.usedToday = used;
    b.resetsAt = std::move(resetsAt);
    return b;
}

APIError serverError(APIErrorCode code)
{
    return APIError::server(code, u"Request failed."_s, std::nullopt, std::nullopt, 400, std::nullopt);
}

struct Harness
{
    std::shared_ptr<kov::test::FakeScheduleAPI> api = std::make_shared<kov::test::FakeScheduleAPI>();
    int sessionEnds = 0;
    std::shared_ptr<SessionWatch> session = std::make_shared<SessionWatch>([this] { ++sessionEnds; });
    std::unique_ptr<BudgetModel> model;

    explicit Harness(const QString &locale = u"en_US"_s, const QByteArray &zone = "America/New_York")
    {
        BudgetModel::Services services;
        services.api = api;
        services.locale = QLocale(locale);
        services.timeZone = QTimeZone(zone);
        model = std::make_unique<BudgetModel>(AccountContext::watchedBy(session), std::move(services));
    }
};

} // namespace

class TestBudgetModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("ceiling");

        const auto none = std::optional<qint64>();
        QTest::newRow("plain") << u"2500"_s << std::optional<qint64>(2500);
        QTest::newRow("spaces around") << u"  2500  "_s << std::optional<qint64>(2500);
        QTest::newRow("a line break after") << u"2500\n"_s << std::optional<qint64>(2500);
        QTest::newRow("a plus sign") << u"+2500"_s << std::optional<qint64>(2500);
        QTest::newRow("leading zeros") << u"007"_s << std::optional<qint64>(7);
        QTest::newRow("the greatest") << u"9223372036854775807"_s << std::optional<qint64>(9223372036854775807);
        QTest::newRow("one beyond") << u"9223372036854775808"_s << none;
        QTest::newRow("far beyond") << u"99999999999999999999999"_s << none;
        QTest::newRow("zero") << u"0"_s << none;
        QTest::newRow("negative") << u"-10"_s << none;
        QTest::newRow("grouped") << u"2,500"_s << none;
        QTest::newRow("a decimal point") << u"2.5"_s << none;
        QTest::newRow("an exponent") << u"1e6"_s << none;
        QTest::newRow("a lone plus") << u"+"_s << none;
        QTest::newRow("two signs") << u"++5"_s << none;
        QTest::newRow("an inner space") << u"2 500"_s << none;
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("blank") << u" \t\n"_s << none;
        QTest::newRow("digits of another script") << u"\u0663\u0664"_s << none;
        QTest::newRow("full-width digits") << u"\uFF15"_s << none;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, ceiling);
        QCOMPARE(BudgetModel::parseCeiling(text), ceiling);
        Harness h;
        h.model->setCeilingText(text);
        QCOMPARE(h.model->parsedCeiling(), ceiling);
        QCOMPARE(h.model->validationMessage(), ceiling ? QString() : u"Enter a positive whole number of tokens."_s);
    }

    void canSave_data()
    {
        QTest::addColumn<std::optional<Budget>>("loaded");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("canSave");

        const std::optional<Budget> none;
        QTest::newRow("the loaded ceiling") << std::optional(budget(5000)) << u"5000"_s << false;
        QTest::newRow("the loaded ceiling, signed") << std::optional(budget(5000)) << u"+5000"_s << false;
        QTest::newRow("another ceiling") << std::optional(budget(5000)) << u"6000"_s << true;
        QTest::newRow("nothing loaded") << none << u"5000"_s << true;
        QTest::newRow("no ceiling loaded") << std::optional(budget(std::nullopt)) << u"5000"_s << true;
        QTest::newRow("not a ceiling") << none << u"abc"_s << false;
    }

    void canSave()
    {
        QFETCH(std::optional<Budget>, loaded);
        QFETCH(QString, text);
        QFETCH(bool, canSave);

        Harness h;
        if (loaded) {
            h.api->answer(u"budget"_s, *loaded);
            kov::test::runTask(h.model->awaitLoad());
        }
        h.model->setCeilingText(text);
        QCOMPARE(h.model->canSave(), canSave);
    }

    void usage_data()
    {
        QTest::addColumn<Budget>("loaded");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");

        // Monday 2026-12-14, 14:30 UTC.
        const QDateTime reset(QDate(2026, 12, 14), QTime(14, 30), Qt::UTC);
        QTest::newRow("used and the ceiling, grouped")
            << budget(50000, 1234) << u"en_US"_s << QByteArray("UTC") << u"Used today: 1,234 tokens of 50,000."_s;
        QTest::newRow("no ceiling") << budget(std::nullopt, 12) << u"en_US"_s << QByteArray("UTC")
                                    << u"Used today: 12 tokens."_s;
        QTest::newRow("the reset in the user's zone, 12-hour clock")
            << budget(50000, 1234, reset) << u"en_US"_s << QByteArray("America/New_York")
            << u"Used today: 1,234 tokens of 50,000. Resets Mon 9:30\u202FAM."_s;
        QTest::newRow("a zone already in the next day")
            << budget(std::nullopt, 5, reset) << u"en_US"_s << QByteArray("Pacific/Kiritimati")
            << u"Used today: 5 tokens. Resets Tue 4:30\u202FAM."_s;
        QTest::newRow("a 24-hour locale with its own grouping")
            << budget(50000, 1234, reset) << u"de_DE"_s << QByteArray("Europe/Berlin")
            << u"Used today: 1.234 tokens of 50.000. Resets Mo. 15:30."_s;
        // The C locale's short time carries seconds (a desktop session without LANG): the minute is the last part.
        QTest::newRow("a locale whose short time has seconds")
            << budget(50000, 1234, reset) << u"C"_s << QByteArray("UTC")
            << u"Used today: 1234 tokens of 50000. Resets Mon 14:30."_s;
    }

    void usage()
    {
        QFETCH(Budget, loaded);
        QFETCH(QString, locale);
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);

        Harness h(locale, zone);
        QCOMPARE(h.model->usageText(), QString());
        h.api->answer(u"budget"_s, loaded);
        kov::test::runTask(h.model->awaitLoad());
        // Locales differ in the space before AM/PM; compare with plain spaces.
        QString shown = h.model->usageText();
        shown.replace(u'\u202F', u' ');
        text.replace(u'\u202F', u' ');
        QCOMPARE(shown, text);
    }

    void loadReplacesTypedText()
    {
        Harness h;
        h.model->setCeilingText(u"123"_s);
        h.api->answer(u"budget"_s, budget(5000));
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(h.model->ceilingText(), u"5000"_s);
        QVERIFY(!h.model->isLoading());

        h.model->setCeilingText(u"9"_s);
        h.api->answer(u"budget"_s, budget(std::nullopt));
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(h.model->ceilingText(), QString());

        // A failure shows its sentence and keeps what is held.
        h.model->setCeilingText(u"77"_s);
        h.api->fail(u"budget"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(h.model->errorMessage(), APIError::network(u"offline"_s).userMessage());
        QCOMPARE(h.model->ceilingText(), u"77"_s);
        QCOMPARE(h.model->budget(), std::optional(budget(std::nullopt)));
    }

    void save()
    {
        Harness h;
        h.model->setCeilingText(u"+0500"_s);
        h.api->answer(u"setBudget"_s, budget(500, 10));
        QVERIFY(kov::test::runTask(h.model->awaitSave()));
        QCOMPARE(h.api->callsOf(u"setBudget"_s).first().arguments.value(u"dailySpendCeilingTokens"_s).toInteger(), 500);
        QCOMPARE(h.model->ceilingText(), u"500"_s);
        QCOMPARE(h.model->notice(), u"Saved. The limit covers manual and scheduled work."_s);
        QVERIFY(!h.model->canSave());

        // A refused save keeps what was typed and the budget held; the next save clears the notice.
        h.model->setCeilingText(u"800"_s);
        h.api->fail(u"setBudget"_s, APIError::network(u"offline"_s));
        QVERIFY(!kov::test::runTask(h.model->awaitSave()));
        QCOMPARE(h.model->ceilingText(), u"800"_s);
        QCOMPARE(h.model->notice(), QString());
        QCOMPARE(h.model->errorMessage(), APIError::network(u"offline"_s).userMessage());
        QCOMPARE(h.model->budget(), std::optional(budget(500, 10)));
        QVERIFY(h.model->canSave());

        // An invalid text is never sent.
        h.api->clearCalls();
        h.model->setCeilingText(u"0"_s);
        QVERIFY(!kov::test::runTask(h.model->awaitSave()));
        QCOMPARE(h.api->callCount(u"setBudget"_s), 0);
    }

    // A screen's command is the model's own work: it runs in the model's scope to its end, whoever called
    // it, and the model's stop ends it.
    void commandsRunInTheModelsOwnScope_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("load, to its end") << u"budget"_s << false;
        QTest::newRow("load, stopped") << u"budget"_s << true;
        QTest::newRow("save, to its end") << u"setBudget"_s << false;
        QTest::newRow("save, stopped") << u"setBudget"_s << true;
    }
    void commandsRunInTheModelsOwnScope()
    {
        QFETCH(QString, command);
        QFETCH(bool, stopped);
        Harness h;
        h.model->setCeilingText(u"500"_s);
        h.api->answer(command, budget(500, 10));
        h.api->hold(command);
        if (command == u"budget"_s)
            h.model->load();
        else
            h.model->save();
        QVERIFY(h.model->isLoading() || h.model->isSaving());
        if (stopped)
            h.model->stop();
        h.api->release(command);
        kov::test::drainEventLoop();
        QCOMPARE(h.api->callCount(command), 1);
        QVERIFY(!h.model->isLoading());
        QVERIFY(!h.model->isSaving());
        QCOMPARE(h.model->budget().has_value(), !stopped);
    }

    void oneSaveAtATime()
    {
        Harness h;
        h.model->setCeilingText(u"500"_s);
        h.api->answer(u"setBudget"_s, budget(500));
        h.api->hold(u"setBudget"_s);
        QCoro::Task<bool> first = h.model->awaitSave();
        QVERIFY(h.model->isSaving());
        QVERIFY(!h.model->canSave());
        QVERIFY(!kov::test::runTask(h.model->awaitSave()));
        QCOMPARE(h.api->callCount(u"setBudget"_s), 1);
        h.api->release(u"setBudget"_s);
        QVERIFY(kov::test::runTask(std::move(first)));
        QVERIFY(!h.model->isSaving());
    }

    void anExpiredSessionSaysNothing()
    {
        Harness h;
        h.model->setCeilingText(u"500"_s);
        h.api->fail(u"setBudget"_s, serverError(APIErrorCode::unauthorized));
        QVERIFY(!kov::test::runTask(h.model->awaitSave()));
        kov::test::drainEventLoop();
        QCOMPARE(h.sessionEnds, 1);
        QCOMPARE(h.model->errorMessage(), QString());
        QVERIFY(!h.model->isSaving());
    }
};

} // namespace tst_budgetmodel

KOVS_TEST_GUILESS_MAIN(tst_budgetmodel::TestBudgetModel);
#include "tst_budgetmodel.moc"
