#include "core/logging.h"
#include "core/taskscope.h"
#include "testmain.h"

#include <QTest>

#include <stdexcept>

namespace tst_logging {

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> failing()
{
    throw std::runtime_error("fetching https://files.test/f/1?X-Amz-Signature=abc failed");
    co_return;
}

} // namespace

class TestLogging : public QObject
{
    Q_OBJECT

private slots:
    // Nothing that signs a request or proves a sign-in reaches a log; the rest of the text stays readable.
    void forLogKeepsNoSecret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");

        QTest::newRow("plain text") << u"A task ended with an error: Gone."_s << u"A task ended with an error: Gone."_s;
        QTest::newRow("address without a query")
            << u"Error transferring https://api.kovs.test/v1/kovs - server replied"_s
            << u"Error transferring https://api.kovs.test/v1/kovs - server replied"_s;
        QTest::newRow("signed address")
            << u"Error transferring https://files.test/f/1?X-Amz-Signature=abc&X-Amz-Expires=60 - gone"_s
            << u"Error transferring https://files.test/f/1 - gone"_s;
        QTest::newRow("sign-in return with code and state")
            << u"Ignored kovapp://connections/complete?code=c0de&state=st4te"_s
            << u"Ignored kovapp://connections/complete"_s;
        QTest::newRow("fragment") << u"Opened https://accounts.test/cb#id_token=eyJ"_s
                                  << u"Opened https://accounts.test/cb"_s;
        QTest::newRow("user information") << u"Connecting to wss://ada:secret@events.test/v1/stream"_s
                                          << u"Connecting to wss://events.test/v1/stream"_s;
        QTest::newRow("two addresses") << u"https://a.test/x?token=1 then https://b.test/y?sig=2"_s
                                       << u"https://a.test/x then https://b.test/y"_s;
        QTest::newRow("bearer credential")
            << u"Authorization: Bearer tok-123 refused"_s << u"Authorization: Bearer <hidden> refused"_s;
        QTest::newRow("bare query values") << u"Callback held code=c0de&state=st4te&session_token=t"_s
                                           << u"Callback held code=<hidden>&state=<hidden>&session_token=<hidden>"_s;
        QTest::newRow("bearer after a no-break space")
            << u"Authorization: Bearer\u00a0tok-123 refused"_s << u"Authorization: Bearer <hidden> refused"_s;
        QTest::newRow("return address without slashes")
            << u"Ignored kovapp:connections/complete?code=c0de&state=st4te"_s
            << u"Ignored kovapp:connections/complete?code=<hidden>&state=<hidden>"_s;
        QTest::newRow("JSON code and state") << u"Body {\"code\":\"c0de\", \"state\": \"st4te\"}"_s
                                             << u"Body {\"code\":<hidden>, \"state\": <hidden>}"_s;
        QTest::newRow("code as a colon pair")
            << u"Callback code: c0de state: st4te"_s << u"Callback code: <hidden> state: <hidden>"_s;
    }
    void forLogKeepsNoSecret()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(kov::forLog(text), logged);
    }

    // A task's error goes to the log under the core category, without the signature its text quoted.
    void aFailedTaskIsLoggedWithoutItsSecrets()
    {
        QTest::ignoreMessage(QtWarningMsg, "A task ended with an error: fetching https://files.test/f/1 failed");
        kov::TaskScope scope;
        scope.spawn(failing());
    }
};

} // namespace tst_logging

KOVS_TEST_GUILESS_MAIN(tst_logging::TestLogging);
#include "tst_logging.moc"
