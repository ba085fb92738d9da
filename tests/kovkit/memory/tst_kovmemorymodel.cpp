// One Kov's memory: order, budget texts, validation, deleting, and saving an edit with its conflicts.

#include "asynctest.h"
#include "fakeskillsmemoryapi.h"
#include "memory/kovmemorymodel.h"
#include "testmain.h"

#include <QTest>

#include <functional>
#include <memory>

namespace kov::tst_kovmemorymodel {

using namespace Qt::StringLiterals;
using kov::test::FakeSkillsMemoryAPI;
using kov::test::runTask;

namespace {

const QDate day(2025, 1, 1);

MemoryRecord record(const QString &id, MemoryScope scope = MemoryScope::kov, int hour = 9, qint64 version = 1,
                    const QString &content = u"Likes tea"_s)
{
    MemoryRecord made;
    made.id = id;
    made.workspaceId = u"wsp_1"_s;
    made.scope = scope;
    made.content = content;
    made.version = version;
    made.createdAt = QDateTime(day, QTime(8, 0), Qt::UTC);
    made.updatedAt = QDateTime(day, QTime(hour, 0), Qt::UTC);
    return made;
}

QStringList ids(const QList<MemoryRecord> &records)
{
    QStringList list;
    for (const MemoryRecord &each : records)
        list.append(each.id);
    return list;
}

struct Fixture
{
    std::shared_ptr<FakeSkillsMemoryAPI> api = std::make_shared<FakeSkillsMemoryAPI>();
    int made = 0;
    std::unique_ptr<KovMemoryModel> model;

    explicit Fixture(QList<MemoryRecord> records = {record(u"m1"_s, MemoryScope::kov, 9, 3)})
    {
        AccountContext context;
        context.makeOperationId = [this] { return u"op_%1"_s.arg(++made); };
        model = std::make_unique<KovMemoryModel>(context, KovMemoryModel::Services{api}, u"kov_1"_s);
        api->answer(u"kovMemory"_s, KovMemory{true, std::move(records), MemoryBudget::standard});
        api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        runTask(model->awaitLoad());
        api->clearCalls();
    }
};

const APIError notFound = APIError::server(APIErrorCode::notFound, u"gone"_s, {}, {}, 404, {});

// A request the memory panel makes of the model, on the record it shows.
using Request = std::function<QCoro::Task<>(KovMemoryModel &, const MemoryRecord &)>;

QCoro::Task<> edit(KovMemoryModel &model, MemoryRecord record)
{
    co_await model.awaitUpdate(std::move(record), u"Likes green tea"_s);
}

QCoro::Task<> erase(KovMemoryModel &model, MemoryRecord record)
{
    co_await model.awaitRemove(std::move(record));
}

QCoro::Task<> switchOff(KovMemoryModel &model, MemoryRecord)
{
    co_await model.awaitSetEnabled(false);
}

} // namespace

class TestKovMemoryModel : public QObject
{
    Q_OBJECT

private slots:
    void displayOrder_data()
    {
        QTest::addColumn<QList<MemoryRecord>>("records");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("kov first, newest first, then by id")
            << QList<MemoryRecord>{record(u"k1"_s, MemoryScope::kov, 9), record(u"k2"_s, MemoryScope::kov, 11),
                                   record(u"k0"_s, MemoryScope::kov, 11), record(u"w"_s, MemoryScope::workspace, 12)}
            << QStringList{u"k0"_s, u"k2"_s, u"k1"_s, u"w"_s};
        QTest::newRow("an unknown scope after the workspace's, whatever its time")
            << QList<MemoryRecord>{record(u"u"_s, MemoryScope::unknown, 13), record(u"w"_s, MemoryScope::workspace, 8),
                                   record(u"k"_s, MemoryScope::kov, 7)}
            << QStringList{u"k"_s, u"w"_s, u"u"_s};
    }
    void displayOrder()
    {
        QFETCH(QList<MemoryRecord>, records);
        QFETCH(QStringList, order);
        QCOMPARE(ids(KovMemoryModel::sorted(records)), order);
    }

    void budgetTexts()
    {
        KovMemoryModel fresh({}, {std::make_shared<FakeSkillsMemoryAPI>()}, u"kov_1"_s);
        QCOMPARE(fresh.usageText(), u"0 of 50 records"_s);
        QCOMPARE(fresh.injectedCharsText(),
                 u"Up to 8000 characters of memory are sent with each reply. Records beyond that are left out, and "
                 u"the context inspector lists them."_s);
        QVERIFY(fresh.enabled());
        Fixture three({record(u"a"_s), record(u"b"_s), record(u"c"_s)});
        QCOMPARE(three.model->usageText(), u"3 of 50 records"_s);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("spaces only") << u"   \n"_s << u"Write what the Kov should remember, or delete the record."_s;
        QTest::newRow("the limit, with line breaks around") << u"\n"_s + QString(2000, u'x') + u"\n"_s << QString();
        QTest::newRow("one over") << QString(2001, u'x') << u"A record can hold 2000 characters at most."_s;
        QString emoji;
        for (int i = 0; i < 2000; ++i)
            emoji += u"\U0001F469\u200D\U0001F4BB"_s;
        QTest::newRow("an emoji of several code points counts once") << emoji << QString();
    }
    void validation()
    {
        QFETCH(QString, content);
        QFETCH(QString, problem);
        KovMemoryModel model({}, {std::make_shared<FakeSkillsMemoryAPI>()}, u"kov_1"_s);
        QCOMPARE(model.validate(content).value_or(QString()), problem);
    }

    void saveOutcomes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("conflictOpen");
        QTest::addColumn<bool>("deletedOnServer");
        QTest::newRow("saved") << u"ok"_s << true << QString() << false << false;
        QTest::newRow("changed elsewhere")
            << u"conflict"_s << false << u"Another device changed this record. Compare both versions and choose."_s
            << true << false;
        QTest::newRow("deleted elsewhere")
            << u"notFound"_s << false << u"This record was deleted on another device. Your edit is kept below."_s
            << true << true;
        QTest::newRow("offline: the text stays with the sheet")
            << u"network"_s << false << APIError::network({}).userMessage() << false << false;
    }
    void saveOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QFETCH(bool, conflictOpen);
        QFETCH(bool, deletedOnServer);
        Fixture fixture;
        if (answer == u"ok")
            fixture.api->answer(u"updateMemory"_s, record(u"m1"_s, MemoryScope::kov, 10, 4, u"Likes green tea"_s));
        else if (answer == u"conflict")
            fixture.api->fail(u"updateMemory"_s,
                              MemoryConflictError{record(u"m1"_s, MemoryScope::kov, 10, 4, u"Likes coffee"_s)});
        else if (answer == u"notFound")
            fixture.api->fail(u"updateMemory"_s, notFound);
        else
            fixture.api->fail(u"updateMemory"_s, APIError::network(u"down"_s));
        fixture.api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        const bool saved =
            runTask(fixture.model->awaitUpdate(fixture.model->records().first(), u"  Likes green tea \n"_s));
        QCOMPARE(saved, result);
        const auto call = fixture.api->callsOf(u"updateMemory"_s).first();
        QCOMPARE(call.arguments.value(u"content"_s).toString(), u"Likes green tea"_s);
        QCOMPARE(call.arguments.value(u"expectedVersion"_s).toInt(), 3);
        QCOMPARE(fixture.model->errorMessage().value_or(QString()), message);
        QCOMPARE(fixture.model->hasEditConflict(), conflictOpen);
        if (conflictOpen) {
            QCOMPARE(fixture.model->editConflict()->mineContent, u"Likes green tea"_s);
            QCOMPARE(fixture.model->editConflict()->isDeletedOnServer(), deletedOnServer);
        }
        QVERIFY(fixture.model->savingIds().isEmpty());
    }

    void keepMineSendsOverTheNewerCopy()
    {
        Fixture fixture;
        fixture.api->fail(u"updateMemory"_s,
                          MemoryConflictError{record(u"m1"_s, MemoryScope::kov, 10, 4, u"Likes coffee"_s)});
        QVERIFY(!runTask(fixture.model->awaitUpdate(fixture.model->records().first(), u"Likes green tea"_s)));
        QCOMPARE(fixture.model->records().first().version, 4);
        // A merged text of spaces keeps the conflict open.
        QVERIFY(!runTask(fixture.model->awaitResolveConflict(KovMemoryModel::Resolution::merged(u"  "_s))));
        QVERIFY(fixture.model->hasEditConflict());
        fixture.api->answer(u"updateMemory"_s, record(u"m1"_s, MemoryScope::kov, 11, 5, u"Likes green tea"_s));
        fixture.api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{});
        QVERIFY(runTask(fixture.model->awaitResolveConflict(KovMemoryModel::Resolution::keepMine())));
        QCOMPARE(fixture.api->callsOf(u"updateMemory"_s).last().arguments.value(u"expectedVersion"_s).toInt(), 4);
        QVERIFY(!fixture.model->hasEditConflict());
        QCOMPARE(fixture.model->errorMessage(), std::nullopt);
    }

    void saveRefusedWhileTheRecordIsBeingDeletedSaysWhy()
    {
        Fixture fixture;
        fixture.api->hold(u"deleteMemory"_s);
        fixture.api->fail(u"deleteMemory"_s, APIError::network(u"down"_s));
        const MemoryRecord edited = fixture.model->records().first();
        QCoro::Task<bool> deleting = fixture.model->awaitRemove(edited);
        QVERIFY(!runTask(fixture.model->awaitUpdate(edited, u"Likes green tea"_s)));
        QCOMPARE(fixture.api->callCount(u"updateMemory"_s), 0);
        QCOMPARE(fixture.model->errorMessage(),
                 std::optional(u"This record is being deleted, so your edit was not saved."_s));
        fixture.api->release(u"deleteMemory"_s);
        QVERIFY(!runTask(std::move(deleting)));
        QVERIFY(fixture.model->savingIds().isEmpty());
    }

    // One request at a time per record, and for the switch: a second press while the first is on its way
    // sends nothing.
    void oneRequestAtATime_data()
    {
        QTest::addColumn<Request>("first");
        QTest::addColumn<QString>("firstSends");
        QTest::addColumn<Request>("second");
        QTest::addColumn<QString>("secondWouldSend");

        QTest::newRow("an edit twice") << Request(edit) << u"updateMemory"_s << Request(edit) << u"updateMemory"_s;
        QTest::newRow("a delete while the edit is sent")
            << Request(edit) << u"updateMemory"_s << Request(erase) << u"deleteMemory"_s;
        QTest::newRow("a delete twice") << Request(erase) << u"deleteMemory"_s << Request(erase) << u"deleteMemory"_s;
        QTest::newRow("the switch twice")
            << Request(switchOff) << u"setMemoryEnabled"_s << Request(switchOff) << u"setMemoryEnabled"_s;
    }
    void oneRequestAtATime()
    {
        QFETCH(Request, first);
        QFETCH(QString, firstSends);
        QFETCH(Request, second);
        QFETCH(QString, secondWouldSend);

        Fixture fixture;
        fixture.api->hold(firstSends);
        for (const QString &operation : {firstSends, secondWouldSend})
            for (int i = 0; i < 2; ++i)
                fixture.api->fail(operation, APIError::network(u"down"_s));
        const MemoryRecord shown = fixture.model->records().first();
        QCoro::Task<> sending = first(*fixture.model, shown);
        QCoro::Task<> again = second(*fixture.model, shown);
        QCOMPARE(fixture.api->callCount(firstSends), 1);
        QCOMPARE(fixture.api->callCount(secondWouldSend), firstSends == secondWouldSend ? 1 : 0);
        fixture.api->release(firstSends);
        runTask(std::move(sending));
        runTask(std::move(again));
        QVERIFY(fixture.model->savingIds().isEmpty());
        QVERIFY(!fixture.model->isTogglingEnabled());
    }

    void saveAsNewRecordKeepsOneOperationId_data()
    {
        QTest::addColumn<MemoryScope>("scope");
        QTest::addColumn<QString>("note");
        QTest::newRow("a record of this Kov") << MemoryScope::kov << QString();
        QTest::newRow("a record shared with the workspace")
            << MemoryScope::workspace
            << u"This record was shared with the workspace. Saving it again keeps it for this Kov only."_s;
    }
    void saveAsNewRecordKeepsOneOperationId()
    {
        QFETCH(MemoryScope, scope);
        QFETCH(QString, note);
        Fixture fixture({record(u"m1"_s, scope, 9, 3)});
        fixture.api->fail(u"updateMemory"_s, notFound);
        QVERIFY(!runTask(fixture.model->awaitUpdate(fixture.model->records().first(), u"Likes green tea"_s)));
        QVERIFY(fixture.model->records().isEmpty());
        QCOMPARE(fixture.model->recreateNote(), note);

        // A second press while the first runs sends nothing.
        fixture.api->hold(u"createMemory"_s);
        fixture.api->fail(u"createMemory"_s, APIError::network(u"down"_s));
        QCoro::Task<bool> first = fixture.model->awaitResolveConflict(KovMemoryModel::Resolution::keepMine());
        QVERIFY(!runTask(fixture.model->awaitResolveConflict(KovMemoryModel::Resolution::keepMine())));
        QCOMPARE(fixture.api->callCount(u"createMemory"_s), 1);
        fixture.api->release(u"createMemory"_s);
        QVERIFY(!runTask(std::move(first)));
        QVERIFY(fixture.model->hasEditConflict());
        QCOMPARE(fixture.model->errorMessage(), std::optional(APIError::network({}).userMessage()));

        // The retry of the same text is the same operation.
        fixture.api->answer(u"createMemory"_s, record(u"m2"_s, MemoryScope::kov, 12, 1, u"Likes green tea"_s));
        QVERIFY(runTask(fixture.model->awaitResolveConflict(KovMemoryModel::Resolution::keepMine())));
        const auto calls = fixture.api->callsOf(u"createMemory"_s);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).arguments.value(u"operationId"_s), calls.at(1).arguments.value(u"operationId"_s));
        QCOMPARE(calls.at(1).arguments.value(u"scope"_s).toString(), u"kov"_s);
        QCOMPARE(ids(fixture.model->records()), QStringList{u"m2"_s});
        QVERIFY(!fixture.model->hasEditConflict());
    }

    void conflictItemsNameMissingRecords()
    {
        Fixture fixture({record(u"a"_s)});
        fixture.api->answer(u"kovMemory"_s, KovMemory{true, {record(u"a"_s)}, MemoryBudget::standard});
        fixture.api->answer(u"memoryConflicts"_s, QList<MemoryConflict>{{{u"a"_s, u"x"_s}, u"They disagree"_s}});
        runTask(fixture.model->awaitLoad());
        const auto items = fixture.model->conflictItems();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().id, u"0-a,x"_s);
        QCOMPARE(ids(items.first().records), QStringList{u"a"_s});
        QCOMPARE(items.first().missingIds, QList<QString>{u"x"_s});
    }
};

} // namespace kov::tst_kovmemorymodel

KOVS_TEST_GUILESS_MAIN(kov::tst_kovmemorymodel::TestKovMemoryModel);
#include "tst_kovmemorymodel.moc"
