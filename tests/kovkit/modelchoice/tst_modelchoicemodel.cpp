#include "fakemodelsusageapi.h"
#include "modelchoice/modelcatalogmodel.h"
#include "modelchoice/modelchoicemodel.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_modelchoicemodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::FakeModelsUsageAPI;

namespace {

using Choice = KovModelChoice;
const std::optional<QString> none;

Kov kovWith(const QString &mode, std::optional<QString> modelId, std::optional<ResolvedModels> resolved = {})
{
    Kov kov;
    kov.id = u"kov-1"_s;
    kov.name = u"Ada"_s;
    kov.modelMode = ModelMode::fromRawValue(mode);
    kov.modelId = std::move(modelId);
    kov.resolvedModels = std::move(resolved);
    return kov;
}

ModelInfo info(const QString &id, const QString &displayName, ModelStatus status = ModelStatusCase::available)
{
    ModelInfo model;
    model.id = id;
    model.displayName = displayName;
    model.status = status;
    return model;
}

// Offered: fast and strong; hidden: secret; retiring: old.
ModelCatalog sampleCatalog()
{
    ModelCatalog catalog;
    catalog.models = {info(u"v/fast"_s, u"Fast One"_s), info(u"v/secret"_s, u"Secret"_s, ModelStatusCase::hidden),
                      info(u"v/strong"_s, u"Strong One"_s),
                      info(u"v/old"_s, u"Old One"_s, ModelStatusCase::deprecated)};
    catalog.tiers = {u"v/fast"_s, u"v/strong"_s};
    return catalog;
}

std::shared_ptr<FakeModelsUsageAPI> fakeApi()
{
    return std::make_shared<FakeModelsUsageAPI>();
}

// "auto", "choose" and "select:<id>", applied in order.
void apply(ModelChoiceModel &model, const QStringList &actions)
{
    for (const QString &action : actions) {
        if (action == u"auto")
            model.selectAutomatic();
        else if (action == u"choose")
            model.selectChooseModel();
        else if (action.startsWith(u"select:"))
            model.select(action.mid(7));
        else
            qFatal("unknown action");
    }
}

QStringList ids(const QList<ModelInfo> &models)
{
    QStringList out;
    for (const ModelInfo &model : models)
        out.append(model.id);
    return out;
}

} // namespace

class TestModelChoiceModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheSavedChoice_data()
    {
        QTest::addColumn<Kov>("kov");
        QTest::addColumn<Choice>("original");
        QTest::addColumn<bool>("isAutomatic");
        QTest::addColumn<std::optional<QString>>("pinnedModelId");

        const ResolvedModels resolved{u"v/fast"_s, u"v/strong"_s, u"v/resolved"_s};
        QTest::newRow("pinned with its id") << kovWith(u"pinned"_s, u"v/strong"_s, resolved)
                                            << Choice::pinned(u"v/strong"_s) << false << std::optional(u"v/strong"_s);
        QTest::newRow("pinned without id: the resolved pin")
            << kovWith(u"pinned"_s, none, resolved) << Choice::pinned(u"v/resolved"_s) << false
            << std::optional(u"v/resolved"_s);
        QTest::newRow("pinned with neither counts as automatic")
            << kovWith(u"pinned"_s, none, ResolvedModels{u"v/fast"_s, none, none}) << Choice::automatic() << true
            << none;
        QTest::newRow("an empty id is an id")
            << kovWith(u"pinned"_s, QString()) << Choice::pinned(QString()) << false << std::optional(QString());
        QTest::newRow("automatic keeps no stray id")
            << kovWith(u"automatic"_s, u"v/strong"_s) << Choice::automatic() << true << none;
        QTest::newRow("an unknown mode is automatic here")
            << kovWith(u"Pinned"_s, u"v/strong"_s) << Choice::automatic() << true << none;
    }
    void startsFromTheSavedChoice()
    {
        QFETCH(Kov, kov);
        QFETCH(Choice, original);
        QFETCH(bool, isAutomatic);
        QFETCH(std::optional<QString>, pinnedModelId);

        ModelChoiceModel model(kov, nullptr);
        QCOMPARE(model.original(), original);
        QCOMPARE(model.choice(), std::optional(original));
        QCOMPARE(model.isAutomatic(), isAutomatic);
        QCOMPARE(model.pinnedModelId(), pinnedModelId);
        QCOMPARE(model.resolved(), kov.resolvedModels);
        QVERIFY(!model.hasChanges());
        QVERIFY(!model.isIncomplete());
        QCOMPARE(model.changedChoice(), std::optional<Choice>());
    }

    void actions_data()
    {
        QTest::addColumn<Kov>("kov");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<std::optional<Choice>>("choice");
        QTest::addColumn<bool>("hasChanges");
        QTest::addColumn<std::optional<QString>>("pinnedModelId");

        const Kov automatic = kovWith(u"automatic"_s, none);
        const Kov pinned = kovWith(u"pinned"_s, u"v/strong"_s);
        const std::optional<Choice> incomplete;
        QTest::newRow("automatic, choose: nothing picked yet")
            << automatic << QStringList{u"choose"_s} << incomplete << false << none;
        QTest::newRow("automatic, choose, pick")
            << automatic << QStringList{u"choose"_s, u"select:v/fast"_s} << std::optional(Choice::pinned(u"v/fast"_s))
            << true << std::optional(u"v/fast"_s);
        QTest::newRow("pinned to automatic") << pinned << QStringList{u"auto"_s} << std::optional(Choice::automatic())
                                             << true << std::optional(u"v/strong"_s);
        QTest::newRow("pinned, automatic and back: the saved pick again")
            << pinned << QStringList{u"auto"_s, u"choose"_s} << std::optional(Choice::pinned(u"v/strong"_s)) << false
            << std::optional(u"v/strong"_s);
        QTest::newRow("another pick, then the saved one again")
            << pinned << QStringList{u"select:v/fast"_s, u"select:v/strong"_s}
            << std::optional(Choice::pinned(u"v/strong"_s)) << false << std::optional(u"v/strong"_s);
        QTest::newRow("a pick survives automatic")
            << automatic << QStringList{u"select:v/fast"_s, u"auto"_s} << std::optional(Choice::automatic()) << false
            << std::optional(u"v/fast"_s);
    }
    void actions()
    {
        QFETCH(Kov, kov);
        QFETCH(QStringList, actions);
        QFETCH(std::optional<Choice>, choice);
        QFETCH(bool, hasChanges);
        QFETCH(std::optional<QString>, pinnedModelId);

        ModelChoiceModel model(kov, nullptr);
        apply(model, actions);
        QCOMPARE(model.choice(), choice);
        QCOMPARE(model.isIncomplete(), !choice);
        QCOMPARE(model.hasChanges(), hasChanges);
        QCOMPARE(model.changedChoice(), hasChanges ? choice : std::nullopt);
        QCOMPARE(model.pinnedModelId(), pinnedModelId);

        // Every action clears the editor's sentence.
        for (const QString &action : std::as_const(actions)) {
            model.setErrorMessage(u"That model is not available now."_s);
            QSignalSpy cleared(&model, &ModelChoiceModel::errorMessageChanged);
            apply(model, {action});
            QCOMPARE(model.errorMessage(), QString());
            QCOMPARE(cleared.count(), 1);
        }
    }

    void derivedValuesNotifyOnlyOnChange()
    {
        ModelChoiceModel model(kovWith(u"automatic"_s, none), nullptr);
        QSignalSpy choice(&model, &ModelChoiceModel::choiceChanged);
        QSignalSpy incomplete(&model, &ModelChoiceModel::isIncompleteChanged);
        QSignalSpy changes(&model, &ModelChoiceModel::hasChangesChanged);

        model.selectChooseModel(); // automatic -> nothing
        model.selectChooseModel(); // nothing changes
        QCOMPARE(choice.count(), 1);
        QCOMPARE(incomplete.count(), 1);
        QCOMPARE(changes.count(), 0);
        model.select(u"v/fast"_s); // nothing -> pinned
        QCOMPARE(choice.count(), 2);
        QCOMPARE(incomplete.count(), 2);
        QCOMPARE(changes.count(), 1);
    }

    void commitTakesTheSavedKov()
    {
        ModelChoiceModel model(kovWith(u"pinned"_s, u"v/strong"_s), nullptr);
        model.select(u"v/fast"_s);
        model.setErrorMessage(u"That model is not available now."_s);
        const ResolvedModels resolved{u"v/fast"_s, u"v/strong"_s, u"v/fast"_s};
        model.commit(kovWith(u"pinned"_s, u"v/fast"_s, resolved));

        QCOMPARE(model.original(), Choice::pinned(u"v/fast"_s));
        QVERIFY(!model.hasChanges());
        QCOMPARE(model.resolved(), std::optional(resolved));
        QCOMPARE(model.errorMessage(), QString());
        QCOMPARE(model.pinnedModelId(), std::optional(u"v/fast"_s));
        QVERIFY(!model.isAutomatic());

        // The service saved something else than what was sent: still a change.
        model.commit(kovWith(u"automatic"_s, none));
        QCOMPARE(model.original(), Choice::automatic());
        QVERIFY(model.hasChanges());
        QCOMPARE(model.resolved(), std::optional<ResolvedModels>());
    }

    void offeredModels_data()
    {
        QTest::addColumn<Kov>("kov");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("offered");

        const QStringList visible{u"v/fast"_s, u"v/strong"_s, u"v/old"_s};
        const QStringList withSecret{u"v/fast"_s, u"v/secret"_s, u"v/strong"_s, u"v/old"_s};
        QTest::newRow("hidden is not offered") << kovWith(u"automatic"_s, none) << QStringList() << visible;
        QTest::newRow("hidden is offered while it is the pick")
            << kovWith(u"pinned"_s, u"v/secret"_s) << QStringList() << withSecret;
        QTest::newRow("also while automatic is selected")
            << kovWith(u"pinned"_s, u"v/secret"_s) << QStringList{u"auto"_s} << withSecret;
        QTest::newRow("not once another model is picked")
            << kovWith(u"pinned"_s, u"v/secret"_s) << QStringList{u"select:v/fast"_s} << visible;
    }
    void offeredModels()
    {
        QFETCH(Kov, kov);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, offered);

        ModelCatalogModel catalog({}, {fakeApi()}, sampleCatalog());
        ModelChoiceModel model(kov, &catalog);
        QAbstractItemModelTester tester(model.modelList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        apply(model, actions);
        QCOMPARE(ids(model.models()), offered);
        QCOMPARE(ids(model.modelList()->rows()), offered);
    }

    void theListFollowsTheCatalogue()
    {
        auto api = fakeApi();
        ModelCatalogModel catalog({}, {api});
        ModelChoiceModel model(kovWith(u"automatic"_s, none), &catalog);
        QAbstractItemModelTester tester(model.modelList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loaded(&model, &ModelChoiceModel::isCatalogLoadedChanged);
        QSignalSpy text(&model, &ModelChoiceModel::automaticModelsTextChanged);
        QVERIFY(!model.isCatalogLoaded());
        QVERIFY(model.models().isEmpty());
        QCOMPARE(model.automaticModelsText(), QString());

        api->answer(u"models"_s, sampleCatalog());
        catalog.load();
        QVERIFY(model.isCatalogLoaded());
        QCOMPARE(model.modelList()->count(), 3);
        QCOMPARE(model.automaticModelsText(), u"Fast model: Fast One. Stronger model: Strong One."_s);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(text.count(), 1);

        // Roles read the record's own texts.
        ModelOptionListModel *list = model.modelList();
        QCOMPARE(list->value(2, ModelOptionListModel::DisplayNameRole).toString(), u"Old One"_s);
        QCOMPARE(list->value(2, ModelOptionListModel::DeprecationTextRole).toString(),
                 u"Being retired. Kovs on it move to Automatic."_s);
        QCOMPARE(list->value(0, ModelOptionListModel::CostSymbolsRole).toString(), u"$"_s);

        // The catalogue model goes with the account: nothing counts as loaded any more.
        std::optional<ModelCatalogModel> gone(std::in_place, AccountContext(), ModelCatalogModel::Services{api},
                                              sampleCatalog());
        ModelChoiceModel orphan(kovWith(u"automatic"_s, none), &*gone);
        QVERIFY(orphan.isCatalogLoaded());
        gone.reset();
        QVERIFY(!orphan.isCatalogLoaded());
        QCOMPARE(orphan.modelList()->count(), 0);
        QCOMPARE(orphan.automaticModelsText(), QString());
    }

    void missingPinnedWarning_data()
    {
        QTest::addColumn<QString>("savedId");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("shows");

        QTest::newRow("saved model gone, still selected") << u"v/gone"_s << true << QStringList() << true;
        QTest::newRow("never before the catalogue") << u"v/gone"_s << false << QStringList() << false;
        QTest::newRow("gone after automatic") << u"v/gone"_s << true << QStringList{u"auto"_s} << false;
        QTest::newRow("back from automatic") << u"v/gone"_s << true << QStringList{u"auto"_s, u"choose"_s} << true;
        QTest::newRow("gone after another pick") << u"v/gone"_s << true << QStringList{u"select:v/fast"_s} << false;
        QTest::newRow("saved model offered") << u"v/strong"_s << true << QStringList() << false;
        QTest::newRow("saved model hidden is still offered") << u"v/secret"_s << true << QStringList() << false;
    }
    void missingPinnedWarning()
    {
        QFETCH(QString, savedId);
        QFETCH(bool, loaded);
        QFETCH(QStringList, actions);
        QFETCH(bool, shows);

        ModelCatalogModel catalog({}, {fakeApi()}, loaded ? std::optional(sampleCatalog()) : std::nullopt);
        ModelChoiceModel model(kovWith(u"pinned"_s, savedId), &catalog);
        apply(model, actions);
        QCOMPARE(model.showsMissingPinnedWarning(), shows);
    }

    void automaticModels_data()
    {
        QTest::addColumn<std::optional<ResolvedModels>>("resolved");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("text");

        QTest::newRow("resolved, named by the catalogue")
            << std::optional(ResolvedModels{u"v/strong"_s, u"v/fast"_s, none}) << true
            << u"Fast model: Strong One. Stronger model: Fast One."_s;
        QTest::newRow("no small resolved: the catalogue's tier")
            << std::optional(ResolvedModels{none, u"v/old"_s, none}) << true
            << u"Fast model: Fast One. Stronger model: Old One."_s;
        QTest::newRow("no catalogue: short ids") << std::optional(ResolvedModels{u"v/a"_s, u"v/b"_s, none}) << false
                                                 << u"Fast model: a. Stronger model: b."_s;
        QTest::newRow("only a large model")
            << std::optional(ResolvedModels{none, u"v/b"_s, none}) << false << u"Stronger model: b."_s;
        QTest::newRow("neither") << std::optional<ResolvedModels>() << false << QString();
    }
    void automaticModels()
    {
        QFETCH(std::optional<ResolvedModels>, resolved);
        QFETCH(bool, loaded);
        QFETCH(QString, text);

        ModelCatalogModel catalog({}, {fakeApi()}, loaded ? std::optional(sampleCatalog()) : std::nullopt);
        ModelChoiceModel model(kovWith(u"automatic"_s, none, resolved), &catalog);
        QCOMPARE(model.automaticModelsText(), text);
    }

    void deprecationText_data()
    {
        QTest::addColumn<ModelInfo>("model");
        QTest::addColumn<QString>("text");

        ModelInfo dated = info(u"v/old"_s, u"Old"_s, ModelStatusCase::deprecated);
        dated.deprecatedAt = QDateTime(QDate(2025, 3, 7), QTime(23, 30), Qt::UTC);
        ModelInfo undated = info(u"v/old"_s, u"Old"_s, ModelStatusCase::deprecated);
        ModelInfo available = info(u"v/new"_s, u"New"_s);
        available.deprecatedAt = dated.deprecatedAt;
        QTest::newRow("dated, the day in UTC")
            << dated << u"Being retired on 7 March 2025. Kovs on it move to Automatic."_s;
        QTest::newRow("undated") << undated << u"Being retired. Kovs on it move to Automatic."_s;
        QTest::newRow("available, even with a date") << available << QString();
        QTest::newRow("hidden") << info(u"v/h"_s, u"H"_s, ModelStatusCase::hidden) << QString();
    }
    void deprecationText()
    {
        QFETCH(ModelInfo, model);
        QFETCH(QString, text);
        QCOMPARE(ModelChoiceModel::deprecationText(model), text);
    }
};

} // namespace tst_modelchoicemodel

KOVS_TEST_GUILESS_MAIN(tst_modelchoicemodel::TestModelChoiceModel);
#include "tst_modelchoicemodel.moc"
