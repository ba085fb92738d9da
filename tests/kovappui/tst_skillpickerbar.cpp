#include "conversation/skillpickerpresentation.h"

#include "rowsignals.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace tst_skillpickerbar {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

SkillInput input(const QString &name, const QString &label, bool required, const QString &kind)
{
    return SkillInput{name, label, required, SkillInputKind::fromRawValue(kind)};
}

Skill skillWith(QList<SkillInput> inputs)
{
    Skill skill;
    skill.id = u"s1"_s;
    skill.currentRevision = 2;
    skill.definition.name = u"Weekly report"_s;
    skill.definition.description = u"Writes the weekly report."_s;
    skill.definition.inputs = std::move(inputs);
    return skill;
}

File file(const QString &id, const QString &name)
{
    File value;
    value.id = id;
    value.originalName = name;
    return value;
}

using Options = QList<std::pair<QString, QString>>;

} // namespace

class TestSkillPickerBar : public QObject
{
    Q_OBJECT

private slots:
    // One row per input in the definition's order: its title, control, value and, once revealed, issue.
    void inputRows_data()
    {
        QTest::addColumn<SkillInput>("definition");
        QTest::addColumn<SkillPickerState>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("control");
        QTest::addColumn<Options>("options");
        QTest::addColumn<QString>("issue");

        using C = SkillInputRow::Control;
        SkillPickerState base;
        base.readyFiles = {file(u"f1"_s, u"notes.md"_s), file(u"f2"_s, u"data.csv"_s)};
        base.repositories = {u"kov/app"_s, u"kov/site"_s};
        base.issues = {{u"topic"_s, u"Fill in Topic."_s}};

        SkillPickerState revealed = base;
        revealed.showsIssues = true;
        SkillPickerState nothingToPick = base;
        nothingToPick.readyFiles.clear();
        nothingToPick.repositories.clear();

        QTest::newRow("a required text input: the bare label") << input(u"topic"_s, u"Topic"_s, true, u"text"_s) << base
                                                               << u"Topic"_s << int(C::text) << Options{} << QString();
        QTest::newRow("an optional input says so") << input(u"note"_s, u"Note"_s, false, u"text"_s) << base
                                                   << u"Note (optional)"_s << int(C::text) << Options{} << QString();
        QTest::newRow("an issue shows only once revealed")
            << input(u"topic"_s, u"Topic"_s, true, u"text"_s) << revealed << u"Topic"_s << int(C::text) << Options{}
            << u"Fill in Topic."_s;
        QTest::newRow("a file input offers the ready files after the empty choice")
            << input(u"doc"_s, u"Document"_s, true, u"file"_s) << base << u"Document"_s << int(C::file)
            << Options{{u"Choose a file"_s, QString()}, {u"notes.md"_s, u"f1"_s}, {u"data.csv"_s, u"f2"_s}}
            << QString();
        QTest::newRow("no ready files: only the empty choice")
            << input(u"doc"_s, u"Document"_s, true, u"file"_s) << nothingToPick << u"Document"_s << int(C::file)
            << Options{{u"Choose a file"_s, QString()}} << QString();
        QTest::newRow("a repository input offers the usable repositories")
            << input(u"repo"_s, u"Repository"_s, false, u"repository"_s) << base << u"Repository (optional)"_s
            << int(C::repository)
            << Options{{u"Choose a repository"_s, QString()},
                       {u"kov/app"_s, u"kov/app"_s},
                       {u"kov/site"_s, u"kov/site"_s}}
            << QString();
        QTest::newRow("no repositories: only the empty choice")
            << input(u"repo"_s, u"Repository"_s, true, u"repository"_s) << nothingToPick << u"Repository"_s
            << int(C::repository) << Options{{u"Choose a repository"_s, QString()}} << QString();
        QTest::newRow("an unknown kind is a text field") << input(u"when"_s, u"When"_s, true, u"date"_s) << base
                                                         << u"When"_s << int(C::text) << Options{} << QString();
    }
    void inputRows()
    {
        QFETCH(SkillInput, definition);
        QFETCH(SkillPickerState, state);
        QFETCH(QString, title);
        QFETCH(int, control);
        QFETCH(Options, options);
        QFETCH(QString, issue);

        state.selected = skillWith({definition});
        const QList<SkillInputRow> rows = SkillPickerPresentation::inputRows(state);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].name, definition.name);
        QCOMPARE(rows[0].title, title);
        QCOMPARE(static_cast<int>(rows[0].control), control);
        QCOMPARE(rows[0].options, options);
        QCOMPARE(rows[0].issue, issue);
    }

    void noSkillNoRows()
    {
        SkillPickerPresentation bar;
        QVERIFY(!bar.hasSkill());
        QCOMPARE(bar.inputs()->count(), 0);
        QCOMPARE(SkillPickerPresentation::inputRows({}).size(), 0);
    }

    // Entries reach the state as changes of their own rows' roles (the field typed into stays the same item);
    // the picker shows the entered choice; removing the skill clears every entry and hides the problems again.
    void entriesAndRemoval()
    {
        using L = SkillInputListModel;
        SkillPickerState state;
        state.selected = skillWith(
            {input(u"topic"_s, u"Topic"_s, true, u"text"_s), input(u"doc"_s, u"Document"_s, true, u"file"_s)});
        state.readyFiles = {file(u"f1"_s, u"notes.md"_s), file(u"f2"_s, u"data.csv"_s)};
        state.showsIssues = true;
        SkillPickerPresentation bar;
        QAbstractItemModelTester tester(bar.inputs(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        bar.setState(state);
        const L *inputs = bar.inputs();
        QCOMPARE(inputs->count(), 2);
        QCOMPARE(bar.inputsLabel(), u"Inputs for Weekly report"_s);
        QCOMPARE(inputs->value(0, L::NameRole).toString(), u"topic"_s);
        QCOMPARE(inputs->value(0, L::ControlRole).toString(), u"text"_s);
        QCOMPARE(inputs->value(1, L::TitleRole).toString(), u"Document"_s);
        QCOMPARE(inputs->value(1, L::ControlRole).toString(), u"file"_s);
        QCOMPARE(inputs->value(1, L::CurrentIndexRole).toInt(), 0);
        const QVariantList options = inputs->value(1, L::OptionsRole).toList();
        QCOMPARE(options.size(), 3);
        QCOMPARE(options[2].toMap().value(u"text"_s).toString(), u"data.csv"_s);
        QCOMPARE(options[2].toMap().value(u"value"_s).toString(), u"f2"_s);

        kov::test::RowSignals rows(bar.inputs());
        bar.setValue(u"doc"_s, u"f2"_s);
        bar.setValue(u"topic"_s, u"Sales"_s);
        bar.setValue(u"topic"_s, u"Sales"_s);
        QCOMPARE(rows.lines, (QStringList{u"change 1 value,currentIndex"_s, u"change 0 value"_s}));
        QCOMPARE(inputs->value(0, L::ValueRole).toString(), u"Sales"_s);
        QCOMPARE(inputs->value(1, L::CurrentIndexRole).toInt(), 2);

        bar.clear();
        QVERIFY(!bar.hasSkill());
        QCOMPARE(inputs->count(), 0);
        QVERIFY(bar.state().values.isEmpty());
        QVERIFY(!bar.state().showsIssues);

        state.showsIssues = false;
        bar.setState(state);
        QCOMPARE(inputs->value(0, L::ValueRole).toString(), QString());
    }

    // The missing capabilities are rows of their own: typing into the form leaves them be, and a problem
    // that is solved is one row removed.
    void capabilityProblems()
    {
        const QString github = u"This skill needs to read GitHub."_s;
        const QString linear = u"This skill needs to write to Linear."_s;
        SkillPickerState state;
        state.selected = skillWith({input(u"topic"_s, u"Topic"_s, true, u"text"_s)});
        state.capabilityProblems = {github, linear};
        SkillPickerPresentation bar;
        QAbstractItemModelTester tester(bar.capabilityProblems(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        bar.setState(state);
        QCOMPARE(bar.capabilityProblems()->texts(), (QStringList{github, linear}));
        QCOMPARE(bar.capabilityProblems()->value(1, TextListModel::TextRole).toString(), linear);

        kov::test::RowSignals rows(bar.capabilityProblems());
        bar.setValue(u"topic"_s, u"Sales"_s);
        QCOMPARE(rows.lines, QStringList{});
        state.capabilityProblems = {linear};
        bar.setState(state);
        QCOMPARE(rows.lines, QStringList{u"remove 0 0"_s});
    }
};

} // namespace tst_skillpickerbar

KOVS_TEST_MAIN(tst_skillpickerbar::TestSkillPickerBar);

#include "tst_skillpickerbar.moc"
