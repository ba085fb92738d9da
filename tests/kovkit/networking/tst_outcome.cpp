#include "asynctest.h"
#include "networking/outcome.h"
#include "testmain.h"

#include <QTest>

namespace kov::tst_outcome {

using namespace Qt::StringLiterals;
using kov::test::runTask;

namespace {

QCoro::Task<int> ending(QString how, CancelSource *source)
{
    if (how == u"cancel-during")
        source->cancel();
    if (how == u"api")
        throw APIError::network(u"down"_s);
    if (how == u"other")
        throw std::runtime_error("a store broke");
    if (how == u"cancelled")
        throw CancelledError();
    co_return 42;
}

} // namespace

class TestOutcome : public QObject
{
    Q_OBJECT

private slots:
    void attemptClassifiesEveryEnding_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("sentence");
        const QString offline = APIError::network({}).userMessage();
        const QString generic = userMessage(std::exception_ptr());
        QTest::newRow("value") << u"value"_s << u"value"_s << QString();
        QTest::newRow("service error") << u"api"_s << u"api"_s << offline;
        QTest::newRow("other error") << u"other"_s << u"other"_s << generic;
        QTest::newRow("cancelled error") << u"cancelled"_s << u"cancelled"_s << QString();
        // The owner's token wins over a value that came anyway: the owner may be gone.
        QTest::newRow("token cancelled meanwhile") << u"cancel-during"_s << u"cancelled"_s << QString();
    }
    void attemptClassifiesEveryEnding()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        QFETCH(QString, sentence);
        CancelSource source;
        const Outcome<int> outcome = runTask(attempt(ending(how, &source), source.token()));
        QString seen;
        if (outcome)
            seen = outcome.value() == 42 ? u"value"_s : u"wrong value"_s;
        else if (outcome.isCancelled())
            seen = u"cancelled"_s;
        else if (outcome.apiError())
            seen = u"api"_s;
        else if (outcome.failure())
            seen = u"other"_s;
        QCOMPARE(seen, expected);
        QCOMPARE(failureSentence(outcome), sentence);
    }

    void sentenceUsesTheGivenWordingForServiceErrorsOnly()
    {
        const auto wording = [](const APIError &) { return u"worded"_s; };
        QCOMPARE(failureSentence(Failure{APIError::invalidResponse(), {}}, wording), u"worded"_s);
        QCOMPARE(failureSentence(Failure{std::nullopt, u"generic"_s}, wording), u"generic"_s);
    }
};

} // namespace kov::tst_outcome

KOVS_TEST_GUILESS_MAIN(kov::tst_outcome::TestOutcome);
#include "tst_outcome.moc"
