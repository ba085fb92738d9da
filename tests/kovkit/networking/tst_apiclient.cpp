#include "asynctest.h"
#include "networking/apiclient.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QTest>

namespace tst_apiclient {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::RecordingTransport;
using kov::test::runTask;

namespace {

std::unique_ptr<APIClient> makeClient(const std::shared_ptr<RecordingTransport> &transport)
{
    return std::make_unique<APIClient>(
        QUrl(u"https://api.kovs.test"_s), transport,
        []() -> QCoro::Task<std::optional<QString>> { co_return u"tok"_s; }, 3,
        [](int, CancelToken) -> QCoro::Task<> { co_return; });
}

} // namespace

// The client composes every family over one pipeline: a call reaches the same endpoint whichever
// interface it is made through.
class TestAPIClient : public QObject
{
    Q_OBJECT

private slots:
    void familyAndWholeInterfaceReachTheSameEndpoint()
    {
        auto transport = std::make_shared<RecordingTransport>();
        const QByteArray readState = R"({"conversationId":"c1","lastReadSequence":4})";
        transport->answer(200, readState);
        transport->answer(200, readState);
        auto client = makeClient(transport);

        ReadAPI &read = *client;
        KovAPI &whole = *client;
        runTask(read.markRead(u"c1"_s, 4));
        runTask(whole.markRead(u"c1"_s, 4));

        QCOMPARE(transport->requests().size(), 2);
        QCOMPARE(transport->requests().at(0).url, transport->requests().at(1).url);
        QCOMPARE(transport->requests().at(0).url.toString(), u"https://api.kovs.test/v1/conversations/c1/read"_s);
    }

    void everyFamilyIsImplemented()
    {
        // An operation left to its default fails before sending; the client sends every one of these.
        auto transport = std::make_shared<RecordingTransport>();
        for (int i = 0; i < 6; ++i)
            transport->answer(404, R"({"error":{"code":"not_found","message":"Gone."}})");
        auto client = makeClient(transport);
        const auto sent = [&] { return transport->requests().size(); };

        qsizetype before = sent();
        QVERIFY(kov::test::errorOf<APIError>(static_cast<FilesAPI &>(*client).file(u"f1"_s)));
        QCOMPARE(sent(), before + 1);
        before = sent();
        QVERIFY(kov::test::errorOf<APIError>(static_cast<GroupsAPI &>(*client).group(u"g1"_s)));
        QCOMPARE(sent(), before + 1);
        before = sent();
        QVERIFY(kov::test::errorOf<APIError>(static_cast<SignInAPI &>(*client).authConfig()));
        QCOMPARE(sent(), before + 1);
        before = sent();
        QVERIFY(kov::test::errorOf<APIError>(static_cast<KovAPI &>(*client).kov(u"k1"_s)));
        QCOMPARE(sent(), before + 1);
    }
};

} // namespace tst_apiclient

KOVS_TEST_GUILESS_MAIN(tst_apiclient::TestAPIClient);
#include "tst_apiclient.moc"
