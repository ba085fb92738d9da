#include "conversation/backoff.h"
#include "conversation/conversationmodel.h"

#include "storage/cachestore.h"

#include "asynctest.h"
#include "fakekovapi.h"
#include "fixtures.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_conversationbasics {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

Kov kovWith(std::optional<KovUnread> unread, bool archived = false, const QString &name = u"Scout"_s)
{
    Kov kov = Coding::decodeBytes<Kov>(kov::test::fixtureBytes(u"records/kov-minimal.json"_s));
    kov.name = name;
    kov.unread = std::move(unread);
    if (archived)
        kov.archivedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return kov;
}

struct Fixture
{
    std::shared_ptr<kov::test::FakeKovAPI> api = std::make_shared<kov::test::FakeKovAPI>();
    std::shared_ptr<InMemoryCacheStore> store = std::make_shared<InMemoryCacheStore>();
    AccountCache cache{u"user_1"_s, store};

    std::unique_ptr<ConversationModel> make(const Kov &kov)
    {
        ConversationModel::Services services;
        services.useFamiliesOf(api);
        return std::make_unique<ConversationModel>(AccountContext{}, std::move(services), kov, cache);
    }
};

} // namespace

class TestConversationBasics : public QObject
{
    Q_OBJECT

private slots:
    // Equal jitter between half the raw delay and all of it; the raw delay doubles up to the cap.
    void backoffDelays_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<double>("random");
        QTest::addColumn<qint64>("milliseconds");
        QTest::newRow("attempt 1, low draw") << 1 << 0.0 << qint64(250);
        QTest::newRow("attempt 1, high draw") << 1 << 1.0 << qint64(500);
        QTest::newRow("attempt 0 counts as 1") << 0 << 1.0 << qint64(500);
        QTest::newRow("attempt 2") << 2 << 0.0 << qint64(500);
        QTest::newRow("attempt 4") << 4 << 1.0 << qint64(4000);
        QTest::newRow("attempt 5 is capped") << 5 << 0.0 << qint64(2500);
        QTest::newRow("attempt 500 is capped") << 500 << 1.0 << qint64(5000);
        QTest::newRow("a draw above 1 counts as 1") << 1 << 7.0 << qint64(500);
        QTest::newRow("a negative draw counts as 0") << 3 << -1.0 << qint64(1000);
        QTest::newRow("rounded to the nearest millisecond") << 1 << 0.001 << qint64(250);
    }
    void backoffDelays()
    {
        QFETCH(int, attempt);
        QFETCH(double, random);
        QFETCH(qint64, milliseconds);
        Backoff backoff{0.5, 5.0, [random] { return random; }};
        QCOMPARE(backoff.delay(attempt).count(), milliseconds);
    }

    // A new conversation takes the cached draft without writing it back; its read position and unread count
    // come from the Kov record.
    void construction_data()
    {
        QTest::addColumn<std::optional<KovUnread>>("unread");
        QTest::addColumn<qint64>("serverPosition");
        QTest::addColumn<qint64>("openUnread");
        QTest::newRow("no counters") << std::optional<KovUnread>() << qint64(0) << qint64(0);
        QTest::newRow("a count without a read position") << std::optional(KovUnread(4)) << qint64(0) << qint64(4);
        QTest::newRow("count and read position") << std::optional(KovUnread(2, 17)) << qint64(17) << qint64(2);
    }
    void construction()
    {
        QFETCH(std::optional<KovUnread>, unread);
        QFETCH(qint64, serverPosition);
        QFETCH(qint64, openUnread);
        Fixture f;
        const Kov kov = kovWith(unread);
        f.cache.setDraft(u"where were we"_s, kov.conversationId);
        f.cache.flushDrafts();
        auto model = f.make(kov);
        QCOMPARE(model->draft(), u"where were we"_s);
        QCOMPARE(model->reads()->serverPosition(), serverPosition);
        QCOMPARE(model->reading()->openUnreadCount(), openUnread);
        QCOMPARE(model->kovId(), kov.id);
        QCOMPARE(model->conversationId(), kov.conversationId);
        QVERIFY(!model->isListening());
    }

    // A newer record changes name and archived state; the read position and the unread count at opening
    // never go down.
    void updateNeverLowersWhatWasRead()
    {
        Fixture f;
        auto model = f.make(kovWith(KovUnread(5, 20)));
        QSignalSpy renamed(model.get(), &ConversationModel::kovNameChanged);
        model->update(kovWith(KovUnread(1, 10), true, u"Scout Prime"_s));
        QCOMPARE(model->kovName(), u"Scout Prime"_s);
        QVERIFY(model->isArchived());
        QCOMPARE(model->reads()->serverPosition(), 20);
        QCOMPARE(model->reading()->openUnreadCount(), 5);
        QCOMPARE(renamed.size(), 1);
        model->update(kovWith(KovUnread(9, 30), false, u"Scout Prime"_s));
        QCOMPARE(model->reads()->serverPosition(), 30);
        QCOMPARE(model->reading()->openUnreadCount(), 9);
        QCOMPARE(renamed.size(), 1);
    }

    // Every assignment of the draft is written (coalesced per turn); an empty draft removes the entry.
    void draftsPersist()
    {
        Fixture f;
        const Kov kov = kovWith(std::nullopt);
        auto model = f.make(kov);
        QSignalSpy changed(model.get(), &ConversationModel::draftChanged);
        model->setDraft(u"h"_s);
        model->setDraft(u"hello"_s);
        QCOMPARE(f.cache.draft(kov.conversationId), u"hello"_s);
        model->setDraft(u"hello"_s);
        QCOMPARE(changed.size(), 2);
        model->setDraft(QString());
        kov::test::drainEventLoop();
        QCOMPARE(f.store->read(u"user_1"_s, u"draft."_s + kov.conversationId), std::nullopt);
    }

    // The conversation's own upload manager shares its operation ids and session watch.
    void itsUploadsShareTheConversationsContext()
    {
        Fixture f;
        ConversationModel::Services services;
        services.useFamiliesOf(f.api);
        int operations = 0;
        AccountContext context;
        context.makeOperationId = [&operations] { return u"op_"_s + QString::number(++operations); };
        auto model = std::make_unique<ConversationModel>(std::move(context), std::move(services), kovWith(std::nullopt),
                                                         f.cache);
        QVERIFY(model->uploads()->add("hello", u"notes.txt"_s));
        QCOMPARE(model->uploads()->items().at(0).operationId, u"op_1"_s);
        model.reset();
        kov::test::drainEventLoop();
    }

    // Marked as a group once; stopping it then goes through the group's stop, never the run's cancel.
    void aGroupStopsThroughItsHook()
    {
        Fixture f;
        auto model = f.make(kovWith(std::nullopt));
        int stops = 0;
        model->configureAsGroup([&stops]() -> QCoro::Task<> {
            ++stops;
            co_return;
        });
        QVERIFY(model->isGroup());
        model->store()->setActiveRunId(u"run_1"_s);
        kov::test::runTask(model->awaitCancelRun());
        QCOMPARE(stops, 1);
        QCOMPARE(f.api->callCount(u"cancelRun"_s), 0);
    }
};

} // namespace tst_conversationbasics

KOVS_TEST_GUILESS_MAIN(tst_conversationbasics::TestConversationBasics);
#include "tst_conversationbasics.moc"
