#include "core/coding.h"
#include "fixtures.h"
#include "records/skill.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace tst_skillrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;

namespace {

QDateTime date(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

template <class T>
QByteArray reencoded(const QJsonValue &value)
{
    return Coding::encodeBytes(decode<T>(value));
}

// The records by name, so that one table covers them all: decoded and encoded again (throws when decoding fails).
QByteArray reencode(const QString &record, const QJsonValue &value)
{
    static const QMap<QString, std::function<QByteArray(const QJsonValue &)>> coders{
        {u"SkillInput"_s, reencoded<SkillInput>},
        {u"SkillDefinition"_s, reencoded<SkillDefinition>},
        {u"Skill"_s, reencoded<Skill>},
        {u"SkillRevision"_s, reencoded<SkillRevision>},
        {u"KovSkillAssignment"_s, reencoded<KovSkillAssignment>},
        {u"SkillRef"_s, reencoded<SkillRef>},
        {u"SkillInvocation"_s, reencoded<SkillInvocation>},
        {u"SkillsResponse"_s, reencoded<SkillsResponse>},
        {u"SkillAssignmentsResponse"_s, reencoded<SkillAssignmentsResponse>},
    };
    return coders.value(record)(value);
}

} // namespace

class TestSkillRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullSkill()
    {
        const Skill skill = roundTrip<Skill>(fixtureBytes(u"records/skill-full.json"_s));
        QCOMPARE(skill.id, u"skl_1"_s);
        QCOMPARE(skill.workspaceId, u"ws_1"_s);
        QCOMPARE(skill.currentRevision, 3);
        QVERIFY(skill.isArchived());
        QCOMPARE(skill.archivedAt, date("2026-10-05T10:00:00Z"));
        QCOMPARE(skill.createdAt, date("2026-10-01T08:05:09.250Z"));
        QCOMPARE(skill.updatedAt, date("2026-10-02T09:00:00Z"));

        const SkillDefinition &definition = skill.definition;
        QCOMPARE(definition.name, u"Weekly report"_s);
        QCOMPARE(definition.whenToUse, u"On Fridays."_s);
        QCOMPARE(definition.instructions, u"Collect the week's changes.\nWrite a short report."_s);
        QCOMPARE(definition.validationSteps, (QList<QString>{u"Check the dates"_s, u"Check the links"_s}));
        QCOMPARE(definition.expectedOutput, u"A Markdown report."_s);
        QCOMPARE(definition.inputs.size(), 3);
        QCOMPARE(definition.inputs.at(1),
                 (SkillInput{u"repo"_s, u"Repository"_s, false, SkillInputKindCase::repository}));
        QCOMPARE(definition.inputs.at(2).kind, SkillInputKind::fromRawValue(u"number"_s));
        QCOMPARE(definition.requiredCapabilities,
                 (QList<SkillCapability>{SkillCapabilityCase::files, SkillCapabilityCase::githubRead,
                                         SkillCapabilityCase::githubWrite,
                                         SkillCapability::fromRawValue(u"calendar.read"_s)}));

        // Unknown kinds and capabilities go back to the service exactly as they came.
        const QJsonObject encoded = encode(skill).toObject();
        const QJsonObject encodedDefinition = encoded.value("definition"_L1).toObject();
        QCOMPARE(encodedDefinition.value("inputs"_L1).toArray().at(2).toObject().value("kind"_L1).toString(),
                 u"number"_s);
        QCOMPARE(encodedDefinition.value("requiredCapabilities"_L1).toArray().at(3).toString(), u"calendar.read"_s);
        QVERIFY(!encoded.contains("futureField"_L1));
    }

    void minimalSkill()
    {
        const Skill skill = roundTrip<Skill>(fixtureBytes(u"records/skill-minimal.json"_s));
        QCOMPARE(skill.workspaceId, QString());
        QCOMPARE(skill.updatedAt, skill.createdAt);
        QVERIFY(!skill.isArchived());
        QCOMPARE(skill.definition, SkillDefinition{});

        const QJsonObject encoded = encode(skill).toObject();
        QVERIFY(!encoded.contains("archivedAt"_L1));
        QCOMPARE(encoded.value("updatedAt"_L1).toString(), u"2026-10-01T00:00:00.000Z"_s);
        // Every key of the definition is written, empty texts and lists included.
        QCOMPARE(encoded.value("definition"_L1).toObject().keys(),
                 (QStringList{u"description"_s, u"expectedOutput"_s, u"inputs"_s, u"instructions"_s, u"name"_s,
                              u"requiredCapabilities"_s, u"validationSteps"_s, u"whenToUse"_s}));
    }

    void records_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // the encoding of the decoded record; empty: decoding fails

        const QByteArray emptyDefinition =
            R"({"description":"","expectedOutput":"","inputs":[],"instructions":"",)"
            R"("name":"","requiredCapabilities":[],"validationSteps":[],"whenToUse":""})";

        QTest::newRow("input: only a name takes the defaults")
            << u"SkillInput"_s << QByteArray(R"({"name":"topic"})")
            << QByteArray(R"({"kind":"text","label":"topic","name":"topic","required":true})");
        QTest::newRow("input: null label is the name")
            << u"SkillInput"_s << QByteArray(R"({"name":"topic","label":null})")
            << QByteArray(R"({"kind":"text","label":"topic","name":"topic","required":true})");
        QTest::newRow("input: required false is kept")
            << u"SkillInput"_s << QByteArray(R"({"name":"t","label":"T","required":false,"kind":"file"})")
            << QByteArray(R"({"kind":"file","label":"T","name":"t","required":false})");
        QTest::newRow("input: unknown kind is kept")
            << u"SkillInput"_s << QByteArray(R"({"name":"n","kind":"number"})")
            << QByteArray(R"({"kind":"number","label":"n","name":"n","required":true})");
        QTest::newRow("input: required as text fails")
            << u"SkillInput"_s << QByteArray(R"({"name":"t","required":"yes"})") << QByteArray();
        QTest::newRow("input: kind as number fails")
            << u"SkillInput"_s << QByteArray(R"({"name":"t","kind":1})") << QByteArray();
        QTest::newRow("input: no name fails") << u"SkillInput"_s << QByteArray(R"({"label":"T"})") << QByteArray();

        QTest::newRow("definition: empty object") << u"SkillDefinition"_s << QByteArray("{}") << emptyDefinition;
        QTest::newRow("definition: nulls are defaults")
            << u"SkillDefinition"_s << QByteArray(R"({"name":null,"inputs":null,"requiredCapabilities":null})")
            << emptyDefinition;
        QTest::newRow("definition: one input without a name fails")
            << u"SkillDefinition"_s << QByteArray(R"({"inputs":[{"name":"a"},{"label":"b"}]})") << QByteArray();
        QTest::newRow("definition: a capability that is no text fails")
            << u"SkillDefinition"_s << QByteArray(R"({"requiredCapabilities":["files",2]})") << QByteArray();
        QTest::newRow("definition: name as number fails")
            << u"SkillDefinition"_s << QByteArray(R"({"name":5})") << QByteArray();

        const QByteArray skillHead =
            R"({"id":"s","currentRevision":1,"definition":{},"createdAt":"2026-10-01T00:00:00Z")";
        QTest::newRow("skill: archivedAt null is not archived")
            << u"Skill"_s << QByteArray(skillHead + R"(,"archivedAt":null})")
            << QByteArray(R"({"createdAt":"2026-10-01T00:00:00.000Z","currentRevision":1,"definition":)" +
                          emptyDefinition + R"(,"id":"s","updatedAt":"2026-10-01T00:00:00.000Z","workspaceId":""})");
        QTest::newRow("skill: no currentRevision fails")
            << u"Skill"_s << QByteArray(R"({"id":"s","definition":{},"createdAt":"2026-10-01T00:00:00Z"})")
            << QByteArray();
        QTest::newRow("skill: no definition fails")
            << u"Skill"_s << QByteArray(R"({"id":"s","currentRevision":1,"createdAt":"2026-10-01T00:00:00Z"})")
            << QByteArray();
        QTest::newRow("skill: definition null fails")
            << u"Skill"_s
            << QByteArray(R"({"id":"s","currentRevision":1,"definition":null,"createdAt":"2026-10-01T00:00:00Z"})")
            << QByteArray();
        QTest::newRow("skill: archivedAt not a date fails")
            << u"Skill"_s << QByteArray(skillHead + R"(,"archivedAt":"2026-10-05"})") << QByteArray();
        QTest::newRow("skill: updatedAt not a date fails")
            << u"Skill"_s << QByteArray(skillHead + R"(,"updatedAt":5})") << QByteArray();

        QTest::newRow("revision: no sourceRunId")
            << u"SkillRevision"_s
            << QByteArray(R"({"skillId":"abc","revision":12,"definition":{},"createdAt":"2026-10-01T00:00:00Z"})")
            << QByteArray(R"({"createdAt":"2026-10-01T00:00:00.000Z","definition":)" + emptyDefinition +
                          R"(,"revision":12,"skillId":"abc"})");
        QTest::newRow("revision: no createdAt fails")
            << u"SkillRevision"_s << QByteArray(R"({"skillId":"abc","revision":12,"definition":{}})") << QByteArray();

        QTest::newRow("assignment") << u"KovSkillAssignment"_s
                                    << QByteArray(R"({"kovId":"k","skillId":"s","assignedAt":"2026-10-01T00:00:00Z"})")
                                    << QByteArray(
                                           R"({"assignedAt":"2026-10-01T00:00:00.000Z","kovId":"k","skillId":"s"})");
        QTest::newRow("assignment: no kovId fails")
            << u"KovSkillAssignment"_s << QByteArray(R"({"skillId":"s","assignedAt":"2026-10-01T00:00:00Z"})")
            << QByteArray();

        QTest::newRow("ref") << u"SkillRef"_s << QByteArray(R"({"skillId":"s","revision":2,"name":"N"})")
                             << QByteArray(R"({"name":"N","revision":2,"skillId":"s"})");
        QTest::newRow("ref: no name fails")
            << u"SkillRef"_s << QByteArray(R"({"skillId":"s","revision":2})") << QByteArray();
        QTest::newRow("ref: revision as text fails")
            << u"SkillRef"_s << QByteArray(R"({"skillId":"s","revision":"2","name":"N"})") << QByteArray();

        QTest::newRow("invocation: revision null, inputs empty")
            << u"SkillInvocation"_s << QByteArray(R"({"skillId":"s","revision":null,"inputs":{}})")
            << QByteArray(R"({"inputs":{},"skillId":"s"})");
        QTest::newRow("invocation: revision and inputs")
            << u"SkillInvocation"_s << QByteArray(R"({"skillId":"s","revision":4,"inputs":{"topic":"Q4","a":""}})")
            << QByteArray(R"({"inputs":{"a":"","topic":"Q4"},"revision":4,"skillId":"s"})");
        QTest::newRow("invocation: no inputs fails")
            << u"SkillInvocation"_s << QByteArray(R"({"skillId":"s"})") << QByteArray();
        QTest::newRow("invocation: inputs null fails")
            << u"SkillInvocation"_s << QByteArray(R"({"skillId":"s","inputs":null})") << QByteArray();
        QTest::newRow("invocation: an input that is no text fails")
            << u"SkillInvocation"_s << QByteArray(R"({"skillId":"s","inputs":{"n":3}})") << QByteArray();

        QTest::newRow("skills: empty list")
            << u"SkillsResponse"_s << QByteArray(R"({"skills":[]})") << QByteArray(R"({"skills":[]})");
        QTest::newRow("skills: no list fails") << u"SkillsResponse"_s << QByteArray("{}") << QByteArray();
        QTest::newRow("skills: one skill with a nameless input fails the answer")
            << u"SkillsResponse"_s
            << QByteArray(R"({"skills":[)" + skillHead +
                          R"(},{"id":"t","currentRevision":1,)"
                          R"("definition":{"inputs":[{"label":"x"}]},"createdAt":"2026-10-01T00:00:00Z"}]})")
            << QByteArray();
        QTest::newRow("assignments: empty list") << u"SkillAssignmentsResponse"_s << QByteArray(R"({"assignments":[]})")
                                                 << QByteArray(R"({"assignments":[]})");
        QTest::newRow("assignments: no list fails")
            << u"SkillAssignmentsResponse"_s << QByteArray(R"({"assignments":null})") << QByteArray();
    }

    void records()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, reencode(record, json(input)));
            return;
        }
        const QByteArray encoded = reencode(record, json(input));
        QCOMPARE(encoded, expected);
        QCOMPARE(reencode(record, json(encoded)), expected);
    }

    void derivedValues()
    {
        QCOMPARE(knownSkillCapabilities(),
                 (QList<SkillCapability>{SkillCapabilityCase::files, SkillCapabilityCase::githubRead,
                                         SkillCapabilityCase::githubWrite}));

        const SkillRevision twelve{u"abc"_s, 12, {}, date("2026-10-01T00:00:00Z"), std::nullopt};
        SkillRevision thirteen = twelve;
        thirteen.revision = 13;
        QCOMPARE(twelve.id(), u"abc#12"_s);
        QVERIFY(twelve.id() != thirteen.id());

        Skill skill;
        skill.archivedAt = date("1970-01-01T00:00:00Z");
        QVERIFY(skill.isArchived()); // any date counts, the epoch too
    }
};

} // namespace tst_skillrecords

KOVS_TEST_GUILESS_MAIN(tst_skillrecords::TestSkillRecords);
#include "tst_skillrecords.moc"
