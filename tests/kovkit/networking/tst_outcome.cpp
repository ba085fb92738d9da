#include "account/webauthenticator.h"
#include "asynctest.h"
#include "networking/outcome.h"
#include "storage/sessionstore.h"
#include "storage/tempfilestore.h"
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

QCoro::Task<int> failing(QString how)
{
    if (how == u"service")
        throw APIError::network(u"down"_s);
    if (how == u"browser cancelled")
        throw WebAuthError::cancelled();
    if (how == u"browser failed")
        throw WebAuthError::failed(u"the page closed"_s);
    if (how == u"keyring")
        throw SessionStoreError(-2, u"locked"_s);
    if (how == u"temporary file")
        throw TempFileError(1, u"disk full"_s);
    if (how == u"other")
        throw std::runtime_error("a parser broke");
    throw 7; // not even a std::exception
    co_return 0;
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
        const QString generic = u"Something went wrong. Try again."_s;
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

    // A model tells failures apart by their kind, never by throwing them again.
    void failureCarriesItsKind_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<bool>("hasServiceError");
        QTest::newRow("service") << u"service"_s << FailureKind::service << true;
        QTest::newRow("browser cancelled") << u"browser cancelled"_s << FailureKind::browserCancelled << false;
        QTest::newRow("browser failed") << u"browser failed"_s << FailureKind::browserFailed << false;
        QTest::newRow("keyring") << u"keyring"_s << FailureKind::storage << false;
        QTest::newRow("temporary file") << u"temporary file"_s << FailureKind::storage << false;
        QTest::newRow("other") << u"other"_s << FailureKind::other << false;
        QTest::newRow("not a std::exception") << u"unknown"_s << FailureKind::other << false;
    }
    void failureCarriesItsKind()
    {
        QFETCH(QString, how);
        QFETCH(FailureKind, kind);
        QFETCH(bool, hasServiceError);
        const Outcome<int> outcome = runTask(attempt(failing(how)));
        QVERIFY(outcome.failure());
        QCOMPARE(outcome.failure()->kind(), kind);
        QCOMPARE(outcome.apiError() != nullptr, hasServiceError);
        // Only a service error has words of its own; every other kind reads as the generic sentence.
        if (!hasServiceError)
            QCOMPARE(failureSentence(outcome), u"Something went wrong. Try again."_s);
    }

    // What a model shows: nothing where the session has the last word or nothing went wrong, else the sentence.
    void errorToShowOfEveryEnding_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("worded");
        QTest::addColumn<QString>("shown"); // empty: nothing
        const APIError forbidden = APIError::server(APIErrorCode::forbidden, u"no"_s, {}, {}, 403, {});
        QTest::newRow("value") << u"value"_s << false << QString();
        QTest::newRow("cancelled") << u"cancelled"_s << false << QString();
        QTest::newRow("session expired") << u"expired"_s << false << QString();
        QTest::newRow("session expired, worded") << u"expired"_s << true << QString();
        QTest::newRow("unauthorized sign-in step")
            << u"sign-in step"_s << false
            << APIError::server(APIErrorCode::unauthorized, u"bad code"_s, {}, {}, 401, u"wrong_code"_s).userMessage();
        QTest::newRow("forbidden") << u"forbidden"_s << false << forbidden.userMessage();
        QTest::newRow("forbidden, worded") << u"forbidden"_s << true << u"worded"_s;
        QTest::newRow("offline") << u"api"_s << false << APIError::network({}).userMessage();
        QTest::newRow("an error of another kind, worded")
            << u"other"_s << true << u"Something went wrong. Try again."_s;
    }
    void errorToShowOfEveryEnding()
    {
        QFETCH(QString, how);
        QFETCH(bool, worded);
        QFETCH(QString, shown);
        CancelSource source;
        Outcome<int> outcome = Outcome<int>(42);
        if (how == u"expired")
            outcome = Failure{APIError::server(APIErrorCode::unauthorized, {}, {}, {}, 401, {}), {}};
        else if (how == u"sign-in step")
            outcome =
                Failure{APIError::server(APIErrorCode::unauthorized, u"bad code"_s, {}, {}, 401, u"wrong_code"_s), {}};
        else if (how == u"forbidden")
            outcome = Failure{APIError::server(APIErrorCode::forbidden, u"no"_s, {}, {}, 403, {}), {}};
        else if (how != u"value")
            outcome = runTask(attempt(ending(how, &source), source.token()));
        const auto wording = [](const APIError &) { return u"worded"_s; };
        const std::optional<QString> text = worded ? errorToShow(outcome, wording) : errorToShow(outcome);
        QCOMPARE(text.has_value(), !shown.isEmpty());
        QCOMPARE(text.value_or(QString()), shown);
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
