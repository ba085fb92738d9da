#include "asynctest.h"
#include "networking/apiclient.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QTest>

#include <type_traits>

namespace tst_apiclient {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::RecordingTransport;
using kov::test::runTask;

namespace {

// Every family interface is pure, so a client that leaves an operation out does not compile; the client and
// each family's endpoints implement all of theirs.
template <class... Families>
constexpr bool allPure = (std::is_abstract_v<Families> && ...);
static_assert(allPure<ApprovalsAPI, ConnectionsAPI, DelegationAPI, FilesAPI, GroupsAPI, McpAPI, ModelsUsageAPI, ReadAPI,
                      ScheduleAPI, SignInAPI, SkillsMemoryAPI, KovAPI>);
static_assert(!std::is_abstract_v<APIClient>);
static_assert(!std::is_abstract_v<ApprovalsEndpoints> && !std::is_abstract_v<ConnectionsEndpoints> &&
              !std::is_abstract_v<DelegationEndpoints> && !std::is_abstract_v<FilesEndpoints> &&
              !std::is_abstract_v<GroupsEndpoints> && !std::is_abstract_v<McpEndpoints> &&
              !std::is_abstract_v<ModelsUsageEndpoints> && !std::is_abstract_v<ReadEndpoints> &&
              !std::is_abstract_v<ScheduleEndpoints> && !std::is_abstract_v<SignInEndpoints> &&
              !std::is_abstract_v<SkillsMemoryEndpoints>);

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
