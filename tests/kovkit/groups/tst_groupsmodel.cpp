#include "asynctest.h"
#include "fakegroupsapi.h"
#include "groups/groupsmodel.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_groupsmodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::runTask;

using Seq = std::optional<qint64>;
using Unread = std::optional<KovUnread>;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
// The model's clock in these tests.
const QDateTime clockNow(QDate(2025, 1, 2), QTime(9, 30), Qt::UTC);

KovGroup group(const QString &id, int minute, Unread unread = std::nullopt, bool archived = false)
{
    KovGroup g;
    g.id = id;
    g.workspaceId = u"wsp_1"_s;
    g.name = u"Group "_s + id;
    g.leadKovId = u"kov_1"_s;
    g.memberKovIds = {u"kov_1"_s, u"kov_2"_s};
    g.conversationId = u"gcv_"_s + id;
    g.unread = unread;
    if (archived)
        g.archivedAt = start.addSecs(minute * 60);
    g.createdAt = start;
    g.updatedAt = start.addSecs(minute * 60);
    return g;
}

KovUnread unread(qint64 count, Seq lastRead = std::nullopt, Seq lastMessage = std::nullopt)
{
    return KovUnread(count, lastRead, lastMessage);
}

QStringList ids(const QList<KovGroup> &groups)
{
    QStringList out;
    for (const KovGroup &g : groups)
        out.append(g.id);
    return out;
}

APIError serverError(APIErrorCode code)
{
    return APIError::server(code, u"Request failed."_s, std::nullopt, std::nullopt, 400, std::nullopt);
}

// A model over a fake groups service, with every hook recorded.
struct Fixture
{
    Fixture()
    {
        AccountContext context = AccountContext::watchedBy(session);
        context.queries.isViewing = [this](const QString &id) { return isViewing && isViewing(id); };
        context.now = [] { return clockNow; };
        model = std::make_unique<GroupsModel>(std::move(context), GroupsModel::Services{api});
        model->onApplied = [this](const KovGroup &g) { applied.append(g); };
        model->onRemoved = [this](const KovGroup &g) {
            removed.append(g);
            listedAtRemoval.append(ids(model->groups()));
        };
    }

    void seed(const QList<KovGroup> &groups)
    {
        for (const KovGroup &g : groups)
            model->apply(g);
        applied.clear();
    }

    std::shared_ptr<test::FakeGroupsAPI> api = std::make_shared<test::FakeGroupsAPI>();
    int sessionEnded = 0;
    std::shared_ptr<SessionWatch> session = std::make_shared<SessionWatch>([this] { ++sessionEnded; });
    // What the model asks about the conversation on screen; none is when not set.
    std::function<bool(const QString &id)> isViewing;
    std::unique_ptr<GroupsModel> model;
    QList<KovGroup> applied;
    QList<KovGroup> removed;
    QList<QStringList> listedAtRemoval;
};

} // namespace

class TestGroupsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void applyGroup_data();
    void applyGroup();
    void unreadEvent_data();
    void unreadEvent();
    void readState_data();
    void readState();
    void unreadTotal();
    void loadReplacesTheList();
    void loadFailure_data();
    void loadFailure();
    void mutations_data();
    void mutations();
    void oneOperationPerGroup();
    void stopCancelsOperations();
    void loadingFlags();
    void activeAndArchived();
    void draft_data();
    void draft();
    void discardKeepsACreatedGroup();
    void cleanup() { test::drainEventLoop(); }
};

// ----------------------------------------------------------------------------------------------------
// Live group copies

void TestGroupsModel::applyGroup_data()
{
    QTest::addColumn<QList<KovGroup>>("stored");
    QTest::addColumn<KovGroup>("incoming");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<Unread>("unreadAfter"); // of the incoming group's id
    QTest::addColumn<bool>("taken");

    const QList<KovGroup> ab{group(u"a"_s, 10), group(u"b"_s, 5)};
    QTest::newRow("a new group takes its place by time")
        << ab << group(u"c"_s, 7) << QStringList{u"a"_s, u"c"_s, u"b"_s} << Unread() << true;
    QTest::newRow("equal times list by ascending id")
        << QList<KovGroup>{group(u"b"_s, 5)} << group(u"a"_s, 5) << QStringList{u"a"_s, u"b"_s} << Unread() << true;
    QTest::newRow("a later copy moves to the top")
        << ab << group(u"b"_s, 20) << QStringList{u"b"_s, u"a"_s} << Unread() << true;
    QTest::newRow("an equal time replaces the stored copy")
        << QList<KovGroup>{group(u"a"_s, 10, unread(2))} << group(u"a"_s, 10, unread(5)) << QStringList{u"a"_s}
        << Unread(unread(5)) << true;
    QTest::newRow("an older copy is dropped")
        << QList<KovGroup>{group(u"a"_s, 10, unread(2))} << group(u"a"_s, 9, unread(5)) << QStringList{u"a"_s}
        << Unread(unread(2)) << false;
    QTest::newRow("a copy without counters keeps the stored ones")
        << QList<KovGroup>{group(u"a"_s, 10, unread(3, 1, 4))} << group(u"a"_s, 11) << QStringList{u"a"_s}
        << Unread(unread(3, 1, 4)) << true;
    QTest::newRow("a copy without counters where none are stored has none")
        << QList<KovGroup>{group(u"a"_s, 10)} << group(u"a"_s, 11) << QStringList{u"a"_s} << Unread() << true;
}

void TestGroupsModel::applyGroup()
{
    QFETCH(QList<KovGroup>, stored);
    QFETCH(KovGroup, incoming);
    QFETCH(QStringList, order);
    QFETCH(Unread, unreadAfter);
    QFETCH(bool, taken);

    Fixture fixture;
    fixture.seed(stored);
    fixture.model->apply(incoming);

    QCOMPARE(ids(fixture.model->groups()), order);
    const std::optional<KovGroup> now = fixture.model->group(incoming.id);
    QVERIFY(now);
    QCOMPARE(now->unread, unreadAfter);
    QCOMPARE(now->updatedAt == incoming.updatedAt, taken);
    // The hook sees the copy as stored, counters carried over.
    QCOMPARE(fixture.applied, taken ? QList<KovGroup>{*now} : QList<KovGroup>{});
}

// ----------------------------------------------------------------------------------------------------
// Unread counters

void TestGroupsModel::unreadEvent_data()
{
    QTest::addColumn<Unread>("held");
    QTest::addColumn<bool>("viewing");
    QTest::addColumn<QString>("kovId");
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<Seq>("count");
    QTest::addColumn<Seq>("lastMessage");
    QTest::addColumn<Unread>("expected");

    const QString g1 = u"g1"_s;
    const QString conversation = u"gcv_g1"_s;
    const Unread held = unread(2, 5, 7);
    QTest::newRow("the event's count") << held << false << g1 << conversation << Seq(4) << Seq(8)
                                       << Unread(unread(4, 5, 8));
    QTest::newRow("the conversation on screen reads as read")
        << held << true << g1 << conversation << Seq(4) << Seq(8) << Unread(unread(0, 5, 8));
    QTest::newRow("a negative count is 0")
        << held << false << g1 << conversation << Seq(-3) << Seq(8) << Unread(unread(0, 5, 8));
    QTest::newRow("a stale event changes nothing") << held << false << g1 << conversation << Seq(9) << Seq(6) << held;
    QTest::newRow("a message read already only moves the last message")
        << Unread(unread(1, 9, 7)) << false << g1 << conversation << Seq(5) << Seq(8) << Unread(unread(1, 9, 8));
    QTest::newRow("read already, no last message held")
        << Unread(unread(1, 9)) << false << g1 << conversation << Seq() << Seq(8) << Unread(unread(1, 9, 8));
    QTest::newRow("a repeated event without a count keeps the count")
        << Unread(unread(3, 5, 7)) << false << g1 << conversation << Seq() << Seq(7) << Unread(unread(3, 5, 7));
    QTest::newRow("an event with neither count nor sequence adds one")
        << Unread(unread(3, 5, 7)) << false << g1 << conversation << Seq() << Seq() << Unread(unread(4, 5, 7));
    QTest::newRow("a group without counters starts from 0")
        << Unread() << false << g1 << conversation << Seq() << Seq(4) << Unread(unread(1, std::nullopt, 4));
    QTest::newRow("an empty conversation id matches the group's id")
        << Unread(unread(0)) << false << g1 << QString() << Seq(2) << Seq() << Unread(unread(2));
    QTest::newRow("an unknown conversation falls back on the group's id")
        << Unread(unread(0)) << false << g1 << u"cv_other"_s << Seq(2) << Seq() << Unread(unread(2));
    QTest::newRow("another Kov's conversation changes no group")
        << held << false << u"kov_9"_s << u"cv_9"_s << Seq(2) << Seq(9) << held;
}

void TestGroupsModel::unreadEvent()
{
    QFETCH(Unread, held);
    QFETCH(bool, viewing);
    QFETCH(QString, kovId);
    QFETCH(QString, conversationId);
    QFETCH(Seq, count);
    QFETCH(Seq, lastMessage);
    QFETCH(Unread, expected);

    Fixture fixture;
    // g2 lists first, so that an event meant for g1 that reaches the first group shows.
    fixture.seed({group(u"g1"_s, 5, held), group(u"g2"_s, 10, held)});
    QStringList asked;
    fixture.isViewing = [&](const QString &id) {
        asked.append(id);
        return viewing;
    };
    const QList<KovGroup> before = fixture.model->groups();

    fixture.model->apply(KovUnreadEvent{kovId, conversationId, count, lastMessage});

    QCOMPARE(fixture.model->group(u"g1"_s)->unread, expected);
    QCOMPARE(ids(fixture.model->groups()), ids(before));
    QCOMPARE(*fixture.model->group(u"g2"_s), before.at(0));
    // The group's own conversation is what is asked about, whatever the event names.
    for (const QString &id : std::as_const(asked))
        QCOMPARE(id, u"gcv_g1"_s);
    QVERIFY(fixture.applied.isEmpty());
}

void TestGroupsModel::readState_data()
{
    QTest::addColumn<Unread>("held");
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<Seq>("lastRead");
    QTest::addColumn<Seq>("lastMessage");
    QTest::addColumn<Seq>("count");
    QTest::addColumn<Unread>("expected");

    const QString conversation = u"gcv_g1"_s;
    const Unread held = unread(4, 5, 9);
    QTest::newRow("the read state's count")
        << held << conversation << Seq(7) << Seq(9) << Seq(2) << Unread(unread(2, 7, 9));
    QTest::newRow("a negative count is 0")
        << held << conversation << Seq(7) << Seq(9) << Seq(-1) << Unread(unread(0, 7, 9));
    QTest::newRow("read to its last message")
        << held << conversation << Seq(9) << Seq(9) << Seq() << Unread(unread(0, 9, 9));
    QTest::newRow("read to the last message held")
        << held << conversation << Seq(9) << Seq() << Seq() << Unread(unread(0, 9, 9));
    QTest::newRow("read short of the end keeps the count")
        << held << conversation << Seq(7) << Seq() << Seq() << Unread(unread(4, 7, 9));
    QTest::newRow("no last message anywhere keeps the count")
        << Unread(unread(4)) << conversation << Seq(3) << Seq() << Seq() << Unread(unread(4, 3));
    QTest::newRow("neither count nor read position keeps the count")
        << held << conversation << Seq() << Seq(10) << Seq() << Unread(unread(4, 5, 10));
    QTest::newRow("an older read position is ignored") << held << conversation << Seq(4) << Seq(9) << Seq(0) << held;
    QTest::newRow("an older last message is ignored") << held << conversation << Seq(6) << Seq(8) << Seq(0) << held;
    QTest::newRow("matched by conversation only") << held << u"g1"_s << Seq(9) << Seq(9) << Seq(0) << held;
}

void TestGroupsModel::readState()
{
    QFETCH(Unread, held);
    QFETCH(QString, conversationId);
    QFETCH(Seq, lastRead);
    QFETCH(Seq, lastMessage);
    QFETCH(Seq, count);
    QFETCH(Unread, expected);

    Fixture fixture;
    fixture.seed({group(u"g1"_s, 10, held)});
    fixture.model->apply(ReadState{conversationId, lastRead, lastMessage, count});
    QCOMPARE(fixture.model->group(u"g1"_s)->unread, expected);
}

void TestGroupsModel::unreadTotal()
{
    Fixture fixture;
    QSignalSpy changed(fixture.model.get(), &GroupsModel::unreadTotalChanged);
    fixture.seed({group(u"a"_s, 1, unread(2)), group(u"b"_s, 2, unread(5), true), group(u"c"_s, 3),
                  group(u"d"_s, 4, unread(3))});
    QCOMPARE(fixture.model->unreadTotal(), 5);

    changed.clear();
    fixture.model->apply(group(u"a"_s, 5, std::nullopt, true));
    QCOMPARE(fixture.model->unreadTotal(), 3);
    QCOMPARE(changed.count(), 1);

    // A change that leaves the total as it was tells nobody.
    fixture.model->apply(group(u"c"_s, 6));
    QCOMPARE(changed.count(), 1);
}

// ----------------------------------------------------------------------------------------------------
// Loading

void TestGroupsModel::loadReplacesTheList()
{
    Fixture fixture;
    fixture.seed({group(u"a"_s, 10), group(u"b"_s, 5)});
    fixture.api->fail(u"groups"_s, serverError(APIErrorCode::internal));
    runTask(fixture.model->awaitLoad());
    QVERIFY(!fixture.model->errorMessage().isEmpty());

    const QList<KovGroup> fetched{group(u"c"_s, 1), group(u"a"_s, 12, std::nullopt, true)};
    fixture.api->answer(u"groups"_s, fetched);
    runTask(fixture.model->awaitLoad());

    QCOMPARE(fixture.api->callsOf(u"groups"_s).last().arguments.value(u"includeArchived"_s).toBool(), true);
    QCOMPARE(ids(fixture.model->groups()), (QStringList{u"a"_s, u"c"_s}));
    // The group that left is reported while it is still listed; every fetched group in the service's order.
    QCOMPARE(ids(fixture.removed), QStringList{u"b"_s});
    QCOMPARE(fixture.listedAtRemoval, (QList<QStringList>{{u"a"_s, u"b"_s}}));
    QCOMPARE(fixture.applied, fetched);
    QCOMPARE(fixture.model->errorMessage(), QString());
    QVERIFY(!fixture.model->isOffline());
}

void TestGroupsModel::loadFailure_data()
{
    QTest::addColumn<APIError>("error");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("sessionEnded");

    QTest::newRow("network: offline, no sentence") << APIError::network(u"down"_s) << true << QString() << 0;
    QTest::newRow("expired session: reported, no sentence")
        << serverError(APIErrorCode::unauthorized) << false << QString() << 1;
    QTest::newRow("server error: its sentence")
        << serverError(APIErrorCode::forbidden) << false << u"This item is not available."_s << 0;
    QTest::newRow("undecodable answer: its sentence")
        << APIError::decoding(u"bad"_s) << false << u"The server sent an unexpected response. Try again later."_s << 0;
    QTest::newRow("refused insecure address: its sentence, not offline")
        << APIError::insecureTransport() << false << APIError::insecureTransport().userMessage() << 0;
}

void TestGroupsModel::loadFailure()
{
    QFETCH(APIError, error);
    QFETCH(bool, offline);
    QFETCH(QString, message);
    QFETCH(int, sessionEnded);

    Fixture fixture;
    fixture.seed({group(u"a"_s, 10)});
    // Offline before, from a network failure, so that a failure which can tell clears it.
    fixture.api->fail(u"groups"_s, APIError::network(u"down"_s));
    runTask(fixture.model->awaitLoad());
    QVERIFY(fixture.model->isOffline());

    fixture.api->fail(u"groups"_s, error);
    runTask(fixture.model->awaitLoad());
    test::drainEventLoop();

    QCOMPARE(fixture.model->isOffline(), offline);
    QCOMPARE(fixture.model->errorMessage(), message);
    QCOMPARE(fixture.sessionEnded, sessionEnded);
    QCOMPARE(ids(fixture.model->groups()), QStringList{u"a"_s});
    QVERIFY(fixture.removed.isEmpty());
    QVERIFY(fixture.applied.isEmpty());
}

// ----------------------------------------------------------------------------------------------------
// Stop, archive, delete

namespace {

enum class Step { succeed, notFound, conflict, internal, network, skip };

struct Script
{
    Step first = Step::succeed;
    Step second = Step::skip; // the fetch that follows an archive
};

void script(test::FakeGroupsAPI &api, const QString &operation, Step step, const KovGroup &answer)
{
    switch (step) {
    case Step::succeed:
        if (operation == u"deleteGroup")
            api.succeed(operation);
        else
            api.answer(operation, answer);
        break;
    case Step::notFound: api.fail(operation, serverError(APIErrorCode::notFound)); break;
    case Step::conflict:
        api.fail(operation, APIError::server(APIErrorCode::conflict, u"The group is busy."_s, std::nullopt,
                                             std::nullopt, 409, std::nullopt));
        break;
    case Step::internal: api.fail(operation, serverError(APIErrorCode::internal)); break;
    case Step::network: api.fail(operation, APIError::network(u"down"_s)); break;
    case Step::skip: break;
    }
}

QStringList callLog(const test::FakeGroupsAPI &api)
{
    QStringList out;
    for (const auto &call : api.calls()) {
        QString entry = call.operation;
        if (call.arguments.contains(u"permanent"_s))
            entry += call.arguments.value(u"permanent"_s).toBool() ? u"(permanent)"_s : u"(archive)"_s;
        out.append(entry);
    }
    return out;
}

} // namespace

void TestGroupsModel::mutations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("result");
    // Of the group afterwards: "listed", "archived" (the service's copy), "archived here" (stored archived now,
    // the service's copy not known yet), "stopped", "restored" or "gone".
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("offline");

    const auto row = [](const char *name, const QString &operation, Step first, Step second, bool result,
                        const QString &state, const QStringList &calls, const QString &message = {},
                        bool offline = false) {
        QTest::newRow(name) << operation << int(first) << int(second) << result << state << calls << message << offline;
    };
    row("stop", u"stop"_s, Step::succeed, Step::skip, true, u"stopped"_s, {u"stopGroup"_s});
    row("archive: archived, then fetched", u"archive"_s, Step::succeed, Step::succeed, true, u"archived"_s,
        {u"deleteGroup(archive)"_s, u"group"_s});
    row("delete", u"remove"_s, Step::succeed, Step::skip, true, u"gone"_s, {u"deleteGroup(permanent)"_s});
    row("stop of a group the service no longer knows", u"stop"_s, Step::notFound, Step::skip, true, u"gone"_s,
        {u"stopGroup"_s});
    row("archive of a group the service no longer knows", u"archive"_s, Step::notFound, Step::skip, true, u"gone"_s,
        {u"deleteGroup(archive)"_s});
    row("delete of a group the service no longer knows", u"remove"_s, Step::notFound, Step::skip, true, u"gone"_s,
        {u"deleteGroup(permanent)"_s});
    // The archive took effect: the group shows archived, and only its latest state is said to be missing.
    row("archive whose fetch fails", u"archive"_s, Step::succeed, Step::internal, true, u"archived here"_s,
        {u"deleteGroup(archive)"_s, u"group"_s}, u"The group is archived, but its latest state could not be loaded."_s);
    row("archive whose fetch finds no network", u"archive"_s, Step::succeed, Step::network, true, u"archived here"_s,
        {u"deleteGroup(archive)"_s, u"group"_s}, u"The group is archived, but its latest state could not be loaded."_s,
        true);
    row("refused archive", u"archive"_s, Step::internal, Step::skip, false, u"listed"_s, {u"deleteGroup(archive)"_s},
        serverError(APIErrorCode::internal).userMessage());
    row("restore", u"restore"_s, Step::succeed, Step::skip, true, u"restored"_s, {u"restoreGroup"_s});
    row("restore of a group the service no longer knows", u"restore"_s, Step::notFound, Step::skip, true, u"gone"_s,
        {u"restoreGroup"_s});
    row("refused restore", u"restore"_s, Step::internal, Step::skip, false, u"listed"_s, {u"restoreGroup"_s},
        serverError(APIErrorCode::internal).userMessage());
    row("refused stop", u"stop"_s, Step::conflict, Step::skip, false, u"listed"_s, {u"stopGroup"_s},
        u"The group is busy."_s);
    row("delete while offline", u"remove"_s, Step::network, Step::skip, false, u"listed"_s,
        {u"deleteGroup(permanent)"_s}, QString(), true);
}

void TestGroupsModel::mutations()
{
    QFETCH(QString, operation);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, result);
    QFETCH(QString, state);
    QFETCH(QStringList, calls);
    QFETCH(QString, message);
    QFETCH(bool, offline);

    Fixture fixture;
    const KovGroup held = group(u"g1"_s, 10, unread(2));
    fixture.seed({held, group(u"g2"_s, 5)});

    KovGroup stopped = held;
    stopped.status = GroupStatus::idle;
    stopped.round.reset();
    stopped.unread.reset();
    stopped.updatedAt = held.updatedAt.addSecs(60);
    const KovGroup archived = group(u"g1"_s, 12, std::nullopt, true);

    KovGroup restored = held;
    restored.unread.reset();
    restored.updatedAt = held.updatedAt.addSecs(120);

    const QString firstOperation = operation == u"stop"      ? u"stopGroup"_s
                                   : operation == u"restore" ? u"restoreGroup"_s
                                                             : u"deleteGroup"_s;
    script(*fixture.api, firstOperation, Step(first), operation == u"restore" ? restored : stopped);
    script(*fixture.api, u"group"_s, Step(second), archived);

    QCoro::Task<bool> task = operation == u"stop"      ? fixture.model->awaitStop(held)
                             : operation == u"archive" ? fixture.model->awaitArchive(held)
                             : operation == u"restore" ? fixture.model->awaitRestore(held)
                                                       : fixture.model->awaitRemove(held);
    QCOMPARE(runTask(std::move(task)), result);

    QCOMPARE(callLog(*fixture.api), calls);
    const std::optional<KovGroup> now = fixture.model->group(u"g1"_s);
    if (state == u"gone") {
        QVERIFY(!now);
        QCOMPARE(fixture.removed, QList<KovGroup>{held});
    } else {
        QVERIFY(now);
        QVERIFY(fixture.removed.isEmpty());
        QCOMPARE(now->isArchived(), state.startsWith(u"archived"));
        if (state == u"listed" || state == u"archived here")
            QCOMPARE(now->updatedAt, held.updatedAt);
        if (state == u"archived here") {
            QCOMPARE(now->archivedAt, std::optional(clockNow));
            QCOMPARE(ids(fixture.model->archivedGroups()), QStringList{u"g1"_s});
        }
        if (state == u"archived")
            QCOMPARE(now->archivedAt, archived.archivedAt);
        if (state == u"restored")
            QCOMPARE(now->updatedAt, restored.updatedAt);
        if (state == u"stopped")
            QCOMPARE(now->updatedAt, stopped.updatedAt);
        // Counters stay with the group whatever copy the service gave back.
        QCOMPARE(now->unread, Unread(unread(2)));
    }
    QCOMPARE(fixture.model->errorMessage(), message);
    QCOMPARE(fixture.model->isOffline(), offline);
    QVERIFY(fixture.model->group(u"g2"_s));
    QVERIFY(!fixture.model->isBusy(u"g1"_s));
}

void TestGroupsModel::oneOperationPerGroup()
{
    Fixture fixture;
    const KovGroup g1 = group(u"g1"_s, 10);
    const KovGroup g2 = group(u"g2"_s, 5);
    fixture.seed({g1, g2});
    fixture.api->hold(u"deleteGroup"_s);
    fixture.api->succeed(u"deleteGroup"_s);
    fixture.api->answer(u"group"_s, group(u"g1"_s, 11, std::nullopt, true));
    fixture.api->answer(u"stopGroup"_s, group(u"g2"_s, 6));

    QCoro::Task<bool> archiving = fixture.model->awaitArchive(g1);
    QCOMPARE(fixture.api->callCount(u"deleteGroup"_s), 1);

    // While it runs, nothing else starts for that group; another group is free.
    QCOMPARE(runTask(fixture.model->awaitArchive(g1)), false);
    QCOMPARE(runTask(fixture.model->awaitRemove(g1)), false);
    QCOMPARE(runTask(fixture.model->awaitStop(g1)), false);
    QCOMPARE(fixture.api->callCount(u"deleteGroup"_s), 1);
    QCOMPARE(fixture.api->callCount(u"stopGroup"_s), 0);
    QCOMPARE(runTask(fixture.model->awaitStop(g2)), true);

    fixture.api->release(u"deleteGroup"_s);
    QCOMPARE(runTask(std::move(archiving)), true);
    QVERIFY(fixture.model->group(u"g1"_s)->isArchived());

    // Once it ended the group is free again.
    fixture.api->succeed(u"deleteGroup"_s);
    QCOMPARE(runTask(fixture.model->awaitRemove(g1)), true);
    QCOMPARE(fixture.api->callCount(u"deleteGroup"_s), 2);
}

void TestGroupsModel::stopCancelsOperations()
{
    Fixture fixture;
    const KovGroup g1 = group(u"g1"_s, 10);
    fixture.seed({g1});
    fixture.api->hold(u"stopGroup"_s);
    fixture.api->answer(u"stopGroup"_s, group(u"g1"_s, 20));

    QCoro::Task<bool> stopping = fixture.model->awaitStop(g1);
    fixture.model->stop();
    QCOMPARE(runTask(std::move(stopping)), false);
    QCOMPARE(fixture.model->group(u"g1"_s)->updatedAt, g1.updatedAt);
    QVERIFY(fixture.applied.isEmpty());

    // The cancelled operation no longer holds the group.
    fixture.api->release(u"stopGroup"_s);
    fixture.api->answer(u"stopGroup"_s, group(u"g1"_s, 21));
    QCOMPARE(runTask(fixture.model->awaitStop(g1)), true);
    QCOMPARE(fixture.model->group(u"g1"_s)->updatedAt, group(u"g1"_s, 21).updatedAt);
}

void TestGroupsModel::loadingFlags()
{
    Fixture fixture;
    QVERIFY(!fixture.model->hasLoaded());
    fixture.api->hold(u"groups"_s);
    fixture.api->fail(u"groups"_s, APIError::network(u"down"_s));
    QCoro::Task<> loading = fixture.model->awaitLoad();
    QVERIFY(fixture.model->isLoading());
    QVERIFY(!fixture.model->hasLoaded());
    fixture.api->release(u"groups"_s);
    runTask(std::move(loading));
    // A failed load counts as loaded too.
    QVERIFY(!fixture.model->isLoading());
    QVERIFY(fixture.model->hasLoaded());
}

void TestGroupsModel::activeAndArchived()
{
    Fixture fixture;
    KovGroup withKov3 = group(u"c"_s, 3, unread(1));
    withKov3.memberKovIds.append(u"kov_3"_s);
    fixture.seed({group(u"a"_s, 5), group(u"b"_s, 4, std::nullopt, true), withKov3});
    QCOMPARE(ids(fixture.model->activeGroups()), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(ids(fixture.model->archivedGroups()), QStringList{u"b"_s});
    QCOMPARE(ids(fixture.model->groupsContaining(u"kov_3"_s)), QStringList{u"c"_s});
    QCOMPARE(ids(fixture.model->groupsContaining(u"kov_1"_s)), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(fixture.model->activeCount(), 2);
    QCOMPARE(fixture.model->groupByConversation(u"gcv_b"_s)->id, u"b"_s);
}

void TestGroupsModel::draft_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<bool>("made");
    QTest::newRow("19 active groups") << 19 << true;
    QTest::newRow("20 active groups") << 20 << false;
}

void TestGroupsModel::draft()
{
    QFETCH(int, active);
    QFETCH(bool, made);

    Fixture fixture;
    QList<KovGroup> groups;
    for (int i = 0; i < active; ++i)
        groups.append(group(u"g%1"_s.arg(i), i));
    groups.append(group(u"old"_s, 1, std::nullopt, true)); // archived ones do not count
    fixture.seed(groups);
    QCOMPARE(fixture.model->canCreate(), made);

    QSignalSpy changed(fixture.model.get(), &GroupsModel::draftChanged);
    int asked = 0;
    const auto make = [&asked] {
        ++asked;
        return new GroupEditorModel({}, {}, GroupEditorModel::Mode::create());
    };
    GroupEditorModel *editor = fixture.model->startDraft(make);
    QCOMPARE(editor != nullptr, made);
    QCOMPARE(fixture.model->draft(), editor);
    QCOMPARE(asked, made ? 1 : 0);
    if (!made)
        return;
    // Asked again: the same editor.
    QCOMPARE(fixture.model->startDraft(make), editor);
    QCOMPARE(asked, 1);
    QCOMPARE(changed.count(), 1);

    fixture.model->discardDraft();
    QCOMPARE(fixture.model->draft(), nullptr);
    test::drainEventLoop();

    // A committed draft's group joins the list.
    QVERIFY(fixture.model->startDraft(make));
    KovGroup created = group(u"new"_s, 99);
    fixture.model->commitDraft(created);
    QCOMPARE(fixture.model->draft(), nullptr);
    QCOMPARE(fixture.model->groups().first().id, u"new"_s);
}

// A draft whose editor has already created its group is dropped without losing the group.
void TestGroupsModel::discardKeepsACreatedGroup()
{
    Fixture fixture;
    AccountContext context;
    context.queries.kovs = [] {
        QList<Kov> kovs;
        for (const QString &id : {u"kov_1"_s, u"kov_2"_s}) {
            Kov kov;
            kov.id = id;
            kov.name = id;
            kovs.append(kov);
        }
        return kovs;
    };
    GroupEditorModel *editor = fixture.model->startDraft([&] {
        return new GroupEditorModel(context, {fixture.api, u"op-1"_s}, GroupEditorModel::Mode::create());
    });
    QVERIFY(editor);
    editor->setName(u"Pair"_s);
    editor->toggleMember(u"kov_1"_s);
    editor->toggleMember(u"kov_2"_s);
    const KovGroup created = group(u"made"_s, 30);
    fixture.api->answer(u"createGroup"_s, created);
    QCOMPARE(runTask(editor->awaitSave()), std::optional(created));
    QVERIFY(!fixture.model->group(u"made"_s)); // not listed until the draft ends

    fixture.model->discardDraft();
    QCOMPARE(fixture.model->draft(), nullptr);
    QVERIFY(fixture.model->group(u"made"_s));
    QCOMPARE(fixture.applied.size(), 1);
}

} // namespace tst_groupsmodel

KOVS_TEST_GUILESS_MAIN(tst_groupsmodel::TestGroupsModel);
#include "tst_groupsmodel.moc"
