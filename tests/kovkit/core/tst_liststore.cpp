#include "core/listmodel.h"
#include "rowsignals.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace kov::tst_liststore {

using namespace Qt::StringLiterals;

namespace {

struct Item
{
    QString id;
    QString name;
    int rank = 0;
    QString hidden; // not shown by any role
    friend bool operator==(const Item &, const Item &) = default;
};

class ItemsModel : public ListModel<Item>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        RankRole,
    };
    Q_ENUM(Role)

    explicit ItemsModel(QObject *parent = nullptr)
        : ListModel(
              QMetaEnum::fromType<Role>(), [](const Item &item) { return item.id; }, parent)
    {}

    // A list of two pages: the second arrives through finishFetch().
    bool morePages = false;
    int fetches = 0;
    void finishFetch()
    {
        morePages = false;
        fetchFinished();
    }

protected:
    QVariant roleData(const Item &item, int role) const override
    {
        switch (role) {
        case IdRole: return item.id;
        case NameRole: return item.name;
        case RankRole: return item.rank;
        }
        return {};
    }
    bool hasMoreRows() const override { return morePages; }
    void fetchMoreRows() override { ++fetches; }
};

// Another kind of list over the same rows, whose role enum has the same name.
class TitlesModel : public ListModel<Item>
{
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
    };
    Q_ENUM(Role)

    TitlesModel()
        : ListModel(
              QMetaEnum::fromType<Role>(), [](const Item &item) { return item.id; }, nullptr)
    {}

protected:
    QVariant roleData(const Item &item, int role) const override
    {
        return role == TitleRole ? QVariant(item.name) : QVariant();
    }
};

// "a" -> {a, A, 0}; "a:x" -> name x; "a:x:3" -> rank 3.
Item item(const QString &text)
{
    const QStringList parts = text.split(u':');
    Item made{parts.value(0), parts.value(1, parts.value(0).toUpper()), parts.value(2, u"0"_s).toInt(), {}};
    return made;
}

QList<Item> items(const QString &ids)
{
    QList<Item> list;
    for (const QString &text : ids.split(u' ', Qt::SkipEmptyParts))
        list.append(item(text));
    return list;
}

using Operation = std::function<void(ListStore<Item> &)>;

} // namespace

class TestListStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void roleNamesFollowTheEnum();
    void listsOfOneKindShareTheirRoleNames();
    void countFollowsTheRows();
    void fetchesOnePageAtATime();
    void aPageOnTopMovesTheRowsBelowOnce();
    void pagesOnTopMoveEachRowAFewTimesInAll();
};

void TestListStore::operations_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("rowSignals");
    QTest::addColumn<QString>("after"); // ids, then each row's name and rank checked against the operation

    const auto replace = [](const QString &ids) {
        return Operation([ids](ListStore<Item> &store) { store.replaceAll(items(ids)); });
    };

    QTest::newRow("fill an empty list: one insert")
        << u""_s << replace(u"a b c"_s) << QStringList{u"insert 0 2"_s} << u"a b c"_s;
    QTest::newRow("same list: nothing") << u"a b c"_s << replace(u"a b c"_s) << QStringList{} << u"a b c"_s;
    QTest::newRow("empty the list: one remove")
        << u"a b c"_s << replace(u""_s) << QStringList{u"remove 0 2"_s} << u""_s;
    QTest::newRow("removes in runs, from the end")
        << u"a b c d e"_s << replace(u"c"_s) << QStringList{u"remove 3 4"_s, u"remove 0 1"_s} << u"c"_s;
    QTest::newRow("inserts in runs") << u"b d"_s << replace(u"a b c x d e"_s)
                                     << QStringList{u"insert 0 0"_s, u"insert 2 3"_s, u"insert 5 5"_s}
                                     << u"a b c x d e"_s;
    QTest::newRow("last to first: one move")
        << u"a b c"_s << replace(u"c a b"_s) << QStringList{u"move 2 0"_s} << u"c a b"_s;
    QTest::newRow("first to last: moves up")
        << u"a b c"_s << replace(u"b c a"_s) << QStringList{u"move 1 0"_s, u"move 2 1"_s} << u"b c a"_s;
    QTest::newRow("a changed row names only its changed roles")
        << u"a b:B:1 c"_s << replace(u"a b:B:2 c:Sea"_s) << QStringList{u"change 1 rank"_s, u"change 2 name"_s}
        << u"a b:B:2 c:Sea"_s;
    QTest::newRow("remove, move, insert and change at once")
        << u"a b c d"_s << replace(u"d:D:5 x a c"_s)
        << QStringList{u"remove 1 1"_s, u"move 2 0"_s, u"change 0 rank"_s, u"insert 1 1"_s} << u"d:D:5 x a c"_s;
    QTest::newRow("a repeated id keeps its first row")
        << u""_s << replace(u"a:first b a:second"_s) << QStringList{u"insert 0 1"_s} << u"a:first b"_s;
    QTest::newRow("a change nobody sees: no signal") << u"a b"_s << Operation([](ListStore<Item> &store) {
        store.replaceAll({Item{u"a"_s, u"A"_s, 0, u"x"_s}, item(u"b"_s)});
    }) << QStringList{} << u"a b"_s;
    QTest::newRow("reset: the source was swapped")
        << u"a b"_s << Operation([](ListStore<Item> &store) { store.reset(items(u"b c"_s)); })
        << QStringList{u"reset"_s} << u"b c"_s;

    QTest::newRow("upsert a new row appends")
        << u"a b"_s << Operation([](ListStore<Item> &store) { store.upsert(item(u"c"_s)); })
        << QStringList{u"insert 2 2"_s} << u"a b c"_s;
    QTest::newRow("upsert a new row at a position")
        << u"a b"_s << Operation([](ListStore<Item> &store) { store.upsert(item(u"c"_s), 1); })
        << QStringList{u"insert 1 1"_s} << u"a c b"_s;
    QTest::newRow("upsert a new row past the end appends")
        << u"a"_s << Operation([](ListStore<Item> &store) { store.upsert(item(u"c"_s), 7); })
        << QStringList{u"insert 1 1"_s} << u"a c"_s;
    QTest::newRow("upsert a listed row changes it in place")
        << u"a b c"_s << Operation([](ListStore<Item> &store) { store.upsert(item(u"b:Bee:4"_s)); })
        << QStringList{u"change 1 name,rank"_s} << u"a b:Bee:4 c"_s;
    QTest::newRow("upsert a listed row with a position changes then moves it")
        << u"a b c"_s << Operation([](ListStore<Item> &store) { store.upsert(item(u"c:C:1"_s), 0); })
        << QStringList{u"change 2 rank"_s, u"move 2 0"_s} << u"c:C:1 a b"_s;

    QTest::newRow("move down") << u"a b c d"_s
                               << Operation([](ListStore<Item> &store) { QVERIFY(store.move(u"a"_s, 2)); })
                               << QStringList{u"move 0 3"_s} << u"b c a d"_s;
    QTest::newRow("move up") << u"a b c d"_s
                             << Operation([](ListStore<Item> &store) { QVERIFY(store.move(u"d"_s, 1)); })
                             << QStringList{u"move 3 1"_s} << u"a d b c"_s;
    QTest::newRow("move past the end goes last")
        << u"a b c"_s << Operation([](ListStore<Item> &store) { QVERIFY(store.move(u"a"_s, 9)); })
        << QStringList{u"move 0 3"_s} << u"b c a"_s;
    QTest::newRow("move in place: nothing")
        << u"a b c"_s << Operation([](ListStore<Item> &store) { QVERIFY(store.move(u"b"_s, 1)); }) << QStringList{}
        << u"a b c"_s;
    QTest::newRow("move an unknown id: nothing")
        << u"a b"_s << Operation([](ListStore<Item> &store) { QVERIFY(!store.move(u"z"_s, 0)); }) << QStringList{}
        << u"a b"_s;

    QTest::newRow("remove") << u"a b c"_s << Operation([](ListStore<Item> &store) { QVERIFY(store.remove(u"b"_s)); })
                            << QStringList{u"remove 1 1"_s} << u"a c"_s;
    QTest::newRow("remove an unknown id: nothing")
        << u"a b"_s << Operation([](ListStore<Item> &store) { QVERIFY(!store.remove(u"z"_s)); }) << QStringList{}
        << u"a b"_s;

    QTest::newRow("update reports the given roles") << u"a b"_s << Operation([](ListStore<Item> &store) {
        QVERIFY(store.update(u"b"_s, [](Item &row) { row.rank = 9; }, {ItemsModel::RankRole}));
    }) << QStringList{u"change 1 rank"_s} << u"a b:B:9"_s;
    QTest::newRow("update an unknown id: nothing") << u"a"_s << Operation([](ListStore<Item> &store) {
        QVERIFY(!store.update(u"z"_s, [](Item &row) { row.rank = 9; }, {ItemsModel::RankRole}));
    }) << QStringList{} << u"a"_s;
}

void TestListStore::operations()
{
    QFETCH(QString, before);
    QFETCH(Operation, operation);
    QFETCH(QStringList, rowSignals);
    QFETCH(QString, after);

    ItemsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.store().replaceAll(items(before));
    test::RowSignals log(&model);

    operation(model.store());
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(log.lines, rowSignals);
    const QList<Item> expected = items(after);
    QCOMPARE(model.rowCount(), expected.size());
    QCOMPARE(model.store().rows().size(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        const Item &want = expected.at(row);
        QCOMPARE(model.value(row, ItemsModel::IdRole).toString(), want.id);
        QCOMPARE(model.value(row, ItemsModel::NameRole).toString(), want.name);
        QCOMPARE(model.value(row, ItemsModel::RankRole).toInt(), want.rank);
        // The id index agrees with the rows after every operation.
        QCOMPARE(model.store().indexOf(want.id), std::optional<int>(row));
        QCOMPARE(model.store().find(want.id)->id, want.id);
    }
    for (const Item &gone : items(before))
        if (!model.store().indexOf(gone.id))
            QVERIFY(!model.store().find(gone.id));
    QVERIFY(!model.store().indexOf(u"z"_s));
}

void TestListStore::roleNamesFollowTheEnum()
{
    ItemsModel model;
    const QHash<int, QByteArray> expected{
        {Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "name"}, {Qt::UserRole + 3, "rank"}};
    QCOMPARE(model.roleNames(), expected);
    model.store().replaceAll(items(u"a"_s));
    QVERIFY(!model.value(0, Qt::DisplayRole).isValid());
    QVERIFY(!model.data(model.index(1), ItemsModel::IdRole).isValid());
}

// Some lists are made by the thousand: each holds the table of its kind, not a copy of its own.
void TestListStore::listsOfOneKindShareTheirRoleNames()
{
    const ItemsModel first;
    const ItemsModel second;
    QVERIFY(first.roleNames().isSharedWith(second.roleNames()));
    const TitlesModel other;
    const QHash<int, QByteArray> titles{{Qt::UserRole + 1, "title"}};
    QCOMPARE(other.roleNames(), titles);
    QCOMPARE(first.roleNames().value(Qt::UserRole + 1), "id");
}

void TestListStore::countFollowsTheRows()
{
    ItemsModel model;
    QSignalSpy count(&model, &ListModelBase::countChanged);
    model.store().replaceAll(items(u"a b"_s));
    model.store().replaceAll(items(u"b a"_s)); // a move leaves the count
    model.store().update(u"a"_s, [](Item &row) { row.rank = 1; }, {ItemsModel::RankRole});
    QCOMPARE(count.size(), 1);
    model.store().remove(u"a"_s);
    model.store().reset({});
    model.store().reset({});
    QCOMPARE(count.size(), 3);
    QCOMPARE(model.property("count").toInt(), 0);
}

// A row that counts how often rows are copied or moved, as a transcript's rows are (not relocatable).
struct CountedRow
{
    static inline int shifts = 0;
    QString id;
    explicit CountedRow(QString key)
        : id(std::move(key))
    {}
    CountedRow(const CountedRow &other)
        : id(other.id)
    {
        ++shifts;
    }
    CountedRow(CountedRow &&other) noexcept
        : id(std::move(other.id))
    {
        ++shifts;
    }
    CountedRow &operator=(const CountedRow &other)
    {
        id = other.id;
        ++shifts;
        return *this;
    }
    CountedRow &operator=(CountedRow &&other) noexcept
    {
        id = std::move(other.id);
        ++shifts;
        return *this;
    }
    ~CountedRow() = default;
};

class NoSink : public ListStoreSink
{
public:
    void beginInsert(int, int) override {}
    void endInsert() override {}
    void beginRemove(int, int) override {}
    void endRemove() override {}
    void beginMove(int, int) override {}
    void endMove() override {}
    void changed(int, const QList<int> &) override {}
    void beginReset() override {}
    void endReset() override {}
};

QList<CountedRow> countedRows(const QString &prefix, int count)
{
    QList<CountedRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append(CountedRow(prefix + QString::number(i)));
    return rows;
}

// "Load earlier" puts a page of 50 on top of a transcript of thousands, 200 times for 10,000 messages.
void TestListStore::aPageOnTopMovesTheRowsBelowOnce()
{
    NoSink sink;
    ListStore<CountedRow> store(
        &sink, [](const CountedRow &row) { return row.id; },
        [](const CountedRow &, const CountedRow &) { return QList<int>(); });
    store.insert(0, countedRows(u"b"_s, 1000));
    const QList<CountedRow> page = countedRows(u"a"_s, 50);
    CountedRow::shifts = 0;
    store.insert(0, page);
    QVERIFY2(CountedRow::shifts <= 2 * (1000 + 50), qPrintable(QString::number(CountedRow::shifts)));
    QCOMPARE(store.size(), 1050);
    QCOMPARE(store.at(0).id, u"a0"_s);
    QCOMPARE(store.at(49).id, u"a49"_s);
    QCOMPARE(store.at(50).id, u"b0"_s);
    QCOMPARE(store.at(1049).id, u"b999"_s);
    QCOMPARE(store.indexOf(u"b0"_s), std::optional<int>(50));

    store.insert(500, countedRows(u"m"_s, 3));
    QCOMPARE(store.at(499).id, u"b449"_s);
    QCOMPARE(store.at(500).id, u"m0"_s);
    QCOMPARE(store.at(503).id, u"b450"_s);
    QCOMPARE(store.indexOf(u"b450"_s), std::optional<int>(503));
    store.insert(store.size(), countedRows(u"z"_s, 2));
    QCOMPARE(store.at(store.size() - 1).id, u"z1"_s);
}

// A transcript of 10,000 loaded through 200 pages on top: each row is moved a few times in all, not once per
// page above it, and the rows and the id index end in the service's order.
void TestListStore::pagesOnTopMoveEachRowAFewTimesInAll()
{
    NoSink sink;
    ListStore<CountedRow> store(
        &sink, [](const CountedRow &row) { return row.id; },
        [](const CountedRow &, const CountedRow &) { return QList<int>(); });
    constexpr int pages = 200;
    constexpr int pageSize = 50;
    QList<QList<CountedRow>> older;
    for (int page = 0; page < pages; ++page)
        older.append(countedRows(u"p%1-"_s.arg(page), pageSize));
    CountedRow::shifts = 0;
    for (int page = pages - 1; page >= 0; --page)
        store.insert(0, older.at(page));
    QVERIFY2(CountedRow::shifts <= 8 * pages * pageSize, qPrintable(QString::number(CountedRow::shifts)));
    QCOMPARE(store.size(), pages * pageSize);
    for (int page = 0; page < pages; ++page) {
        for (int i = 0; i < pageSize; ++i) {
            const QString id = u"p%1-%2"_s.arg(page).arg(i);
            QCOMPARE(store.at(page * pageSize + i).id, id);
            QCOMPARE(store.indexOf(id), std::optional<int>(page * pageSize + i));
        }
    }
}

void TestListStore::fetchesOnePageAtATime()
{
    ItemsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.fetches, 0);

    model.store().replaceAll(items(u"a"_s));
    model.morePages = true;
    QVERIFY(model.canFetchMore({}));
    QVERIFY(!model.canFetchMore(model.index(0))); // a list has no children
    model.fetchMore({});
    model.fetchMore({}); // a view asking again while the page is on its way
    QCOMPARE(model.fetches, 1);
    QVERIFY(model.isFetching());
    QVERIFY(!model.canFetchMore({}));

    model.store().replaceAll(items(u"b a"_s));
    model.finishFetch();
    QVERIFY(!model.isFetching());
    QVERIFY(!model.canFetchMore({}));
}

} // namespace kov::tst_liststore

KOVS_TEST_GUILESS_MAIN(kov::tst_liststore::TestListStore);
#include "tst_liststore.moc"
