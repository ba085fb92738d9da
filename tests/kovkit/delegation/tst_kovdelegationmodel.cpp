#include "asynctest.h"
#include "delegation/kovdelegationmodel.h"
#include "fakedelegationapi.h"
#include "testmain.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

namespace tst_kovdelegationmodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::FakeDelegationAPI;
using kov::test::runTask;

namespace {

const QString offline = u"You appear to be offline. Check your connection and try again."_s;

Kov kov(const QString &id, const QString &name, bool archived = false)
{
    Kov k;
    k.id = id;
    k.name = name;
    if (archived)
        k.archivedAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    return k;
}

DelegationSettings settings(bool enabled, RecipientMode mode, QList<QString> ids = {})
{
    return DelegationSettings{enabled, mode, std::move(ids)};
}

QStringList idsOf(const QList<Kov> &kovs)
{
    QStringList out;
    for (const Kov &k : kovs)
        out.append(k.id);
    return out;
}

// The Kov "me" edits its settings; "b" and "c" are the other active Kovs, "old" is archived.
struct Fixture
{
    explicit Fixture(QList<Kov> list = {kov(u"me"_s, u"Me"_s), kov(u"c"_s, u"Carol"_s), kov(u"b"_s, u"Bob"_s),
                                        kov(u"old"_s, u"Olga"_s, true)})
        : api(std::make_shared<FakeDelegationAPI>())
        , kovs(std::move(list))
    {
        AccountContext context;
        context.queries.kovs = [this] { return kovs; };
        model = std::make_unique<KovDelegationModel>(std::move(context), KovDelegationModel::Services{api}, u"me"_s);
    }
    ~Fixture()
    {
        model.reset();
        drainEventLoop();
    }

    void loaded(const DelegationSettings &stored)
    {
        api->answer(u"delegationSettings"_s, stored);
        runTask(model->awaitLoad());
    }

    QStringList sentIds() const
    {
        QStringList out;
        const QJsonArray sent =
            api->callsOf(u"setDelegationSettings"_s).last().arguments.value(u"allowedRecipientKovIds"_s).toArray();
        for (const QJsonValue &id : sent)
            out.append(id.toString());
        return out;
    }

    std::shared_ptr<FakeDelegationAPI> api;
    QList<Kov> kovs;
    std::unique_ptr<KovDelegationModel> model;
};

} // namespace

class TestKovDelegationModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void candidates_data()
    {
        QTest::addColumn<QList<Kov>>("kovs");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("hint"); // with delegation off

        const QString nobody = u"There is no other active Kov to ask. Create another Kov first."_s;
        QTest::newRow("by name, case ignored; never itself, never archived")
            << QList<Kov>{kov(u"g"_s, u"gamma"_s), kov(u"me"_s, u"alpha"_s), kov(u"B"_s, u"Beta"_s),
                          kov(u"a"_s, u"alpha"_s), kov(u"x"_s, u"Aaron"_s, true)}
            << QStringList{u"a"_s, u"B"_s, u"g"_s} << QString();
        QTest::newRow("equal names keep the list's order")
            << QList<Kov>{kov(u"2"_s, u"Sam"_s), kov(u"1"_s, u"sam"_s)} << QStringList{u"2"_s, u"1"_s} << QString();
        QTest::newRow("no other active Kov")
            << QList<Kov>{kov(u"me"_s, u"Me"_s), kov(u"x"_s, u"X"_s, true)} << QStringList{} << nobody;
    }
    void candidates()
    {
        QFETCH(QList<Kov>, kovs);
        QFETCH(QStringList, candidates);
        QFETCH(QString, hint);

        Fixture f(kovs);
        QCOMPARE(idsOf(f.model->candidates()), candidates);
        QCOMPARE(f.model->hint(), hint);
    }

    void toggleTakesOnlyCandidates()
    {
        Fixture f;
        f.loaded(settings(true, RecipientMode::selected, {u"b"_s}));
        f.api->answer(u"setDelegationSettings"_s, settings(true, RecipientMode::selected, {u"b"_s, u"c"_s}));
        f.model->toggle(u"c"_s);
        QVERIFY(runTask(f.model->awaitSave()));
        QVERIFY(!f.model->notice().isEmpty());

        // The Kov itself, an archived Kov and an unknown id change nothing, the notice included.
        for (const QString &id : {u"me"_s, u"old"_s, u"nobody"_s})
            f.model->toggle(id);
        QCOMPARE(f.model->recipientIds(), (QStringList{u"b"_s, u"c"_s}));
        QVERIFY(!f.model->notice().isEmpty());
        f.model->toggle(u"b"_s);
        QCOMPARE(f.model->recipientIds(), QStringList{u"c"_s});
        QCOMPARE(f.model->notice(), QString());
    }

    void hasChanges_data()
    {
        QTest::addColumn<DelegationSettings>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("selectsAll");
        QTest::addColumn<QStringList>("toggled");
        QTest::addColumn<bool>("changed");

        const DelegationSettings off = settings(false, RecipientMode::all);
        const DelegationSettings chosen = settings(true, RecipientMode::selected, {u"b"_s});
        QTest::newRow("as loaded") << off << false << true << QStringList{} << false;
        QTest::newRow("turned on") << off << true << true << QStringList{} << true;
        QTest::newRow("another mode") << off << false << false << QStringList{} << true;
        QTest::newRow("a Kov chosen") << chosen << true << false << QStringList{u"c"_s} << true;
        QTest::newRow("chosen and taken back") << chosen << true << false << QStringList{u"c"_s, u"c"_s} << false;
        QTest::newRow("the stored order does not matter")
            << settings(true, RecipientMode::selected, {u"c"_s, u"b"_s}) << true << false << QStringList{} << false;
        QTest::newRow("a stored recipient that is archived now counts as a change")
            << settings(true, RecipientMode::selected, {u"b"_s, u"old"_s}) << true << false << QStringList{} << true;
    }
    void hasChanges()
    {
        QFETCH(DelegationSettings, stored);
        QFETCH(bool, enabled);
        QFETCH(bool, selectsAll);
        QFETCH(QStringList, toggled);
        QFETCH(bool, changed);

        Fixture f;
        f.loaded(stored);
        f.model->setEnabled(enabled);
        f.model->setSelectsAll(selectsAll);
        for (const QString &id : toggled)
            f.model->toggle(id);
        QCOMPARE(f.model->hasChanges(), changed);
        QCOMPARE(f.model->canSave(), changed);
    }

    // Settings the user never saw are never written over: after a failed load nothing can be saved until a
    // load succeeds.
    void failedLoadSavesNothing_data()
    {
        QTest::addColumn<bool>("chooseKov");
        QTest::newRow("delegation turned on") << false;
        QTest::newRow("a Kov chosen") << true;
    }
    void failedLoadSavesNothing()
    {
        QFETCH(bool, chooseKov);

        Fixture f;
        f.api->fail(u"delegationSettings"_s, APIError::network(u"down"_s));
        runTask(f.model->awaitLoad());
        QVERIFY(f.model->hasLoaded());
        QCOMPARE(f.model->errorMessage(), offline);
        QVERIFY(f.model->canRetryLoad());

        if (chooseKov)
            f.model->toggle(u"b"_s);
        else
            f.model->setEnabled(true);
        QVERIFY(f.model->hasChanges());
        QVERIFY(!f.model->canSave());
        QCOMPARE(runTask(f.model->awaitSave()), false);
        QCOMPARE(f.api->callCount(u"setDelegationSettings"_s), qsizetype(0));

        // Trying again loads the stored settings over the edits; from there on edits can be saved.
        f.loaded(settings(false, RecipientMode::all));
        QVERIFY(!f.model->canRetryLoad());
        QCOMPARE(f.model->errorMessage(), QString());
        QVERIFY(!f.model->canSave());
        f.model->setEnabled(true);
        QVERIFY(f.model->canSave());
    }

    void droppedRecipientsAreSavedAway()
    {
        Fixture f;
        f.loaded(settings(true, RecipientMode::selected, {u"b"_s, u"old"_s, u"old"_s, u"me"_s}));
        QVERIFY(!f.model->isSelected(u"old"_s));
        QVERIFY(f.model->isSelected(u"b"_s));
        QCOMPARE(f.model->droppedRecipientCount(), 2);
        QVERIFY(f.model->hasChanges());

        f.api->answer(u"setDelegationSettings"_s, settings(true, RecipientMode::selected, {u"b"_s}));
        QVERIFY(runTask(f.model->awaitSave()));
        QCOMPARE(f.sentIds(), QStringList{u"b"_s});
        QCOMPARE(f.model->droppedRecipientCount(), 0);
        QVERIFY(!f.model->hasChanges());
    }

    void save_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("selectsAll");
        QTest::addColumn<DelegationSettings>("answer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("hint");

        const QString none = u"Choose at least one Kov, or this Kov cannot hand work to anyone."_s;
        QTest::newRow("to any other Kov")
            << true << true << settings(true, RecipientMode::all)
            << u"Saved. This Kov can hand tasks to any other active Kov. Earlier results stay visible."_s << QString();
        QTest::newRow("to chosen Kovs, none chosen: the ids go empty")
            << true << false << settings(true, RecipientMode::selected)
            << u"Saved. New tasks can go to the Kovs you chose. Earlier results stay visible."_s << none;
        QTest::newRow("the service turned it off, whatever was sent")
            << true << true << settings(false, RecipientMode::all)
            << u"Saved. This Kov cannot hand out new tasks. Earlier results stay visible."_s << QString();
    }
    void save()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, selectsAll);
        QFETCH(DelegationSettings, answer);
        QFETCH(QString, notice);
        QFETCH(QString, hint);

        Fixture f;
        f.loaded(settings(false, RecipientMode::selected));
        f.model->setEnabled(enabled);
        f.model->setSelectsAll(selectsAll);
        f.api->answer(u"setDelegationSettings"_s, answer);
        QVERIFY(runTask(f.model->awaitSave()));
        const QJsonObject sent = f.api->callsOf(u"setDelegationSettings"_s).last().arguments;
        QCOMPARE(sent.value(u"enabled"_s).toBool(), enabled);
        QCOMPARE(sent.value(u"recipientMode"_s).toString(), selectsAll ? u"all"_s : u"selected"_s);
        QCOMPARE(f.sentIds(), QStringList{});
        QCOMPARE(f.model->notice(), notice);
        QCOMPARE(f.model->hint(), hint);
        QCOMPARE(f.model->enabled(), answer.enabled);
        QVERIFY(!f.model->isSaving());
        // Nothing changed since: nothing to save.
        QCOMPARE(runTask(f.model->awaitSave()), false);
        QCOMPARE(f.api->callCount(u"setDelegationSettings"_s), qsizetype(1));
    }

    void failedSaveKeepsEdits()
    {
        Fixture f;
        f.loaded(settings(true, RecipientMode::selected, {u"b"_s, u"old"_s}));
        f.model->toggle(u"c"_s);
        f.api->fail(u"setDelegationSettings"_s, APIError::network(u"down"_s));
        QCOMPARE(runTask(f.model->awaitSave()), false);
        QCOMPARE(f.model->errorMessage(), offline);
        QCOMPARE(f.model->notice(), QString());
        QCOMPARE(f.model->recipientIds(), (QStringList{u"b"_s, u"c"_s}));
        QCOMPARE(f.model->droppedRecipientCount(), 1);
        QVERIFY(f.model->canSave());
    }
};

} // namespace tst_kovdelegationmodel

KOVS_TEST_GUILESS_MAIN(tst_kovdelegationmodel::TestKovDelegationModel);
#include "tst_kovdelegationmodel.moc"
