#include "asynctest.h"
#include "fakeskillsmemoryapi.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsmodel.h"
#include "skills/skilltexts.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace kov::tst_skills {

using namespace Qt::StringLiterals;
using kov::test::FakeSkillsMemoryAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Skill skill(const QString &id, const QString &name, qint64 revision = 1)
{
    Skill made;
    made.id = id;
    made.workspaceId = u"wsp_1"_s;
    made.currentRevision = revision;
    made.definition.name = name;
    made.createdAt = start;
    made.updatedAt = start;
    return made;
}

QStringList ids(const QList<Skill> &skills)
{
    QStringList list;
    for (const Skill &each : skills)
        list.append(each.id + u'@' + QString::number(each.currentRevision));
    return list;
}

SkillDefinition definition(const QString &name, QList<QString> steps, QList<SkillInput> inputs,
                           QList<SkillCapability> capabilities)
{
    SkillDefinition made;
    made.name = name;
    made.description = u" Sums up the week "_s;
    made.whenToUse = u"Fridays"_s;
    made.instructions = u"Read the log."_s;
    made.expectedOutput = u"A page"_s;
    made.validationSteps = std::move(steps);
    made.inputs = std::move(inputs);
    made.requiredCapabilities = std::move(capabilities);
    return made;
}

QStringList rows(const QList<SkillEditorModel::InputDraft> &inputs)
{
    QStringList list;
    for (const SkillEditorModel::InputDraft &row : inputs)
        list.append(u"%1 %2 %3 %4 %5"_s.arg(row.id).arg(
            row.name, row.label, row.required ? u"required"_s : u"optional"_s, row.kind.rawValue()));
    return list;
}

} // namespace

class TestSkills : public QObject
{
    Q_OBJECT

private slots:
    void openEnumerations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("capability"); // else an input kind
        QTest::addColumn<int>("expectedCase");
        QTest::addColumn<QString>("label");

        QTest::newRow("text") << u"text"_s << false << int(SkillInputKindCase::text) << u"Text"_s;
        QTest::newRow("file") << u"file"_s << false << int(SkillInputKindCase::file) << u"File"_s;
        QTest::newRow("repository") << u"repository"_s << false << int(SkillInputKindCase::repository)
                                    << u"Repository"_s;
        QTest::newRow("unknown kind") << u"number"_s << false << int(SkillInputKindCase::other) << u"number"_s;
        QTest::newRow("kind in capitals") << u"Text"_s << false << int(SkillInputKindCase::other) << u"Text"_s;
        QTest::newRow("empty kind") << QString() << false << int(SkillInputKindCase::other) << QString();
        QTest::newRow("files") << u"files"_s << true << int(SkillCapabilityCase::files) << u"Files"_s;
        QTest::newRow("github.read") << u"github.read"_s << true << int(SkillCapabilityCase::githubRead)
                                     << u"GitHub (read)"_s;
        QTest::newRow("github.write") << u"github.write"_s << true << int(SkillCapabilityCase::githubWrite)
                                      << u"GitHub (write, with approval)"_s;
        QTest::newRow("Github.write") << u"Github.write"_s << true << int(SkillCapabilityCase::other)
                                      << u"Github.write"_s;
        QTest::newRow("padded") << u" files"_s << true << int(SkillCapabilityCase::other) << u" files"_s;
    }

    void openEnumerations()
    {
        QFETCH(QString, text);
        QFETCH(bool, capability);
        QFETCH(int, expectedCase);
        QFETCH(QString, label);
        const QByteArray wire = Coding::encodeBytes(text);
        if (capability) {
            const auto value = Coding::decodeBytes<SkillCapability>(wire);
            QCOMPARE(int(value.value()), expectedCase);
            QCOMPARE(SkillTexts::label(value), label);
            QCOMPARE(value.rawValue(), text);
            QCOMPARE(Coding::encodeBytes(value), wire);
        } else {
            const auto value = Coding::decodeBytes<SkillInputKind>(wire);
            QCOMPARE(int(value.value()), expectedCase);
            QCOMPARE(SkillTexts::label(value), label);
            QCOMPARE(value.rawValue(), text);
            QCOMPARE(Coding::encodeBytes(value), wire);
        }
    }

    void recordTexts()
    {
        QCOMPARE(SkillTexts::usedText(SkillRef{u"s"_s, 2, u"Weekly report"_s}), u"Used Weekly report (revision 2)"_s);
        QCOMPARE(MemoryTexts::label(MemoryScope::kov), u"This Kov only"_s);
        QCOMPARE(MemoryTexts::label(MemoryScope::workspace), u"All Kovs"_s);
        QCOMPARE(MemoryTexts::label(MemoryScope::unknown), u"Unknown scope"_s);
    }

    void applyReplacesOrAppends()
    {
        SkillsModel model({}, {std::make_shared<FakeSkillsMemoryAPI>()});
        QSignalSpy changed(&model, &SkillsModel::skillsChanged);
        model.apply(skill(u"a"_s, u"A"_s));
        model.apply(skill(u"b"_s, u"B"_s));
        model.apply(skill(u"c"_s, u"C"_s));
        QCOMPARE(ids(model.skills()), (QStringList{u"a@1"_s, u"b@1"_s, u"c@1"_s}));
        QCOMPARE(changed.size(), 3);

        // A known id is replaced where it stands, whatever else changed (its name, its archive date).
        Skill archived = skill(u"b"_s, u"B renamed"_s, 2);
        archived.archivedAt = start;
        model.apply(archived);
        QCOMPARE(ids(model.skills()), (QStringList{u"a@1"_s, u"b@2"_s, u"c@1"_s}));
        QCOMPARE(model.skills().at(1), archived);
        QCOMPARE(changed.size(), 4);

        // The same skill again changes nothing.
        model.apply(archived);
        QCOMPARE(changed.size(), 4);
        QCOMPARE(model.skills().size(), 3);
    }

    void editorStartsFromTheModeAndPrefill()
    {
        const SkillDefinition proposed = definition(
            u" Weekly report "_s, {u"first"_s, u" second "_s, u"third"_s},
            {{u"topic"_s, u"Topic"_s, true, SkillInputKindCase::text},
             {u"repo"_s, u" Repository"_s, false, SkillInputKind::fromRawValue(u"repository"_s)},
             {u"tint"_s, u"Tint"_s, false, SkillInputKind::fromRawValue(u"colour"_s)}},
            {SkillCapabilityCase::githubWrite, SkillCapabilityCase::files, SkillCapabilityCase::githubWrite});
        const auto api = std::make_shared<FakeSkillsMemoryAPI>();

        SkillEditorModel fromProposal({}, {api}, SkillEditorModel::Mode::create(u"run_1"_s, u"prp_1"_s), proposed);
        QCOMPARE(fromProposal.mode(), SkillEditorModel::Mode::create(u"run_1"_s, u"prp_1"_s));
        QCOMPARE(fromProposal.mode().asCreate()->proposalId, std::optional(u"prp_1"_s));
        // Held as they came: trimming is for saving.
        QCOMPARE(fromProposal.name(), u" Weekly report "_s);
        QCOMPARE(fromProposal.descriptionText(), u" Sums up the week "_s);
        QCOMPARE(fromProposal.whenToUse(), u"Fridays"_s);
        QCOMPARE(fromProposal.instructions(), u"Read the log."_s);
        QCOMPARE(fromProposal.expectedOutput(), u"A page"_s);
        QCOMPARE(fromProposal.validationStepsText(), u"first\n second \nthird"_s);
        QCOMPARE(rows(fromProposal.inputs()),
                 (QStringList{u"0 topic Topic required text"_s, u"1 repo  Repository optional repository"_s,
                              u"2 tint Tint optional colour"_s}));
        QCOMPARE(fromProposal.capabilities(),
                 (QSet<SkillCapability>{SkillCapabilityCase::files, SkillCapabilityCase::githubWrite}));
        QCOMPARE(fromProposal.baseRevision(), std::nullopt);

        SkillEditorModel fromScratch({}, {api}, SkillEditorModel::Mode::create(), std::nullopt);
        QCOMPARE(fromScratch.name(), QString());
        QCOMPARE(fromScratch.validationStepsText(), QString());
        QVERIFY(fromScratch.inputs().isEmpty());
        QVERIFY(fromScratch.capabilities().isEmpty());
        QVERIFY(!fromScratch.mode().asEdit());

        // An edit shows the skill's own definition; a prefill is ignored.
        Skill saved = skill(u"skl_1"_s, u"Saved"_s, 7);
        saved.definition = definition(u"Saved"_s, {}, {{u"only"_s, u"Only"_s, true, SkillInputKindCase::file}}, {});
        SkillEditorModel editing({}, {api}, SkillEditorModel::Mode::edit(saved), proposed);
        QCOMPARE(editing.name(), u"Saved"_s);
        QCOMPARE(editing.validationStepsText(), QString());
        QCOMPARE(rows(editing.inputs()), QStringList{u"0 only Only required file"_s});
        QCOMPARE(editing.baseRevision(), std::optional<qint64>(7));
        QCOMPARE(editing.mode().asEdit()->skill, saved);
        QVERIFY(!editing.onSaved);
        QCOMPARE(api->calls().size(), 0);
    }

    // Typing in an input row changes that row's roles only: a rebuilt list would take the field's focus.
    void editorInputRowChangesInPlace_data()
    {
        using R = SkillInputRowsModel;
        QTest::addColumn<QString>("field");
        QTest::addColumn<QList<int>>("roles");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("name") << u"name"_s << QList<int>{R::NameRole} << int(R::NameRole) << QVariant(u"area"_s);
        QTest::newRow("label") << u"label"_s << QList<int>{R::LabelRole} << int(R::LabelRole) << QVariant(u"Area"_s);
        QTest::newRow("required") << u"required"_s << QList<int>{R::IsRequiredRole} << int(R::IsRequiredRole)
                                  << QVariant(true);
        QTest::newRow("kind") << u"kind"_s << QList<int>{R::KindRole, R::KindIndexRole} << int(R::KindIndexRole)
                              << QVariant(1);
    }

    void editorInputRowChangesInPlace()
    {
        QFETCH(QString, field);
        QFETCH(QList<int>, roles);
        QFETCH(int, role);
        QFETCH(QVariant, value);
        const SkillDefinition start = definition(u"Weekly"_s, {},
                                                 {{u"topic"_s, u"Topic"_s, true, SkillInputKindCase::text},
                                                  {u"repo"_s, u"Repository"_s, false, SkillInputKindCase::repository},
                                                  {u"tint"_s, u"Tint"_s, false, SkillInputKindCase::text}},
                                                 {});
        SkillEditorModel model({}, {std::make_shared<FakeSkillsMemoryAPI>()}, SkillEditorModel::Mode::create(), start);
        SkillInputRowsModel *shown = model.inputRows();
        QCOMPARE(shown->count(), 3);
        QSignalSpy changed(shown, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(shown, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(shown, &QAbstractItemModel::modelReset);
        if (field == u"name"_s)
            model.setInputName(1, value.toString());
        else if (field == u"label"_s)
            model.setInputLabel(1, value.toString());
        else if (field == u"required"_s)
            model.setInputRequired(1, value.toBool());
        else
            model.setInputKind(1, u"file"_s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), roles);
        QCOMPARE(shown->value(1, role), value);
        QCOMPARE(shown->value(1, SkillInputRowsModel::InputIdRole), QVariant(1));
        QCOMPARE(removed.size(), 0);
        QCOMPARE(reset.size(), 0);
    }

    // Added and removed rows come and go one by one; the others keep their rows.
    void editorInputRowsComeAndGo()
    {
        const SkillDefinition start = definition(u"Weekly"_s, {},
                                                 {{u"topic"_s, u"Topic"_s, true, SkillInputKindCase::text},
                                                  {u"repo"_s, u"Repository"_s, false, SkillInputKindCase::text}},
                                                 {});
        SkillEditorModel model({}, {std::make_shared<FakeSkillsMemoryAPI>()}, SkillEditorModel::Mode::create(), start);
        SkillInputRowsModel *shown = model.inputRows();
        QSignalSpy inserted(shown, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(shown, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(shown, &QAbstractItemModel::modelReset);
        model.addInput();
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 2);
        QCOMPARE(shown->value(2, SkillInputRowsModel::InputIdRole), QVariant(2));
        QCOMPARE(shown->value(2, SkillInputRowsModel::KindIndexRole), QVariant(0));
        model.removeInput(0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(shown->value(0, SkillInputRowsModel::NameRole), QVariant(u"repo"_s));
        QCOMPARE(reset.size(), 0);
    }
};

} // namespace kov::tst_skills

KOVS_TEST_GUILESS_MAIN(kov::tst_skills::TestSkills);
#include "tst_skills.moc"
