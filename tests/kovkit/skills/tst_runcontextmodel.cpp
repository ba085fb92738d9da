// What one run used: the snapshot and the memory records it names, resolved against the Kov's memory.

#include "skills/runcontextmodel.h"

#include "asynctest.h"
#include "fakeskillsmemoryapi.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace kov::tst_runcontextmodel {

using namespace Qt::StringLiterals;
using kov::test::FakeSkillsMemoryAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

RunContextSnapshot snapshot(QList<QString> injected, QList<QString> omitted)
{
    RunContextSnapshot s;
    s.runId = u"run_1"_s;
    s.kovConfigVersion = 7;
    s.model = u"vendor/model-a"_s;
    s.injectedMemoryIds = std::move(injected);
    s.omittedMemoryIds = std::move(omitted);
    return s;
}

MemoryRecord record(const QString &id, const QString &content, MemoryScope scope, qint64 version)
{
    MemoryRecord r;
    r.id = id;
    r.workspaceId = u"wsp_1"_s;
    r.scope = scope;
    if (scope == MemoryScope::kov)
        r.kovId = u"kov_1"_s;
    r.content = content;
    r.version = version;
    r.createdAt = start;
    r.updatedAt = start;
    return r;
}

// "title | detail" per item.
QStringList texts(const QList<RunContextModel::MemoryItem> &items)
{
    QStringList out;
    for (const auto &item : items)
        out.append(item.title() + u" | "_s + item.detail() + (item.isDeleted() ? u" | deleted"_s : QString()));
    return out;
}

struct Fixture
{
    std::shared_ptr<FakeSkillsMemoryAPI> api = std::make_shared<FakeSkillsMemoryAPI>();
    int unauthorized = 0;
    RunContextModel model{AccountContext::watchedBy(std::make_shared<SessionWatch>([this] { ++unauthorized; })),
                          RunContextModel::Services{api, {}}, u"run_1"_s, u"kov_1"_s};
};

} // namespace

class TestRunContextModel : public QObject
{
    Q_OBJECT

private slots:
    void resolvesTheRecords_data()
    {
        QTest::addColumn<RunContextSnapshot>("snapshot");
        QTest::addColumn<bool>("memoryReadable");
        QTest::addColumn<int>("memoryCalls");
        QTest::addColumn<QStringList>("injected");
        QTest::addColumn<QStringList>("omitted");

        QTest::newRow("no records: no memory request")
            << snapshot({}, {}) << true << 0 << QStringList() << QStringList();
        QTest::newRow("found, shared and deleted")
            << snapshot({u"mem_1"_s, u"mem_2"_s}, {u"mem_gone"_s}) << true << 1
            << QStringList{u"Ships on Thursdays | This Kov only \u00b7 version 3"_s,
                           u"Prefers short answers | All Kovs \u00b7 version 1"_s}
            << QStringList{
                   u"Deleted record | This record was deleted after the run. It cannot be recalled again. | deleted"_s};
        QTest::newRow("memory unreadable") << snapshot({u"mem_1"_s}, {u"mem_2"_s}) << false << 1
                                           << QStringList{u"Record mem_1 | The record could not be loaded."_s}
                                           << QStringList{u"Record mem_2 | The record could not be loaded."_s};
    }
    void resolvesTheRecords()
    {
        QFETCH(RunContextSnapshot, snapshot);
        QFETCH(bool, memoryReadable);
        QFETCH(int, memoryCalls);
        QFETCH(QStringList, injected);
        QFETCH(QStringList, omitted);

        Fixture f;
        f.api->answer(u"runContext"_s, snapshot);
        if (memoryReadable) {
            KovMemory memory;
            memory.records = {record(u"mem_1"_s, u"Ships on Thursdays"_s, MemoryScope::kov, 3),
                              record(u"mem_2"_s, u"Prefers short answers"_s, MemoryScope::workspace, 1),
                              record(u"mem_1"_s, u"A later copy of the same id"_s, MemoryScope::kov, 9)};
            f.api->answer(u"kovMemory"_s, memory);
        } else {
            f.api->fail(u"kovMemory"_s, APIError::network(u"offline"_s));
        }
        QSignalSpy loading(&f.model, &RunContextModel::isLoadingChanged);
        runTask(f.model.awaitLoad());

        QCOMPARE(f.api->callsOf(u"runContext"_s).at(0).arguments.value(u"runId"_s).toString(), u"run_1"_s);
        QCOMPARE(f.api->callCount(u"kovMemory"_s), memoryCalls);
        QCOMPARE(f.model.context(), std::optional(snapshot));
        QCOMPARE(texts(f.model.injected()), injected);
        QCOMPARE(texts(f.model.omitted()), omitted);
        // A failed memory read shows no sentence.
        QCOMPARE(f.model.errorMessage(), std::nullopt);
        QVERIFY(!f.model.isLoading());
        QCOMPARE(loading.size(), 2);
    }

    void aFailedSnapshotKeepsWhatWasShown()
    {
        Fixture f;
        f.api->answer(u"runContext"_s, snapshot({}, {}));
        runTask(f.model.awaitLoad());

        f.api->fail(u"runContext"_s, APIError::network(u"offline"_s));
        runTask(f.model.awaitLoad());
        QVERIFY(f.model.context().has_value());
        QVERIFY(f.model.errorMessage().has_value());
        QVERIFY(!f.model.isLoading());

        // An ended session shows nothing new and is reported once.
        const std::optional<QString> shown = f.model.errorMessage();
        f.api->fail(u"runContext"_s, APIError::server(APIErrorCode::unauthorized, u"expired"_s, std::nullopt,
                                                      std::nullopt, 401, std::nullopt));
        runTask(f.model.awaitLoad());
        kov::test::drainEventLoop();
        QCOMPARE(f.model.errorMessage(), shown);
        QCOMPARE(f.unauthorized, 1);

        // A later load that works clears the sentence.
        f.api->answer(u"runContext"_s, snapshot({}, {}));
        runTask(f.model.awaitLoad());
        QCOMPARE(f.model.errorMessage(), std::nullopt);
    }

    void omittedReasons_data()
    {
        QTest::addColumn<std::optional<QString>>("reason");
        QTest::addColumn<std::optional<QString>>("text");

        const auto some = [](const QString &text) { return std::optional<QString>(text); };
        QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("empty") << some(QString()) << std::optional<QString>();
        for (const char *code : {"budget", "over_budget", "budget_exceeded"})
            QTest::newRow(code) << some(QString::fromLatin1(code)) << some(u"The memory budget was full."_s);
        QTest::newRow("max_records") << some(u"max_records"_s)
                                     << some(u"More records exist than the record limit allows."_s);
        for (const char *code : {"max_chars", "max_injected_chars"})
            QTest::newRow(code) << some(QString::fromLatin1(code))
                                << some(u"The character budget for memory was full."_s);
        QTest::newRow("another case is shown as it is") << some(u"Budget"_s) << some(u"Budget"_s);
    }
    void omittedReasons()
    {
        QFETCH(std::optional<QString>, reason);
        QFETCH(std::optional<QString>, text);

        Fixture f;
        RunContextSnapshot s = snapshot({}, {});
        s.omittedReason = reason;
        f.api->answer(u"runContext"_s, s);
        QCOMPARE(f.model.omittedReasonText(), std::nullopt);
        runTask(f.model.awaitLoad());
        QCOMPARE(f.model.omittedReasonText(), text);
    }
};

} // namespace kov::tst_runcontextmodel

KOVS_TEST_GUILESS_MAIN(kov::tst_runcontextmodel::TestRunContextModel);
#include "tst_runcontextmodel.moc"
