#include "app/koveditormodel.h"
#include "asynctest.h"
#include "fakekovapi.h"
#include "fakemodelsusageapi.h"
#include "testmain.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace tst_koveditormodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::drainEventLoop;
using kov::test::FakeKovsAPI;
using kov::test::FakeModelsUsageAPI;
using kov::test::runTask;

using FieldError = KovEditorModel::FieldError;
using Mode = KovEditorModel::Mode;

namespace {

const QDateTime created(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Kov kovNamed(const QString &id, const QString &name, const QString &instructions, std::optional<QString> pinned = {})
{
    Kov kov;
    kov.id = id;
    kov.workspaceId = u"ws-1"_s;
    kov.name = name;
    kov.instructions = instructions;
    kov.configVersion = 1;
    kov.conversationId = u"conv-"_s + id;
    kov.createdAt = created;
    kov.updatedAt = created;
    if (pinned) {
        kov.modelMode = ModelModeCase::pinned;
        kov.modelId = pinned;
    }
    return kov;
}

const Kov edited = kovNamed(u"kov-1"_s, u"Ada"_s, u"Be brief."_s);

ModelCatalog sampleCatalog()
{
    ModelCatalog catalog;
    for (const QString &id : {u"v/fast"_s, u"v/strong"_s}) {
        ModelInfo model;
        model.id = id;
        model.displayName = id.toUpper();
        catalog.models.append(model);
    }
    return catalog;
}

APIError serverError(APIErrorCode code, int status, const QString &message = u"Refused."_s)
{
    return APIError::server(code, message, std::nullopt, std::nullopt, status, std::nullopt);
}

APIError modelUnavailable()
{
    return serverError(APIErrorCode::validationFailed, 422, u"model_unavailable: v/fast is not offered"_s);
}

QJsonValue pinnedArg(const QString &id)
{
    return QJsonObject{{u"modelMode"_s, u"pinned"_s}, {u"modelId"_s, id}};
}

QJsonValue automaticArg()
{
    return QJsonObject{{u"modelMode"_s, u"automatic"_s}};
}

QJsonValue text(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// An editor over fake services; new operation ids count up from "op-2" ("op-1" is the form's own).
struct Fixture
{
    explicit Fixture(Mode mode, bool withCatalog = false)
        : api(std::make_shared<FakeKovsAPI>())
        , modelsApi(std::make_shared<FakeModelsUsageAPI>())
        , session(std::make_shared<SessionWatch>([this] { ++expiries; }))
    {
        if (withCatalog)
            catalog = std::make_unique<ModelCatalogModel>(AccountContext::watchedBy(session),
                                                          ModelCatalogModel::Services{modelsApi}, sampleCatalog());
        AccountContext context = AccountContext::watchedBy(session);
        context.makeOperationId = [this] { return u"op-"_s + QString::number(++madeIds + 1); };
        editor = std::make_unique<KovEditorModel>(
            std::move(context), KovEditorModel::Services{api, u"op-1"_s, catalog.get()}, std::move(mode));
    }

    std::optional<Kov> save() { return runTask(editor->awaitSave()); }

    std::shared_ptr<FakeKovsAPI> api;
    std::shared_ptr<FakeModelsUsageAPI> modelsApi;
    int expiries = 0;
    int madeIds = 0;
    std::shared_ptr<SessionWatch> session;
    std::unique_ptr<ModelCatalogModel> catalog;
    std::unique_ptr<KovEditorModel> editor;
};

QStringList operations(const FakeKovsAPI &api)
{
    QStringList out;
    for (const auto &call : api.calls())
        out.append(call.operation);
    return out;
}

// "auto", "choose", "select:<id>"
void choose(ModelChoiceModel *model, const QStringList &actions)
{
    for (const QString &action : actions) {
        if (action == u"auto")
            model->selectAutomatic();
        else if (action == u"choose")
            model->selectChooseModel();
        else
            model->select(action.mid(7));
    }
}

} // namespace

class TestKovEditorModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<std::optional<FieldError>>("nameError");
        QTest::addColumn<std::optional<FieldError>>("instructionsError");

        const std::optional<FieldError> ok;
        const auto nameTooLong = std::optional(FieldError::nameTooLong(80));
        const auto instructionsTooLong = std::optional(FieldError::instructionsTooLong(10000));
        const QString thumbs = u"\U0001F44D\U0001F3FD"_s;                       // with a skin tone
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // joined by ZWJ
        const QString flag = u"\U0001F1EB\U0001F1F7"_s;                         // a regional indicator pair
        const QString accented = u"e\u0301"_s;                                  // a combining mark
        const QString stacked = u"a\u0301\u0323"_s;                             // two of them

        QTest::newRow("empty") << QString() << QString() << std::optional(FieldError::nameEmpty()) << ok;
        QTest::newRow("only blanks and line breaks")
            << u" \n\t\u00A0\u3000\u2028"_s << QString() << std::optional(FieldError::nameEmpty()) << ok;
        QTest::newRow("one letter") << u"A"_s << QString() << ok << ok;
        QTest::newRow("80 letters") << u"a"_s.repeated(80) << QString() << ok << ok;
        QTest::newRow("81 letters") << u"a"_s.repeated(81) << QString() << nameTooLong << ok;
        QTest::newRow("80 letters inside blanks") << u"  "_s + u"a"_s.repeated(80) + u" \n"_s << QString() << ok << ok;
        QTest::newRow("80 emoji with modifiers") << thumbs.repeated(80) << QString() << ok << ok;
        QTest::newRow("81 emoji with modifiers") << thumbs.repeated(81) << QString() << nameTooLong << ok;
        QTest::newRow("80 joined families") << family.repeated(80) << QString() << ok << ok;
        QTest::newRow("80 flags") << flag.repeated(80) << QString() << ok << ok;
        QTest::newRow("81 flags") << flag.repeated(81) << QString() << nameTooLong << ok;
        QTest::newRow("80 accented letters") << accented.repeated(80) << QString() << ok << ok;
        QTest::newRow("81 accented letters") << accented.repeated(81) << QString() << nameTooLong << ok;
        QTest::newRow("80 doubly accented letters") << stacked.repeated(80) << QString() << ok << ok;

        QTest::newRow("instructions may be empty") << u"Ada"_s << QString() << ok << ok;
        QTest::newRow("10000 characters") << u"Ada"_s << u"x"_s.repeated(10000) << ok << ok;
        QTest::newRow("10001 characters") << u"Ada"_s << u"x"_s.repeated(10001) << ok << instructionsTooLong;
        QTest::newRow("blanks count in instructions") << u"Ada"_s << u"x"_s.repeated(9999) + u" "_s << ok << ok;
        QTest::newRow("blanks count in instructions, one over")
            << u"Ada"_s << u" "_s + u"x"_s.repeated(10000) << ok << instructionsTooLong;
        QTest::newRow("10000 accented letters") << u"Ada"_s << accented.repeated(10000) << ok << ok;
        QTest::newRow("10001 accented letters") << u"Ada"_s << accented.repeated(10001) << ok << instructionsTooLong;
        QTest::newRow("10000 line breaks of CR LF") << u"Ada"_s << u"\r\n"_s.repeated(10000) << ok << ok;
        QTest::newRow("both wrong") << QString() << thumbs.repeated(10001) << std::optional(FieldError::nameEmpty())
                                    << instructionsTooLong;
    }
    void fieldErrors()
    {
        QFETCH(QString, name);
        QFETCH(QString, instructions);
        QFETCH(std::optional<FieldError>, nameError);
        QFETCH(std::optional<FieldError>, instructionsError);

        Fixture f(Mode::create());
        f.editor->setName(name);
        f.editor->setInstructions(instructions);
        QCOMPARE(f.editor->nameError(), nameError);
        QCOMPARE(f.editor->instructionsError(), instructionsError);
        QCOMPARE(f.editor->nameErrorText(), nameError ? nameError->message() : QString());
        QCOMPARE(f.editor->instructionsErrorText(), instructionsError ? instructionsError->message() : QString());
        QCOMPARE(f.editor->isValid(), !nameError && !instructionsError);
        QCOMPARE(f.editor->canSave(), !nameError && !instructionsError);
    }

    void fieldErrorSentences_data()
    {
        QTest::addColumn<FieldError>("error");
        QTest::addColumn<QString>("sentence");

        QTest::newRow("name") << FieldError::nameTooLong(80) << u"The name can have at most 80 characters."_s;
        QTest::newRow("instructions, no grouping")
            << FieldError::instructionsTooLong(10000) << u"The instructions can have at most 10000 characters."_s;
        QTest::newRow("empty name") << FieldError::nameEmpty() << u"Enter a name."_s;
    }
    void fieldErrorSentences()
    {
        QFETCH(FieldError, error);
        QFETCH(QString, sentence);
        QCOMPARE(error.message(), sentence);
    }

    void trimming_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trimmed");

        QTest::newRow("blanks and line breaks") << u" \t Ada \r\n"_s << u"Ada"_s;
        QTest::newRow("wide and no-break spaces") << u"\u3000Ada\u00A0"_s << u"Ada"_s;
        QTest::newRow("line and paragraph separators") << u"\u2028Ada\u2029"_s << u"Ada"_s;
        QTest::newRow("inner blanks stay") << u" Ada  Lovelace "_s << u"Ada  Lovelace"_s;
        QTest::newRow("a zero-width space is no blank") << u"\u200BAda"_s << u"\u200BAda"_s;
    }
    void trimming()
    {
        QFETCH(QString, name);
        QFETCH(QString, trimmed);

        Fixture f(Mode::create());
        f.editor->setName(name);
        QCOMPARE(f.editor->trimmedName(), trimmed);
        f.editor->setInstructions(u"  Be brief.  "_s);
        QCOMPARE(f.save(), std::nullopt); // nothing scripted: refused, but the call shows what was sent
        const auto call = f.api->callsOf(u"createKov"_s).value(0);
        QCOMPARE(call.arguments.value(u"name"_s).toString(), trimmed);
        QCOMPARE(call.arguments.value(u"instructions"_s).toString(), u"  Be brief.  "_s);
    }

    void formState_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("withCatalog");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("hasChanges");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<bool>("isUntouched");

        const Mode create = Mode::create();
        const Mode edit = Mode::edit(edited);
        const QString kept = u"Be brief."_s;
        QTest::newRow("new form") << create << true << QString() << QString() << QStringList() << true << false << true;
        QTest::newRow("new form, blank name")
            << create << false << u" \n "_s << QString() << QStringList() << true << false << true;
        QTest::newRow("new form, blank instructions")
            << create << false << QString() << u"  "_s << QStringList() << true << false << false;
        QTest::newRow("new form, a model picked")
            << create << true << QString() << QString() << QStringList{u"select:v/fast"_s} << true << false << false;
        QTest::newRow("new form, named") << create << true << u"Ada"_s << QString() << QStringList() << true << true
                                         << false;
        QTest::newRow("new form, choosing without a pick")
            << create << true << u"Ada"_s << QString() << QStringList{u"choose"_s} << true << false << false;
        QTest::newRow("edit, unchanged") << edit << true << u"Ada"_s << kept << QStringList() << false << false
                                         << false;
        QTest::newRow("edit, trailing blanks on the name")
            << edit << true << u"Ada  "_s << kept << QStringList() << false << false << false;
        QTest::newRow("edit, trailing blank on the instructions")
            << edit << true << u"Ada"_s << kept + u" "_s << QStringList() << true << true << false;
        QTest::newRow("edit, renamed") << edit << false << u"Ada L."_s << kept << QStringList() << true << true
                                       << false;
        QTest::newRow("edit, only the model")
            << edit << true << u"Ada"_s << kept << QStringList{u"select:v/fast"_s} << true << true << false;
        QTest::newRow("edit, renamed but choosing without a pick")
            << edit << true << u"Ada L."_s << kept << QStringList{u"choose"_s} << true << false << false;
        QTest::newRow("edit, emptied") << edit << false << QString() << QString() << QStringList() << true << false
                                       << true;
    }
    void formState()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, withCatalog);
        QFETCH(QString, name);
        QFETCH(QString, instructions);
        QFETCH(QStringList, actions);
        QFETCH(bool, hasChanges);
        QFETCH(bool, canSave);
        QFETCH(bool, isUntouched);

        Fixture f(mode, withCatalog);
        QCOMPARE(f.editor->modelChoice() != nullptr, withCatalog);
        QSignalSpy canSaveChanged(f.editor.get(), &KovEditorModel::canSaveChanged);
        const bool canSaveBefore = f.editor->canSave();
        f.editor->setName(name);
        f.editor->setInstructions(instructions);
        if (withCatalog)
            choose(f.editor->modelChoice(), actions);
        QCOMPARE(f.editor->hasChanges(), hasChanges);
        QCOMPARE(f.editor->canSave(), canSave);
        QCOMPARE(f.editor->isUntouched(), isUntouched);
        // The flag notifies when, and only when, it ends up different (a pick notifies through the choice).
        QCOMPARE(canSaveChanged.count() % 2 == 1, canSave != canSaveBefore);
    }

    void anEditFormStartsFromItsKov()
    {
        Fixture f(Mode::edit(kovNamed(u"kov-1"_s, u"Ada"_s, u"Be brief."_s, u"v/strong"_s)), true);
        QCOMPARE(f.editor->name(), u"Ada"_s);
        QCOMPARE(f.editor->instructions(), u"Be brief."_s);
        QCOMPARE(f.editor->modelChoice()->choice(), std::optional(KovModelChoice::pinned(u"v/strong"_s)));

        Fixture created(Mode::create(), true);
        QCOMPARE(created.editor->name(), QString());
        QCOMPARE(created.editor->modelChoice()->choice(), std::optional(KovModelChoice::automatic()));
    }

    void createWithoutACatalogueMakesOneCall()
    {
        Fixture f(Mode::create());
        const Kov answer = kovNamed(u"kov-9"_s, u"Ada"_s, u"  Be brief."_s);
        f.api->answer(u"createKov"_s, answer);
        f.editor->setName(u" Ada "_s);
        f.editor->setInstructions(u"  Be brief."_s);
        QSignalSpy saving(f.editor.get(), &KovEditorModel::isSavingChanged);

        QCOMPARE(f.save(), std::optional(answer));
        QCOMPARE(operations(*f.api), QStringList{u"createKov"_s});
        const QJsonObject arguments = f.api->calls().at(0).arguments;
        QCOMPARE(arguments.value(u"operationId"_s).toString(), u"op-1"_s);
        QCOMPARE(arguments.value(u"name"_s).toString(), u"Ada"_s);
        QCOMPARE(f.editor->createdKov(), std::optional(answer));
        QCOMPARE(saving.count(), 2);
        QVERIFY(!f.editor->isSaving());
        QCOMPARE(f.editor->errorMessage(), QString());
    }

    void createWithAPickedModelSendsItAfterwards()
    {
        Fixture f(Mode::create(), true);
        const Kov made = kovNamed(u"kov-9"_s, u"Ada"_s, QString());
        const Kov pinned = kovNamed(u"kov-9"_s, u"Ada"_s, QString(), u"v/fast"_s);
        f.api->answer(u"createKov"_s, made);
        f.api->answer(u"updateKov"_s, pinned);
        f.editor->setName(u"Ada"_s);
        f.editor->modelChoice()->select(u"v/fast"_s);

        QCOMPARE(f.save(), std::optional(pinned));
        QCOMPARE(operations(*f.api), (QStringList{u"createKov"_s, u"updateKov"_s}));
        const QJsonObject update = f.api->calls().at(1).arguments;
        QCOMPARE(update.value(u"id"_s).toString(), u"kov-9"_s);
        QCOMPARE(update.value(u"name"_s), QJsonValue(QJsonValue::Null));
        QCOMPARE(update.value(u"instructions"_s), QJsonValue(QJsonValue::Null));
        QCOMPARE(update.value(u"model"_s), pinnedArg(u"v/fast"_s));
        QCOMPARE(f.editor->createdKov(), std::optional(pinned));
        QVERIFY(!f.editor->modelChoice()->hasChanges()); // committed
    }

    void aFailedModelStepKeepsTheCreatedKov()
    {
        Fixture f(Mode::create(), true);
        const Kov made = kovNamed(u"kov-9"_s, u"Ada"_s, QString());
        f.api->answer(u"createKov"_s, made);
        f.api->fail(u"updateKov"_s, APIError::network(u"down"_s));
        f.editor->setName(u"Ada"_s);
        f.editor->modelChoice()->select(u"v/fast"_s);

        QCOMPARE(f.save(), std::nullopt);
        QCOMPARE(f.editor->createdKov(), std::optional(made));
        QCOMPARE(f.editor->errorMessage(), u"You appear to be offline. Check your connection and try again."_s);
        QVERIFY(!f.editor->isSaving());

        // Again: only the model step, never a second create.
        f.api->clearCalls();
        f.api->fail(u"updateKov"_s, APIError::network(u"down"_s));
        QCOMPARE(f.save(), std::nullopt);
        QCOMPARE(operations(*f.api), QStringList{u"updateKov"_s});
        QCOMPARE(f.api->calls().at(0).arguments.value(u"model"_s), pinnedArg(u"v/fast"_s));

        // The model change undone: the created Kov, without a call.
        f.api->clearCalls();
        f.editor->modelChoice()->selectAutomatic();
        QCOMPARE(f.save(), std::optional(made));
        QCOMPARE(f.api->calls().size(), 0);
        QCOMPARE(f.editor->errorMessage(), QString());
    }

    // Saving a form again after its create succeeded sends what was edited since, as an update.
    void savingAgainAfterACreateSendsTheEdits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<std::optional<QString>>("sentName");
        QTest::addColumn<std::optional<QString>>("sentInstructions");

        const std::optional<QString> unsent;
        QTest::newRow("renamed") << u"Ada Lovelace "_s << u"Be brief."_s << std::optional(u"Ada Lovelace"_s) << unsent;
        QTest::newRow("new instructions") << u"Ada"_s << u"Be brief. "_s << unsent << std::optional(u"Be brief. "_s);
        QTest::newRow("both") << u"Bea"_s << QString() << std::optional(u"Bea"_s) << std::optional(QString());
    }
    void savingAgainAfterACreateSendsTheEdits()
    {
        QFETCH(QString, name);
        QFETCH(QString, instructions);
        QFETCH(std::optional<QString>, sentName);
        QFETCH(std::optional<QString>, sentInstructions);

        Fixture f(Mode::create());
        const Kov made = kovNamed(u"kov-9"_s, u"Ada"_s, u"Be brief."_s);
        const Kov renamed = kovNamed(u"kov-9"_s, sentName.value_or(u"Ada"_s), instructions);
        f.api->answer(u"createKov"_s, made);
        f.editor->setName(u"Ada"_s);
        f.editor->setInstructions(u"Be brief."_s);
        QCOMPARE(f.save(), std::optional(made));

        f.api->clearCalls();
        f.editor->setName(name);
        f.editor->setInstructions(instructions);
        f.api->fail(u"updateKov"_s, APIError::network(u"down"_s));
        QCOMPARE(f.save(), std::nullopt); // a failed update loses no edit: the next save sends them again
        f.api->answer(u"updateKov"_s, renamed);
        QCOMPARE(f.save(), std::optional(renamed));
        QCOMPARE(operations(*f.api), (QStringList{u"updateKov"_s, u"updateKov"_s}));
        for (const auto &call : f.api->calls()) {
            QCOMPARE(call.arguments.value(u"id"_s).toString(), u"kov-9"_s);
            QCOMPARE(call.arguments.value(u"name"_s), text(sentName));
            QCOMPARE(call.arguments.value(u"instructions"_s), text(sentInstructions));
        }
        QCOMPARE(f.editor->createdKov(), std::optional(renamed));

        // Nothing edited since: the saved Kov, without a call; trailing blanks on the name are no edit.
        f.api->clearCalls();
        f.editor->setName(name + u"  "_s);
        QCOMPARE(f.save(), std::optional(renamed));
        QCOMPARE(f.api->calls().size(), 0);
    }

    void editSendsOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<std::optional<QString>>("sentName");
        QTest::addColumn<std::optional<QString>>("sentInstructions");
        QTest::addColumn<QJsonValue>("sentModel");

        const std::optional<QString> unsent;
        const QJsonValue noModel(QJsonValue::Null);
        QTest::newRow("only the model") << u"Ada"_s << u"Be brief."_s << QStringList{u"select:v/fast"_s} << unsent
                                        << unsent << pinnedArg(u"v/fast"_s);
        QTest::newRow("only the name, trimmed")
            << u" Bea "_s << u"Be brief."_s << QStringList() << std::optional(u"Bea"_s) << unsent << noModel;
        QTest::newRow("only the instructions, untrimmed")
            << u"Ada"_s << u" Be kind. "_s << QStringList() << unsent << std::optional(u" Be kind. "_s) << noModel;
        QTest::newRow("everything") << u"Bea"_s << QString() << QStringList{u"select:v/strong"_s}
                                    << std::optional(u"Bea"_s) << std::optional(QString()) << pinnedArg(u"v/strong"_s);
        QTest::newRow("a pick undone is no change")
            << u"Bea"_s << u"Be brief."_s << QStringList{u"select:v/fast"_s, u"auto"_s} << std::optional(u"Bea"_s)
            << unsent << noModel;
    }
    void editSendsOnlyWhatChanged()
    {
        QFETCH(QString, name);
        QFETCH(QString, instructions);
        QFETCH(QStringList, actions);
        QFETCH(std::optional<QString>, sentName);
        QFETCH(std::optional<QString>, sentInstructions);
        QFETCH(QJsonValue, sentModel);

        Fixture f(Mode::edit(edited), true);
        const Kov answer = kovNamed(u"kov-1"_s, u"Saved"_s, u"Saved."_s, u"v/fast"_s);
        f.api->answer(u"updateKov"_s, answer);
        f.editor->setName(name);
        f.editor->setInstructions(instructions);
        choose(f.editor->modelChoice(), actions);

        QCOMPARE(f.save(), std::optional(answer));
        QCOMPARE(operations(*f.api), QStringList{u"updateKov"_s});
        const QJsonObject update = f.api->calls().at(0).arguments;
        QCOMPARE(update.value(u"id"_s).toString(), u"kov-1"_s);
        QCOMPARE(update.value(u"name"_s), text(sentName));
        QCOMPARE(update.value(u"instructions"_s), text(sentInstructions));
        QCOMPARE(update.value(u"model"_s), sentModel);
        QCOMPARE(f.editor->modelChoice()->original(), KovModelChoice::pinned(u"v/fast"_s)); // committed
        QCOMPARE(f.editor->createdKov(), std::nullopt);
    }

    void switchingAPinnedKovToAutomatic()
    {
        Fixture f(Mode::edit(kovNamed(u"kov-1"_s, u"Ada"_s, QString(), u"v/strong"_s)), true);
        f.api->answer(u"updateKov"_s, kovNamed(u"kov-1"_s, u"Ada"_s, QString()));
        f.editor->modelChoice()->selectAutomatic();
        QVERIFY(f.save());
        QCOMPARE(f.api->calls().at(0).arguments.value(u"model"_s), automaticArg());
        QVERIFY(!f.editor->modelChoice()->hasChanges());
    }

    void anUnavailableModelGoesToTheChoiceAndReloadsTheCatalogue()
    {
        Fixture f(Mode::edit(edited), true);
        f.api->fail(u"updateKov"_s, modelUnavailable());
        ModelCatalog offeredNow = sampleCatalog();
        offeredNow.models.removeFirst();
        f.modelsApi->answer(u"models"_s, offeredNow);
        f.modelsApi->hold(u"models"_s);
        f.editor->modelChoice()->select(u"v/fast"_s);

        QCoro::Task<std::optional<Kov>> saving = f.editor->awaitSave();
        QVERIFY(f.editor->isSaving()); // until the catalogue is back
        QCOMPARE(f.modelsApi->callCount(u"models"_s), 1);
        f.modelsApi->release(u"models"_s);
        QCOMPARE(runTask(std::move(saving)), std::nullopt);

        QVERIFY(!f.editor->isSaving());
        QCOMPARE(f.editor->errorMessage(), QString());
        QCOMPARE(f.editor->modelChoice()->errorMessage(),
                 u"That model is not available now. Choose another model, or use Automatic. The Kov keeps its "
                 u"history, memory and skills."_s);
        QCOMPARE(f.catalog->catalog(), std::optional(offeredNow));
        QCOMPARE(f.editor->name(), u"Ada"_s); // the form keeps its fields
        QCOMPARE(f.editor->modelChoice()->pinnedModelId(), std::optional(u"v/fast"_s));
    }

    void failureSentences_data()
    {
        QTest::addColumn<bool>("withCatalog");
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<int>("expiries");

        const APIError unauthorized = serverError(APIErrorCode::unauthorized, 401);
        QTest::newRow("offline") << true << std::make_exception_ptr(APIError::network(u"down"_s))
                                 << u"You appear to be offline. Check your connection and try again."_s << 0;
        QTest::newRow("unauthorized: the hook and its sentence")
            << true << std::make_exception_ptr(unauthorized) << unauthorized.userMessage() << 1;
        QTest::newRow("a call cancelled under the form")
            << true << std::make_exception_ptr(CancelledError()) << u"Something went wrong. Try again."_s << 0;
        QTest::newRow("unavailable model without a model choice")
            << false << std::make_exception_ptr(modelUnavailable()) << modelUnavailable().userMessage() << 0;
    }
    void failureSentences()
    {
        QFETCH(bool, withCatalog);
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, sentence);
        QFETCH(int, expiries);

        Fixture f(Mode::edit(edited), withCatalog);
        f.editor->setName(u"Bea"_s);
        try {
            std::rethrow_exception(error);
        } catch (const APIError &apiError) {
            f.api->fail(u"updateKov"_s, apiError);
        } catch (const CancelledError &cancelled) {
            f.api->fail(u"updateKov"_s, cancelled);
        }
        QCOMPARE(f.save(), std::nullopt);
        drainEventLoop();
        QVERIFY(!sentence.isEmpty());
        QCOMPARE(f.editor->errorMessage(), sentence);
        QCOMPARE(f.expiries, expiries);
        QVERIFY(!f.editor->isSaving());
        QVERIFY(f.editor->canSave()); // the form may try again

        // The next attempt clears the sentence as it starts.
        f.api->hold(u"updateKov"_s);
        QCoro::Task<std::optional<Kov>> again = f.editor->awaitSave();
        QCOMPARE(f.editor->errorMessage(), QString());
        f.api->release(u"updateKov"_s);
        runTask(std::move(again));
    }

    // The sentence of a failed save goes once the user changes the form: a field, or the model choice.
    void aChangedFormDropsTheFailedSavesSentence_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("name") << u"name"_s;
        QTest::newRow("instructions") << u"instructions"_s;
        QTest::newRow("choose a model") << u"choose"_s;
        QTest::newRow("automatic") << u"auto"_s;
    }
    void aChangedFormDropsTheFailedSavesSentence()
    {
        QFETCH(QString, change);
        Fixture f(Mode::edit(edited), true);
        f.editor->setName(u"Bea"_s);
        if (change == u"auto"_s)
            f.editor->modelChoice()->select(u"v/fast"_s);
        f.api->fail(u"updateKov"_s, APIError::network(u"down"_s));
        QCOMPARE(f.save(), std::nullopt);
        QCOMPARE(f.editor->errorMessage(), u"You appear to be offline. Check your connection and try again."_s);
        if (change == u"name"_s)
            f.editor->setName(u"Bee"_s);
        else if (change == u"instructions"_s)
            f.editor->setInstructions(u"Be very brief."_s);
        else
            choose(f.editor->modelChoice(), {change});
        QCOMPARE(f.editor->errorMessage(), QString());
    }

    void saveWhileSavingDoesNothing()
    {
        Fixture f(Mode::create());
        const Kov made = kovNamed(u"kov-9"_s, u"Ada"_s, QString());
        f.api->answer(u"createKov"_s, made);
        f.api->hold(u"createKov"_s);
        f.editor->setName(u"Ada"_s);

        QCoro::Task<std::optional<Kov>> first = f.editor->awaitSave();
        QVERIFY(f.editor->isSaving());
        QVERIFY(!f.editor->canSave());
        QCOMPARE(f.save(), std::nullopt);
        QCOMPARE(f.api->calls().size(), 1);
        f.api->release(u"createKov"_s);
        QCOMPARE(runTask(std::move(first)), std::optional(made));
    }

    // A create keeps its key until the service answers; the same content again reuses it, other content or
    // a refusal gets a new one. Each step is "name;outcome".
    void createOperationIds_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("lost answer, same content")
            << QStringList{u"Ada;offline"_s, u"Ada;ok"_s} << QStringList{u"op-1"_s, u"op-1"_s};
        QTest::newRow("lost answer, other content")
            << QStringList{u"Ada;offline"_s, u"Bea;ok"_s} << QStringList{u"op-1"_s, u"op-2"_s};
        QTest::newRow("lost answers, then the first content again")
            << QStringList{u"Ada;offline"_s, u"Bea;offline"_s, u"Ada;ok"_s}
            << QStringList{u"op-1"_s, u"op-2"_s, u"op-3"_s};
        QTest::newRow("blanks around the name are the same content")
            << QStringList{u"Ada;offline"_s, u" Ada ;ok"_s} << QStringList{u"op-1"_s, u"op-1"_s};
        QTest::newRow("refused, same content")
            << QStringList{u"Ada;refused"_s, u"Ada;ok"_s} << QStringList{u"op-1"_s, u"op-2"_s};
        QTest::newRow("refused, then lost, then same") << QStringList{u"Ada;refused"_s, u"Ada;offline"_s, u"Ada;ok"_s}
                                                       << QStringList{u"op-1"_s, u"op-2"_s, u"op-2"_s};
        QTest::newRow("server failure leaves it open")
            << QStringList{u"Ada;unavailable"_s, u"Ada;ok"_s} << QStringList{u"op-1"_s, u"op-1"_s};
        QTest::newRow("cancelled call") << QStringList{u"Ada;cancelled"_s, u"Ada;ok"_s}
                                        << QStringList{u"op-1"_s, u"op-1"_s};
        QTest::newRow("unreadable answer")
            << QStringList{u"Ada;unreadable"_s, u"Ada;ok"_s} << QStringList{u"op-1"_s, u"op-1"_s};
        QTest::newRow("unauthorized") << QStringList{u"Ada;unauthorized"_s, u"Ada;ok"_s}
                                      << QStringList{u"op-1"_s, u"op-2"_s};
    }
    void createOperationIds()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, keys);

        Fixture f(Mode::create());
        for (const QString &step : std::as_const(steps)) {
            const QString name = step.section(u';', 0, 0);
            const QString outcome = step.section(u';', 1, 1);
            if (outcome == u"ok")
                f.api->answer(u"createKov"_s, kovNamed(u"kov-9"_s, name.trimmed(), QString()));
            else if (outcome == u"offline")
                f.api->fail(u"createKov"_s, APIError::network(u"down"_s));
            else if (outcome == u"refused")
                f.api->fail(u"createKov"_s, serverError(APIErrorCode::limitReached, 429));
            else if (outcome == u"unavailable")
                f.api->fail(u"createKov"_s, serverError(APIErrorCode::providerUnavailable, 503));
            else if (outcome == u"cancelled")
                f.api->fail(u"createKov"_s, CancelledError());
            else if (outcome == u"unreadable")
                f.api->fail(u"createKov"_s, APIError::decoding(u"bad"_s));
            else if (outcome == u"unauthorized")
                f.api->fail(u"createKov"_s, serverError(APIErrorCode::unauthorized, 401));
            f.editor->setName(name);
            QCOMPARE(f.save().has_value(), outcome == u"ok");
        }
        QStringList sent;
        for (const auto &call : f.api->callsOf(u"createKov"_s))
            sent.append(call.arguments.value(u"operationId"_s).toString());
        QCOMPARE(sent, keys);
    }

    void stoppedWhileSaving()
    {
        Fixture f(Mode::create());
        f.api->answer(u"createKov"_s, kovNamed(u"kov-9"_s, u"Ada"_s, QString()));
        f.api->hold(u"createKov"_s);
        f.editor->setName(u"Ada"_s);
        QCoro::Task<std::optional<Kov>> saving = f.editor->awaitSave();
        f.editor->stop();
        QVERIFY(!f.editor->isSaving());
        f.api->release(u"createKov"_s);
        QCOMPARE(runTask(std::move(saving)), std::nullopt);
        QCOMPARE(f.editor->createdKov(), std::nullopt);
        QCOMPARE(f.editor->errorMessage(), QString());

        // A later save repeats the same create: no answer came.
        f.api->answer(u"createKov"_s, kovNamed(u"kov-9"_s, u"Ada"_s, QString()));
        QVERIFY(f.save());
        QCOMPARE(f.api->callsOf(u"createKov"_s).at(1).arguments.value(u"operationId"_s).toString(), u"op-1"_s);
    }

    void destroyedWhileSaving()
    {
        Fixture f(Mode::edit(edited), true);
        f.api->fail(u"updateKov"_s, modelUnavailable());
        f.modelsApi->hold(u"models"_s);
        f.editor->modelChoice()->select(u"v/fast"_s);
        QCoro::Task<std::optional<Kov>> saving = f.editor->awaitSave(); // waits for the catalogue
        f.editor.reset();
        f.modelsApi->release(u"models"_s);
        QCOMPARE(runTask(std::move(saving)), std::nullopt);
        drainEventLoop();
    }
};

} // namespace tst_koveditormodel

KOVS_TEST_GUILESS_MAIN(tst_koveditormodel::TestKovEditorModel);
#include "tst_koveditormodel.moc"
