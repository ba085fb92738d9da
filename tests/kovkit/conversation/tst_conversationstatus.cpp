// The conversation's error state on its own: what each failure leaves (offline, ended, a sentence), and that
// an ended session asks the conversation to stop each time it is told.

#include "conversation/conversationstatus.h"
#include "conversationfixture.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_conversationstatus {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

Failure of(const APIError &error)
{
    Failure failure;
    failure.api = error;
    return failure;
}

} // namespace

class TestConversationStatus : public QObject
{
    Q_OBJECT

private slots:
    // Each failure starts from a conversation that was offline and showed a sentence.
    void aFailureLeaves_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("sentenceKept");  // the earlier sentence stays
        QTest::addColumn<bool>("sentenceShown"); // else: a sentence of this failure replaces it

        QTest::newRow("network") << of(APIError::network(u"offline"_s)) << true << false << true << false;
        QTest::newRow("server refusal") << of(serverError(APIErrorCode::conflict, 409)) << false << false << false
                                        << true;
        QTest::newRow("session over") << of(serverError(APIErrorCode::unauthorized, 401)) << false << true << true
                                      << false;
        QTest::newRow("a store's failure")
            << Failure{std::nullopt, u"The disk is full."_s, FailureKind::storage} << true << false << false << true;
    }
    void aFailureLeaves()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, offline);
        QFETCH(bool, ended);
        QFETCH(bool, sentenceKept);
        QFETCH(bool, sentenceShown);
        ConversationStatus status;
        status.setOffline(true);
        status.setErrorMessage(u"Earlier."_s);
        QSignalSpy stops(&status, &ConversationStatus::ended);

        status.handle(failure);
        QCOMPARE(status.isOffline(), offline);
        QCOMPARE(status.sessionEnded(), ended);
        QCOMPARE(stops.size(), ended ? 1 : 0);
        if (sentenceKept)
            QCOMPARE(status.errorMessage(), std::optional(u"Earlier."_s));
        if (sentenceShown) {
            QVERIFY(status.errorMessage());
            QCOMPARE(*status.errorMessage(), failureSentence(failure));
            QVERIFY(!status.errorMessage()->isEmpty());
        }
    }

    // The ended state notifies once; every end asks the conversation to stop again.
    void anEndedSessionStopsEachTime()
    {
        ConversationStatus status;
        QSignalSpy changed(&status, &ConversationStatus::sessionEndedChanged);
        QSignalSpy stops(&status, &ConversationStatus::ended);
        status.endSession();
        status.handle(of(serverError(APIErrorCode::unauthorized, 401)));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(stops.size(), 2);
    }
};

} // namespace tst_conversationstatus

KOVS_TEST_GUILESS_MAIN(tst_conversationstatus::TestConversationStatus);

#include "tst_conversationstatus.moc"
