// The model catalogue and the usage report the account's features make, over a scripted service that no
// longer takes the session: an unauthorized answer, whatever reason it names, goes to the account's session
// once and shows nothing.

#include "asynctest.h"
#include "fakemodelsusageapi.h"
#include "modelchoice/modelcatalogmodel.h"
#include "modelchoice/modelchoicefeature.h"
#include "testmain.h"
#include "usage/usagemodel.h"
#include "usage/usagereportsfeature.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace kov::tst_modelsusagesession {

using namespace Qt::StringLiterals;
using kov::test::FakeModelsUsageAPI;
using kov::test::runTask;

namespace {

std::optional<QString> shown(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// The account as its session builds it: one watch, whose report ends the session, under both features.
struct Account
{
    int ended = 0;
    std::shared_ptr<FakeModelsUsageAPI> api = std::make_shared<FakeModelsUsageAPI>();
    AccountContext context = AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++ended; }));
    ModelChoiceFeature modelChoice{context, {api}};
    UsageReportsFeature usage{context, {api, {}}};
};

// One operation of a screen, run to its end against the refusing service; what the screen shows then.
using Operation = std::function<std::optional<QString>(Account &, const APIError &)>;

} // namespace

class TestModelsUsageSession : public QObject
{
    Q_OBJECT

private slots:
    void unauthorizedEndsTheSessionAndShowsNothing_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<APIError>("refusal");

        const auto rows = [](const char *name, const Operation &operation) {
            // A sign-in failure reason in an answer to a call that is no sign-in step says only that the
            // session's token is refused.
            QTest::addRow("%s, a token that could not be verified", name)
                << operation
                << APIError::server(APIErrorCode::unauthorized, u"Invalid token."_s, {}, {}, 401, u"invalid_token"_s);
            QTest::addRow("%s, no reason", name)
                << operation << APIError::server(APIErrorCode::unauthorized, u"Unauthorized."_s, {}, {}, 401, {});
        };

        rows("the model catalogue", [](Account &a, const APIError &refusal) {
            a.api->fail(u"models"_s, refusal);
            runTask(a.modelChoice.catalog()->awaitFetch());
            return shown(a.modelChoice.catalog()->errorMessage());
        });
        rows("usage", [](Account &a, const APIError &refusal) {
            a.api->fail(u"usage"_s, refusal);
            a.usage.usage()->load();
            kov::test::drainEventLoop(); // the load runs on its own
            return shown(a.usage.usage()->errorMessage());
        });
    }

    void unauthorizedEndsTheSessionAndShowsNothing()
    {
        QFETCH(Operation, operation);
        QFETCH(APIError, refusal);
        Account account;
        const std::optional<QString> shown = operation(account, refusal);
        kov::test::drainEventLoop(); // the watch reports on a later turn
        QCOMPARE(shown, std::nullopt);
        QCOMPARE(account.ended, 1);
    }
};

} // namespace kov::tst_modelsusagesession

KOVS_TEST_GUILESS_MAIN(kov::tst_modelsusagesession::TestModelsUsageSession);
#include "tst_modelsusagesession.moc"
