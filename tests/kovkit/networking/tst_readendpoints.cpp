#include "asynctest.h"
#include "endpointharness.h"
#include "fakereadapi.h"
#include "networking/endpoints/readendpoints.h"
#include "stubreadapi.h"
#include "testmain.h"

#include <QTest>

namespace tst_readendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;

class TestReadEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void markRead()
    {
        ReadState state;
        const auto outcome = EndpointHarness::run(
            [&state](const RequestPipeline &pipeline) -> QCoro::Task<> {
                state = co_await ReadEndpoints(pipeline).markRead(u"conv/1"_s, 42);
            },
            R"({"conversationId":"conv/1","lastReadSequence":42,"lastMessageSequence":45,"unreadCount":3})");
        QVERIFY(outcome.succeeded);
        QCOMPARE(state.lastReadSequence, std::optional<qint64>(42));
        QCOMPARE(outcome.method(), u"PUT"_s);
        QCOMPARE(outcome.path(), u"/v1/conversations/conv%2F1/read"_s);
        QCOMPARE(outcome.query(), QString());
        QCOMPARE(outcome.body(), QByteArray(R"({"sequence":42})"));
        QVERIFY(outcome.authenticated());
        QVERIFY(outcome.retried());
    }

    void unimplementedFailsBeforeSending()
    {
        StubReadAPI bare;
        QVERIFY(kov::test::errorOf<APIError>(bare.markRead(u"c"_s, 1)).has_value());
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeReadAPI fake;
        fake.answer(u"markRead"_s, ReadState{u"c"_s, 3, 4, 1});
        const ReadState state = kov::test::runTask(fake.markRead(u"c"_s, 3));
        QCOMPARE(state.unreadCount, std::optional<qint64>(1));
        QCOMPARE(fake.callCount(u"markRead"_s), 1);
        QCOMPARE(fake.calls().first().arguments.value(u"sequence"_s).toInteger(), 3);
        QVERIFY(kov::test::errorOf<APIError>(fake.markRead(u"c"_s, 4)).has_value()); // nothing scripted
    }
};

} // namespace tst_readendpoints

KOVS_TEST_GUILESS_MAIN(tst_readendpoints::TestReadEndpoints);
#include "tst_readendpoints.moc"
