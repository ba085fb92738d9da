#include "app/kovlistmodel.h"

#include "core/asyncqueue.h"
#include "storage/accountcache.h"
#include "storage/cachestore.h"

#include "asynctest.h"
#include "fakekovapi.h"
#include "rowsignals.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_kovlistmodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::RowSignals;
using kov::test::runTask;

namespace {

const QString account = u"usr_1"_s;
const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

// The service; each listKovs call may wait at a gate of its own, so that overlapping loads can answer in
// any order.
class FakeService final : public kov::test::FakeKovsAPI
{
public:
    // The gate of each call, in call order; a call past the end answers at once.
    QList<std::shared_ptr<Gate>> listGates;

    QCoro::Task<QList<Kov>> listKovs(bool includeArchived, CancelToken cancel = {}) override
    {
        const std::shared_ptr<Gate> gate = m_listed < listGates.size() ? listGates.at(m_listed) : nullptr;
        ++m_listed;
        // Recorded and scripted now, in call order.
        QCoro::Task<QList<Kov>> answer = FakeKovsAPI::listKovs(includeArchived, cancel);
        if (gate)
            co_await gate->wait(cancel);
        co_return co_await std::move(answer);
    }

private:
    qsizetype m_listed = 0;
};

// A create form of a new Kov, as far as the list uses one.
class FakeForm : public QObject
{
    Q_OBJECT

public:
    std::optional<Kov> created;
    std::optional<Kov> createdKov() const { return created; }
};

// `minutes` after the start; archived when `archived`.
Kov makeKov(const QString &id, int minutes = 0, bool archived = false, std::optional<KovUnread> unread = {},
            bool starter = false)
{
    Kov kov;
    kov.id = id;
    kov.workspaceId = u"wsp_1"_s;
    kov.name = u"Kov "_s + id;
    kov.conversationId = u"cnv_"_s + id;
    kov.configVersion = 1;
    kov.createdAt = start;
    kov.updatedAt = start.addSecs(minutes * 60);
    if (archived)
        kov.archivedAt = start;
    kov.unread = unread;
    kov.isStarter = starter;
    return kov;
}

QStringList ids(const QList<Kov> &kovs)
{
    QStringList out;
    for (const Kov &kov : kovs)
        out.append(kov.id);
    return out;
}

// Counters as "count/lastRead/lastMessage", "-" for an absent sequence; "none" without counters.
QString text(const std::optional<KovUnread> &unread)
{
    if (!unread)
        return u"none"_s;
    const auto part = [](const std::optional<qint64> &value) { return value ? QString::number(*value) : u"-"_s; };
    return u"%1/%2/%3"_s.arg(unread->count).arg(part(unread->lastReadSequence), part(unread->lastMessageSequence));
}

std::optional<KovUnread> counters(const QString &text)
{
    if (text == u"none")
        return std::nullopt;
    const QStringList parts = text.split(u'/');
    const auto part = [](const QString &value) {
        return value == u"-" ? std::nullopt : std::optional<qint64>(value.toLongLong());
    };
    return KovUnread(parts.at(0).toLongLong(), part(parts.at(1)), part(parts.at(2)));
}

std::optional<qint64> number(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<qint64>(text.toLongLong());
}

enum class Failing { network, notFound, unauthorized, decoding, insecure, cancelled };

void script(FakeService &service, const QString &operation, Failing failing)
{
    switch (failing) {
    case Failing::network: service.fail(operation, APIError::network(u"The connection was lost."_s)); break;
    case Failing::notFound:
        service.fail(operation, APIError::server(APIErrorCode::notFound, u"Not found."_s, std::nullopt, std::nullopt,
                                                 404, std::nullopt));
        break;
    case Failing::unauthorized:
        service.fail(operation, APIError::server(APIErrorCode::unauthorized, u"Unauthorized."_s, std::nullopt,
                                                 std::nullopt, 401, std::nullopt));
        break;
    case Failing::decoding: service.fail(operation, APIError::decoding(u"Missing id."_s)); break;
    case Failing::insecure: service.fail(operation, APIError::insecureTransport()); break;
    // Cancelled below the model (the client gave up), not by the model's own stop.
    case Failing::cancelled: service.fail(operation, CancelledError()); break;
    }
}

enum class KovAction { archive, restore, remove };

QCoro::Task<bool> run(KovListModel &model, KovAction action, Kov kov)
{
    switch (action) {
    case KovAction::archive: return model.awaitArchive(std::move(kov));
    case KovAction::restore: return model.awaitRestore(std::move(kov));
    case KovAction::remove: return model.awaitRemove(std::move(kov));
    }
    Q_UNREACHABLE();
}

// "deleteKov a kept", "kov a", "restoreKov a": the service calls, in order.
QStringList callLog(const kov::test::FakeAPIBase &service)
{
    QStringList out;
    for (const auto &call : service.calls()) {
        QString line = call.operation + u' ' + call.arguments.value(u"id"_s).toString();
        if (call.arguments.contains(u"permanent"_s))
            line += call.arguments.value(u"permanent"_s).toBool() ? u" permanent"_s : u" kept"_s;
        out.append(line);
    }
    return out;
}

const QString offlineSentence = u"You appear to be offline. Check your connection and try again."_s;
const QString notFoundSentence = u"This item is not available."_s;
const QString genericSentence = u"Something went wrong. Try again."_s;

struct Harness
{
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    std::shared_ptr<InMemoryCacheStore> store;
    int sessionEnded = 0;
    // What the list asks about the conversation on screen; none is when not set.
    std::function<bool(const QString &conversationId)> isViewing;
    std::unique_ptr<KovListModel> model;
    std::unique_ptr<RowSignals> rows;
    QList<std::shared_ptr<QAbstractItemModelTester>> testers;

    explicit Harness(const QList<Kov> &cached = {},
                     std::shared_ptr<InMemoryCacheStore> cacheStore = std::make_shared<InMemoryCacheStore>())
        : store(std::move(cacheStore))
    {
        if (!cached.isEmpty())
            cache().saveKovs(cached);
        AccountContext context = AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++sessionEnded; }));
        context.cache = cache();
        context.queries.isViewing = [this](const QString &id) { return isViewing && isViewing(id); };
        model = std::make_unique<KovListModel>(std::move(context), KovListModel::Services{service});
        for (KovRowsModel *list : {model->kovRows(), model->activeRows(), model->archivedRows()})
            testers.append(std::make_shared<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::QtTest));
        rows = std::make_unique<RowSignals>(model->kovRows());
    }

    AccountCache cache() const { return AccountCache(account, store); }
    QList<Kov> cached() const { return cache().kovs(); }
    std::optional<KovUnread> unreadOf(const QString &id) const { return model->kov(id).value().unread; }

    void loadAnswering(const QList<Kov> &kovs)
    {
        service->answer(u"listKovs"_s, kovs);
        runTask(model->awaitLoad());
    }
};

} // namespace

class TestKovListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheCacheInListOrder_data();
    void startsFromTheCacheInListOrder();
    void unreadableCacheStartsEmpty();
    void rowsShowWhatTheSidebarShows();

    void loadReplacesTheListAndCachesIt();
    void loadFailure_data();
    void loadFailure();
    void olderLoadNeverOverwritesNewer_data();
    void olderLoadNeverOverwritesNewer();
    void serviceDownShowsTheCachedKovsOfTheLastRun();
    void stopEndsLoadsWithoutAWord();

    void unreadEvent_data();
    void unreadEvent();
    void unreadEventFindsItsKov_data();
    void unreadEventFindsItsKov();
    void readState_data();
    void readState();
    void unreadTotalCountsActiveKovsOnly();

    void actionSucceeds_data();
    void actionSucceeds();
    void actionFails_data();
    void actionFails();
    void actionWorksOnTheListAsItIsWhenTheServiceAnswers();

    void didSaveKeepsCountersAndOrder();
    void draftWithinTheLimit_data();
    void draftWithinTheLimit();
    void draftEnds();
    void starterToOpen_data();
    void starterToOpen();
};

// ----------------------------------------------------------------------------------------------------
// The list and its order

void TestKovListModel::startsFromTheCacheInListOrder_data()
{
    QTest::addColumn<QList<Kov>>("cached");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing cached") << QList<Kov>{} << QStringList{};
    QTest::newRow("later change first") << QList<Kov>{makeKov(u"a"_s, 1), makeKov(u"b"_s, 3), makeKov(u"c"_s, 2)}
                                        << QStringList{u"b"_s, u"c"_s, u"a"_s};
    QTest::newRow("same change by id") << QList<Kov>{makeKov(u"k2"_s, 1), makeKov(u"k10"_s, 1), makeKov(u"k1"_s, 1)}
                                       << QStringList{u"k1"_s, u"k10"_s, u"k2"_s};
    QTest::newRow("a later change beats the id")
        << QList<Kov>{makeKov(u"a"_s, 1), makeKov(u"z"_s, 2), makeKov(u"b"_s, 1, true)}
        << QStringList{u"z"_s, u"a"_s, u"b"_s};
}

void TestKovListModel::startsFromTheCacheInListOrder()
{
    QFETCH(QList<Kov>, cached);
    QFETCH(QStringList, expected);
    Harness harness(cached);
    QCOMPARE(ids(harness.model->kovs()), expected);
    QCOMPARE(ids(KovListModel::sorted(cached)), expected);
    QVERIFY(!harness.model->hasLoaded());
    QVERIFY(!harness.model->isLoading());
    QCOMPARE(harness.service->calls().size(), 0);
}

void TestKovListModel::unreadableCacheStartsEmpty()
{
    auto store = std::make_shared<InMemoryCacheStore>();
    store->write(account, u"kovs"_s, "[{\"id\": 5}]");
    Harness harness({}, store);
    QVERIFY(harness.model->kovs().isEmpty());
}

void TestKovListModel::rowsShowWhatTheSidebarShows()
{
    Harness harness({makeKov(u"a"_s, 2, false, KovUnread(3), true), makeKov(u"b"_s, 1, true)});
    KovRowsModel *rows = harness.model->kovRows();
    const QHash<int, QByteArray> names = rows->roleNames();
    QCOMPARE(names.value(KovRowsModel::KovIdRole), QByteArray("kovId"));
    QCOMPARE(names.value(KovRowsModel::UnreadCountRole), QByteArray("unreadCount"));
    QCOMPARE(rows->value(0, KovRowsModel::KovIdRole).toString(), u"a"_s);
    QCOMPARE(rows->value(0, KovRowsModel::NameRole).toString(), u"Kov a"_s);
    QCOMPARE(rows->value(0, KovRowsModel::IsArchivedRole).toBool(), false);
    QCOMPARE(rows->value(0, KovRowsModel::UnreadCountRole).toLongLong(), qint64(3));
    QCOMPARE(rows->value(0, KovRowsModel::IsStarterRole).toBool(), true);
    QCOMPARE(rows->value(1, KovRowsModel::IsArchivedRole).toBool(), true);
    QCOMPARE(rows->value(1, KovRowsModel::UnreadCountRole).toLongLong(), qint64(0));
    QCOMPARE(ids(harness.model->activeKovs()), QStringList{u"a"_s});
    QCOMPARE(ids(harness.model->archivedKovs()), QStringList{u"b"_s});
    QCOMPARE(harness.model->activeRows()->count(), 1);
    QCOMPARE(harness.model->archivedRows()->count(), 1);
}

// ----------------------------------------------------------------------------------------------------
// Loading

void TestKovListModel::loadReplacesTheListAndCachesIt()
{
    Harness harness({makeKov(u"a"_s, 2), makeKov(u"b"_s, 1)});
    harness.model->clearError();
    QSignalSpy loading(harness.model.get(), &KovListModel::isLoadingChanged);
    QSignalSpy loaded(harness.model.get(), &KovListModel::hasLoadedChanged);
    Kov renamed = makeKov(u"b"_s, 3);
    renamed.name = u"Renamed"_s;
    harness.loadAnswering({makeKov(u"c"_s, 0), renamed});

    QCOMPARE(harness.service->callsOf(u"listKovs"_s).size(), 1);
    QVERIFY(harness.service->callsOf(u"listKovs"_s).constFirst().arguments.value(u"includeArchived"_s).toBool());
    QCOMPARE(ids(harness.model->kovs()), (QStringList{u"b"_s, u"c"_s}));
    // The Kov deleted elsewhere leaves, the renamed one changes in place, the new one comes in.
    QCOMPARE(harness.rows->lines, (QStringList{u"remove 0 0"_s, u"change 0 name"_s, u"insert 1 1"_s}));
    QCOMPARE(harness.cached(), harness.model->kovs());
    QCOMPARE(loading.size(), 2);
    QVERIFY(!harness.model->isLoading());
    QCOMPARE(loaded.size(), 1);
    QVERIFY(harness.model->hasLoaded());
}

void TestKovListModel::loadFailure_data()
{
    QTest::addColumn<Failing>("failing");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("sessionEnded");

    // Every row starts offline, from an earlier load that found no network.
    QTest::newRow("network") << Failing::network << true << QString() << 0;
    QTest::newRow("server") << Failing::notFound << false << notFoundSentence << 0;
    QTest::newRow("decoding") << Failing::decoding << false
                              << u"The server sent an unexpected response. Try again later."_s << 0;
    QTest::newRow("session expired") << Failing::unauthorized << false << QString() << 1;
    QTest::newRow("cancelled below") << Failing::cancelled << true << genericSentence << 0;
    QTest::newRow("insecure address") << Failing::insecure << false << APIError::insecureTransport().userMessage() << 0;
}

void TestKovListModel::loadFailure()
{
    QFETCH(Failing, failing);
    QFETCH(bool, offline);
    QFETCH(QString, message);
    QFETCH(int, sessionEnded);

    const QList<Kov> cached{makeKov(u"a"_s, 1), makeKov(u"b"_s, 2)};
    Harness harness(cached);
    script(*harness.service, u"listKovs"_s, Failing::network);
    runTask(harness.model->awaitLoad());
    QVERIFY(harness.model->isOffline());

    script(*harness.service, u"listKovs"_s, failing);
    runTask(harness.model->awaitLoad());
    drainEventLoop();

    QCOMPARE(harness.model->isOffline(), offline);
    QCOMPARE(harness.model->errorMessage(), message);
    QCOMPARE(harness.sessionEnded, sessionEnded);
    QCOMPARE(harness.model->kovs(), KovListModel::sorted(cached));
    QCOMPARE(harness.cached(), cached);
    QVERIFY(harness.rows->lines.isEmpty());
    QVERIFY(harness.model->hasLoaded());
    QVERIFY(!harness.model->isLoading());
}

void TestKovListModel::olderLoadNeverOverwritesNewer_data()
{
    QTest::addColumn<bool>("olderFails");
    QTest::addColumn<bool>("olderAnswersFirst");

    QTest::newRow("older list answers last") << false << false;
    QTest::newRow("older failure answers last") << true << false;
    QTest::newRow("in order, the newer replaces the older") << false << true;
}

void TestKovListModel::olderLoadNeverOverwritesNewer()
{
    QFETCH(bool, olderFails);
    QFETCH(bool, olderAnswersFirst);

    Harness harness({makeKov(u"cached"_s)});
    auto olderGate = std::make_shared<Gate>();
    auto newerGate = std::make_shared<Gate>();
    harness.service->listGates = {olderGate, newerGate};
    if (olderFails)
        script(*harness.service, u"listKovs"_s, Failing::network);
    else
        harness.service->answer(u"listKovs"_s, QList<Kov>{makeKov(u"old"_s)});
    harness.service->answer(u"listKovs"_s, QList<Kov>{makeKov(u"new"_s)});

    QCoro::Task<> older = harness.model->awaitLoad();
    QCoro::Task<> newer = harness.model->awaitLoad();
    QVERIFY(harness.model->isLoading());

    QCoro::Task<> first = olderAnswersFirst ? std::move(older) : std::move(newer);
    QCoro::Task<> second = olderAnswersFirst ? std::move(newer) : std::move(older);
    (olderAnswersFirst ? olderGate : newerGate)->open();
    runTask(std::move(first));
    // The other load still runs.
    QVERIFY(harness.model->isLoading());
    QVERIFY(harness.model->hasLoaded());
    (olderAnswersFirst ? newerGate : olderGate)->open();
    runTask(std::move(second));

    QCOMPARE(ids(harness.model->kovs()), QStringList{u"new"_s});
    QCOMPARE(ids(harness.cached()), QStringList{u"new"_s});
    QVERIFY(!harness.model->isOffline());
    QCOMPARE(harness.model->errorMessage(), QString());
    QVERIFY(!harness.model->isLoading());
}

void TestKovListModel::serviceDownShowsTheCachedKovsOfTheLastRun()
{
    auto store = std::make_shared<InMemoryCacheStore>();
    const QList<Kov> listed{makeKov(u"a"_s, 1, false, KovUnread(2)), makeKov(u"b"_s, 2, true)};
    {
        Harness lastRun({}, store);
        lastRun.loadAnswering(listed);
    }

    Harness harness({}, store);
    QCOMPARE(harness.model->kovs(), KovListModel::sorted(listed));
    script(*harness.service, u"listKovs"_s, Failing::network);
    runTask(harness.model->awaitLoad());

    QCOMPARE(harness.model->kovs(), KovListModel::sorted(listed));
    QCOMPARE(harness.model->unreadTotal(), 2);
    QVERIFY(harness.model->isOffline());
    QVERIFY(harness.model->hasLoaded());
    QCOMPARE(harness.model->errorMessage(), QString());
}

void TestKovListModel::stopEndsLoadsWithoutAWord()
{
    Harness harness({makeKov(u"a"_s)});
    harness.service->hold(u"listKovs"_s);
    harness.service->answer(u"listKovs"_s, QList<Kov>{makeKov(u"b"_s)});
    QCoro::Task<> load = harness.model->awaitLoad();
    QVERIFY(harness.model->isLoading());

    harness.model->stop();
    runTask(std::move(load));
    harness.service->release(u"listKovs"_s);
    drainEventLoop();

    QVERIFY(!harness.model->isLoading());
    QVERIFY(!harness.model->hasLoaded());
    QCOMPARE(harness.model->errorMessage(), QString());
    QCOMPARE(ids(harness.model->kovs()), QStringList{u"a"_s});

    // Gone while a load waits: the load ends without touching it.
    harness.service->hold(u"listKovs"_s);
    QCoro::Task<> orphan = harness.model->awaitLoad();
    harness.rows.reset();
    harness.testers.clear();
    harness.model.reset();
    runTask(std::move(orphan));
    harness.service->release(u"listKovs"_s);
    drainEventLoop();
}

// ----------------------------------------------------------------------------------------------------
// Unread counters

void TestKovListModel::unreadEvent_data()
{
    QTest::addColumn<QString>("known");
    QTest::addColumn<bool>("viewing");
    QTest::addColumn<QString>("unreadCount"); // empty: absent
    QTest::addColumn<QString>("sequence");    // empty: absent
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedCached");

    QTest::newRow("stale") << u"2/3/10"_s << false << u"5"_s << u"9"_s << u"2/3/10"_s << u"2/3/10"_s;
    QTest::newRow("viewing, new message") << u"2/-/10"_s << true << u"5"_s << u"11"_s << u"0/-/11"_s << u"0/-/11"_s;
    QTest::newRow("count given") << u"2/-/10"_s << false << u"5"_s << u"11"_s << u"5/-/11"_s << u"5/-/11"_s;
    QTest::newRow("negative count") << u"2/-/10"_s << false << u"-3"_s << u"11"_s << u"0/-/11"_s << u"0/-/11"_s;
    QTest::newRow("same event again") << u"2/-/10"_s << false << QString() << u"10"_s << u"2/-/10"_s << u"2/-/10"_s;
    QTest::newRow("new message, no count")
        << u"2/-/10"_s << false << QString() << u"11"_s << u"3/-/11"_s << u"3/-/11"_s;
    QTest::newRow("no sequence adds one")
        << u"2/-/10"_s << false << QString() << QString() << u"3/-/10"_s << u"3/-/10"_s;
    QTest::newRow("without counters") << u"none"_s << false << QString() << QString() << u"1/-/-"_s << u"1/-/-"_s;
    QTest::newRow("without counters, sequence")
        << u"none"_s << false << QString() << u"4"_s << u"1/-/4"_s << u"1/-/4"_s;
    // The message was read already: only the end moves, and the cache keeps the former counters.
    QTest::newRow("read already") << u"2/12/10"_s << false << u"7"_s << u"11"_s << u"2/12/11"_s << u"2/12/10"_s;
    QTest::newRow("read already, viewing")
        << u"2/12/10"_s << true << QString() << u"12"_s << u"2/12/12"_s << u"2/12/10"_s;
}

void TestKovListModel::unreadEvent()
{
    QFETCH(QString, known);
    QFETCH(bool, viewing);
    QFETCH(QString, unreadCount);
    QFETCH(QString, sequence);
    QFETCH(QString, expected);
    QFETCH(QString, expectedCached);

    Harness harness({makeKov(u"a"_s, 2), makeKov(u"b"_s, 1, false, counters(known))});
    QStringList asked;
    harness.isViewing = [&](const QString &conversationId) {
        asked.append(conversationId);
        return viewing;
    };
    QSignalSpy total(harness.model.get(), &KovListModel::unreadTotalChanged);

    harness.model->apply(KovUnreadEvent{u"b"_s, u"cnv_b"_s, number(unreadCount), number(sequence)});

    QCOMPARE(text(harness.unreadOf(u"b"_s)), expected);
    QCOMPARE(text(harness.cached().value(1).unread), expectedCached);
    QVERIFY(asked.isEmpty() || asked == QStringList{u"cnv_b"_s});
    const qint64 before = counters(known).value_or(KovUnread()).count;
    const qint64 after = counters(expected)->count;
    QCOMPARE(harness.rows->lines, before == after ? QStringList{} : QStringList{u"change 1 unreadCount"_s});
    QCOMPARE(harness.model->unreadTotal(), int(after));
    QCOMPARE(total.size(), before == after ? 0 : 1);
    // Counters change in place, never the order.
    QCOMPARE(ids(harness.model->kovs()), (QStringList{u"a"_s, u"b"_s}));
}

void TestKovListModel::unreadEventFindsItsKov_data()
{
    QTest::addColumn<QString>("kovId");
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<QString>("found");

    QTest::newRow("by Kov") << u"b"_s << u"cnv_a"_s << u"b"_s;
    QTest::newRow("by conversation without Kov") << QString() << u"cnv_a"_s << u"a"_s;
    QTest::newRow("by conversation, unknown Kov") << u"x"_s << u"cnv_a"_s << u"a"_s;
    QTest::newRow("neither known") << u"x"_s << u"cnv_x"_s << QString();
    QTest::newRow("both empty") << QString() << QString() << QString();
}

void TestKovListModel::unreadEventFindsItsKov()
{
    QFETCH(QString, kovId);
    QFETCH(QString, conversationId);
    QFETCH(QString, found);

    Kov orphan = makeKov(u"c"_s);
    orphan.conversationId.clear();
    Harness harness({makeKov(u"a"_s, 2), makeKov(u"b"_s, 1), orphan});
    QSignalSpy changed(harness.model.get(), &KovListModel::kovsChanged);
    harness.model->apply(KovUnreadEvent{kovId, conversationId, std::nullopt, std::nullopt});

    for (const Kov &kov : harness.model->kovs())
        QCOMPARE(text(kov.unread), kov.id == found ? u"1/-/-"_s : u"none"_s);
    QCOMPARE(changed.size(), found.isEmpty() ? 0 : 1);
}

void TestKovListModel::readState_data()
{
    QTest::addColumn<QString>("known");
    QTest::addColumn<QString>("lastRead");    // empty: absent
    QTest::addColumn<QString>("lastMessage"); // empty: absent
    QTest::addColumn<QString>("unreadCount"); // empty: absent
    QTest::addColumn<QString>("expected");

    QTest::newRow("read to the end") << u"2/5/7"_s << u"7"_s << QString() << QString() << u"0/7/7"_s;
    QTest::newRow("read part of it") << u"3/2/9"_s << u"5"_s << u"9"_s << QString() << u"3/5/9"_s;
    QTest::newRow("read to the end the state gives") << u"3/2/9"_s << u"10"_s << u"10"_s << QString() << u"0/10/10"_s;
    QTest::newRow("without counters, read only") << u"none"_s << u"3"_s << QString() << QString() << u"0/3/-"_s;
    QTest::newRow("count given") << u"3/2/9"_s << u"4"_s << u"9"_s << u"1"_s << u"1/4/9"_s;
    QTest::newRow("negative count") << u"3/2/9"_s << QString() << QString() << u"-2"_s << u"0/2/9"_s;
    QTest::newRow("only the end moves") << u"3/2/9"_s << QString() << u"12"_s << QString() << u"3/2/12"_s;
    QTest::newRow("stale read") << u"1/5/7"_s << u"4"_s << u"8"_s << u"0"_s << u"1/5/7"_s;
    QTest::newRow("stale end") << u"1/5/7"_s << u"6"_s << u"6"_s << u"0"_s << u"1/5/7"_s;
}

void TestKovListModel::readState()
{
    QFETCH(QString, known);
    QFETCH(QString, lastRead);
    QFETCH(QString, lastMessage);
    QFETCH(QString, unreadCount);
    QFETCH(QString, expected);

    Harness harness({makeKov(u"a"_s, 2, false, counters(known))});
    harness.model->apply(ReadState{u"cnv_a"_s, number(lastRead), number(lastMessage), number(unreadCount)});
    QCOMPARE(text(harness.unreadOf(u"a"_s)), expected);
    QCOMPARE(text(harness.cached().value(0).unread), expected);

    // A state without conversation matches no Kov, not even one without a conversation.
    Kov orphan = makeKov(u"c"_s);
    orphan.conversationId.clear();
    harness.model->didSave(orphan);
    harness.model->apply(ReadState{QString(), 100, 100, 0});
    QCOMPARE(text(harness.unreadOf(u"c"_s)), u"none"_s);
    QCOMPARE(text(harness.unreadOf(u"a"_s)), expected);
}

void TestKovListModel::unreadTotalCountsActiveKovsOnly()
{
    Harness harness(
        {makeKov(u"a"_s, 1, false, KovUnread(2)), makeKov(u"b"_s, 2), makeKov(u"c"_s, 3, true, KovUnread(5))});
    QCOMPARE(harness.model->unreadTotal(), 2);
    QSignalSpy total(harness.model.get(), &KovListModel::unreadTotalChanged);
    // An archived Kov's counters move, the total does not.
    harness.model->apply(KovUnreadEvent{u"c"_s, QString(), 9, std::nullopt});
    QCOMPARE(total.size(), 0);
    harness.model->apply(KovUnreadEvent{u"b"_s, QString(), 4, std::nullopt});
    QCOMPARE(harness.model->unreadTotal(), 6);
    QCOMPARE(total.size(), 1);
}

// ----------------------------------------------------------------------------------------------------
// Archive, restore and delete

void TestKovListModel::actionSucceeds_data()
{
    QTest::addColumn<KovAction>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("active");
    QTest::addColumn<QStringList>("archived");

    QTest::newRow("archive") << KovAction::archive << u"a"_s << QStringList{u"deleteKov a kept"_s, u"kov a"_s}
                             << QStringList{} << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("restore") << KovAction::restore << u"b"_s << QStringList{u"restoreKov b"_s}
                             << QStringList{u"b"_s, u"a"_s} << QStringList{};
    QTest::newRow("delete") << KovAction::remove << u"a"_s << QStringList{u"deleteKov a permanent"_s} << QStringList{}
                            << QStringList{u"b"_s};
}

void TestKovListModel::actionSucceeds()
{
    QFETCH(KovAction, action);
    QFETCH(QString, target);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, active);
    QFETCH(QStringList, archived);

    Harness harness({makeKov(u"a"_s, 2, false, KovUnread(3)), makeKov(u"b"_s, 1, true, KovUnread(1))});
    // An earlier failure that the success clears.
    script(*harness.service, u"listKovs"_s, Failing::notFound);
    runTask(harness.model->awaitLoad());
    QCOMPARE(harness.model->errorMessage(), notFoundSentence);
    harness.service->clearCalls();

    // The service's records carry no counters: the list keeps the ones it has.
    if (action == KovAction::archive)
        harness.service->answer(u"kov"_s, makeKov(u"a"_s, 5, true));
    if (action == KovAction::restore)
        harness.service->answer(u"restoreKov"_s, makeKov(u"b"_s, 6));
    const bool done = runTask(run(*harness.model, action, *harness.model->kov(target)));

    QVERIFY(done);
    QCOMPARE(callLog(*harness.service), calls);
    QCOMPARE(ids(harness.model->activeKovs()), active);
    QCOMPARE(ids(harness.model->archivedKovs()), archived);
    QCOMPARE(harness.cached(), harness.model->kovs());
    QCOMPARE(harness.model->errorMessage(), QString());
    if (action != KovAction::remove)
        QCOMPARE(text(harness.unreadOf(target)), target == u"a" ? u"3/-/-"_s : u"1/-/-"_s);
}

void TestKovListModel::actionFails_data()
{
    QTest::addColumn<KovAction>("action");
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<Failing>("failing");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("sessionEnded");

    QTest::newRow("archive offline") << KovAction::archive << u"deleteKov"_s << Failing::network << true
                                     << offlineSentence << 0;
    QTest::newRow("archive refused") << KovAction::archive << u"deleteKov"_s << Failing::notFound << false
                                     << notFoundSentence << 0;
    // Archived at the service, but not read back: the list shows the Kov as it was.
    QTest::newRow("archive not read back")
        << KovAction::archive << u"kov"_s << Failing::network << true << offlineSentence << 0;
    QTest::newRow("restore offline") << KovAction::restore << u"restoreKov"_s << Failing::network << true
                                     << offlineSentence << 0;
    QTest::newRow("restore, session expired")
        << KovAction::restore << u"restoreKov"_s << Failing::unauthorized << false << QString() << 1;
    QTest::newRow("delete offline") << KovAction::remove << u"deleteKov"_s << Failing::network << true
                                    << offlineSentence << 0;
    QTest::newRow("delete, bad answer") << KovAction::remove << u"deleteKov"_s << Failing::decoding << false
                                        << u"The server sent an unexpected response. Try again later."_s << 0;
    QTest::newRow("delete cancelled below")
        << KovAction::remove << u"deleteKov"_s << Failing::cancelled << false << genericSentence << 0;
}

void TestKovListModel::actionFails()
{
    QFETCH(KovAction, action);
    QFETCH(QString, failingCall);
    QFETCH(Failing, failing);
    QFETCH(bool, offline);
    QFETCH(QString, message);
    QFETCH(int, sessionEnded);

    const QList<Kov> cached{makeKov(u"a"_s, 2), makeKov(u"b"_s, 1, true)};
    Harness harness(cached);
    script(*harness.service, failingCall, failing);
    QSignalSpy changed(harness.model.get(), &KovListModel::kovsChanged);
    const Kov target = *harness.model->kov(action == KovAction::restore ? u"b"_s : u"a"_s);
    const bool done = runTask(run(*harness.model, action, target));
    drainEventLoop();

    QVERIFY(!done);
    QCOMPARE(harness.model->isOffline(), offline);
    QCOMPARE(harness.model->errorMessage(), message);
    QCOMPARE(harness.sessionEnded, sessionEnded);
    QCOMPARE(harness.model->kovs(), cached);
    QCOMPARE(harness.cached(), cached);
    QCOMPARE(changed.size(), 0);
}

void TestKovListModel::actionWorksOnTheListAsItIsWhenTheServiceAnswers()
{
    Harness harness({makeKov(u"a"_s, 2), makeKov(u"b"_s, 1)});
    harness.service->hold(u"deleteKov"_s);
    QCoro::Task<bool> removal = harness.model->awaitRemove(*harness.model->kov(u"a"_s));

    // Meanwhile a message arrives and another Kov is saved.
    harness.model->apply(KovUnreadEvent{u"b"_s, u"cnv_b"_s, 4, 1});
    harness.model->didSave(makeKov(u"c"_s, 3));
    harness.service->release(u"deleteKov"_s);

    QVERIFY(runTask(std::move(removal)));
    QCOMPARE(ids(harness.model->kovs()), (QStringList{u"c"_s, u"b"_s}));
    QCOMPARE(text(harness.unreadOf(u"b"_s)), u"4/-/1"_s);
    QCOMPARE(harness.cached(), harness.model->kovs());
}

// ----------------------------------------------------------------------------------------------------
// Saved Kovs, the draft, the starter Kov

void TestKovListModel::didSaveKeepsCountersAndOrder()
{
    Harness harness(
        {makeKov(u"a"_s, 3, false, KovUnread(2)), makeKov(u"b"_s, 2), makeKov(u"c"_s, 1, false, KovUnread(1))});

    // Saved later, without counters: it moves up and keeps its own.
    harness.model->didSave(makeKov(u"c"_s, 5));
    QCOMPARE(text(harness.unreadOf(u"c"_s)), u"1/-/-"_s);
    // With counters: they replace the listed ones.
    harness.model->didSave(makeKov(u"a"_s, 3, false, KovUnread(7)));
    QCOMPARE(text(harness.unreadOf(u"a"_s)), u"7/-/-"_s);
    // A new Kov comes in at its place.
    harness.model->didSave(makeKov(u"d"_s, 4));

    QCOMPARE(ids(harness.model->kovs()), (QStringList{u"c"_s, u"d"_s, u"a"_s, u"b"_s}));
    QCOMPARE(harness.rows->lines, (QStringList{u"move 2 0"_s, u"change 1 unreadCount"_s, u"insert 1 1"_s}));
    QCOMPARE(harness.cached(), harness.model->kovs());
}

void TestKovListModel::draftWithinTheLimit_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("archived");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("none") << 0 << 0 << true;
    QTest::newRow("9 active, archived ones aside") << 9 << 3 << true;
    QTest::newRow("10 active") << 10 << 0 << false;
    QTest::newRow("over the limit") << 11 << 0 << false;
}

void TestKovListModel::draftWithinTheLimit()
{
    QFETCH(int, active);
    QFETCH(int, archived);
    QFETCH(bool, allowed);

    QList<Kov> kovs;
    for (int i = 0; i < active + archived; ++i)
        kovs.append(makeKov(u"k%1"_s.arg(i), i, i >= active));
    Harness harness(kovs);
    QSignalSpy draftChanged(harness.model.get(), &KovListModel::draftChanged);
    int made = 0;
    const std::function<FakeForm *()> make = [&made] {
        ++made;
        return new FakeForm;
    };

    FakeForm *form = harness.model->startDraft(make);
    QCOMPARE(harness.model->canCreate(), allowed);
    QCOMPARE(harness.model->createUnavailableReason(),
             allowed ? QString() : u"You have 10 active Kovs. Archive one first."_s);
    QCOMPARE(form != nullptr, allowed);
    QCOMPARE(harness.model->draft(), form);
    QCOMPARE(made, allowed ? 1 : 0);
    QCOMPARE(harness.model->startDraft(make), form);
    QCOMPARE(made, allowed ? 1 : 0);
    QCOMPARE(draftChanged.size(), allowed ? 1 : 0);
    QCOMPARE(KovListModel::draftId(), u"__new_kov__"_s);
    QVERIFY(!harness.model->kov(KovListModel::draftId()));
}

void TestKovListModel::draftEnds()
{
    Harness harness({makeKov(u"a"_s, 1)});
    const auto open = [&harness](std::optional<Kov> created = {}) {
        return QPointer<FakeForm>(harness.model->startDraft<FakeForm>([created] {
            auto *form = new FakeForm;
            form->created = created;
            return form;
        }));
    };
    QSignalSpy draftChanged(harness.model.get(), &KovListModel::draftChanged);

    // Discarded after its create went through: the created Kov stays.
    QPointer<FakeForm> form = open(makeKov(u"b"_s, 2));
    harness.model->discardDraft();
    QCOMPARE(harness.model->draft(), nullptr);
    QCOMPARE(ids(harness.model->kovs()), (QStringList{u"b"_s, u"a"_s}));
    QCOMPARE(harness.cached(), harness.model->kovs());
    drainEventLoop();
    QVERIFY(form.isNull());

    // Discarded untouched: nothing comes in.
    form = open();
    harness.model->discardDraft();
    QCOMPARE(ids(harness.model->kovs()), (QStringList{u"b"_s, u"a"_s}));

    // Committed: the saved Kov comes in.
    form = open();
    harness.model->commitDraft(makeKov(u"c"_s, 3));
    QCOMPARE(harness.model->draft(), nullptr);
    QCOMPARE(ids(harness.model->kovs()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));

    // Deleted by someone else: no draft.
    form = open();
    delete form.data();
    QCOMPARE(harness.model->draft(), nullptr);
    QCOMPARE(draftChanged.size(), 8);
    QVERIFY(open());
}

void TestKovListModel::starterToOpen_data()
{
    QTest::addColumn<QList<Kov>>("kovs");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("expected");

    const Kov starter = makeKov(u"s"_s, 1, false, KovUnread(1), true);
    Kov read = starter;
    read.unread = KovUnread(0);
    Kov uncounted = starter;
    uncounted.unread.reset();
    Kov archived = starter;
    archived.archivedAt = start;
    Kov plain = starter;
    plain.isStarter = false;

    QTest::newRow("before the first load") << QList<Kov>{starter} << false << QString();
    QTest::newRow("the only Kov, unread") << QList<Kov>{starter} << true << u"s"_s;
    QTest::newRow("read") << QList<Kov>{read} << true << QString();
    QTest::newRow("without counters") << QList<Kov>{uncounted} << true << QString();
    QTest::newRow("archived") << QList<Kov>{archived} << true << QString();
    QTest::newRow("a second, archived Kov") << QList<Kov>{starter, makeKov(u"b"_s, 0, true)} << true << QString();
    QTest::newRow("not the starter") << QList<Kov>{plain} << true << QString();
}

void TestKovListModel::starterToOpen()
{
    QFETCH(QList<Kov>, kovs);
    QFETCH(bool, loaded);
    QFETCH(QString, expected);

    Harness harness(kovs);
    QSignalSpy offered(harness.model.get(), &KovListModel::starterToOpenIdChanged);
    if (loaded)
        harness.loadAnswering(kovs);
    QCOMPARE(harness.model->starterToOpenId(), expected);
    QCOMPARE(offered.size(), expected.isEmpty() ? 0 : 1);

    QCOMPARE(harness.model->claimStarterToOpen(), expected);
    // Once per model.
    QCOMPARE(harness.model->claimStarterToOpen(), QString());
    QCOMPARE(harness.model->starterToOpenId(), QString());
    QCOMPARE(offered.size(), expected.isEmpty() ? 0 : 2);
}

} // namespace tst_kovlistmodel

KOVS_TEST_GUILESS_MAIN(tst_kovlistmodel::TestKovListModel);
#include "tst_kovlistmodel.moc"
