#include "core/coding.h"
#include "fixtures.h"
#include "records/runcontext.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_runcontextrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;

namespace {

QJsonObject withKey(const QByteArray &base, const QString &key, const QByteArray &value)
{
    QJsonObject object = json(base).toObject();
    if (value.isEmpty())
        object.remove(key);
    else
        object.insert(key, json(value));
    return object;
}

} // namespace

class TestRunContextRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullSnapshot()
    {
        const auto snapshot = roundTrip<RunContextSnapshot>(fixtureBytes(u"records/runcontext-full.json"_s));
        QCOMPARE(snapshot.runId, u"run_1"_s);
        QCOMPARE(snapshot.kovConfigVersion, 7);
        QCOMPARE(snapshot.model, u"vendor/model-large"_s);
        QCOMPARE(snapshot.skill, (RunContextSkill{u"skl_1"_s, 3, u"Weekly report"_s}));
        QCOMPARE(snapshot.injectedMemoryIds, (QList<QString>{u"mem_1"_s, u"mem_2"_s}));
        QCOMPARE(snapshot.omittedMemoryIds, QList<QString>{u"mem_3"_s});
        QCOMPARE(snapshot.omittedReason, u"budget_exceeded"_s);
        QVERIFY(snapshot.memoryEnabled);
        QCOMPARE(snapshot.tools, (QList<QString>{u"files.read"_s, u"github.search"_s}));
        QCOMPARE(snapshot.attachments, (QList<FileRef>{{u"file_1"_s, u"notes.pdf"_s, u"application/pdf"_s, 20480, 2}}));
        QCOMPARE(snapshot.steps, (QList<ContextStep>{{1, u"vendor/model-small"_s, ModelTierCase::small,
                                                      u"simple_question"_s, std::nullopt},
                                                     {2, u"vendor/model-large"_s, ModelTier::fromRawValue(u"x_large"_s),
                                                      u"retry"_s, u"vendor/model-small"_s}}));
        QCOMPARE(snapshot.steps.at(0).id(), u"1#vendor/model-small#"_s);
        QCOMPARE(snapshot.steps.at(1).id(), u"2#vendor/model-large#vendor/model-small"_s);
    }

    void minimalSnapshot()
    {
        const auto snapshot = roundTrip<RunContextSnapshot>(fixtureBytes(u"records/runcontext-minimal.json"_s));
        QCOMPARE(snapshot,
                 (RunContextSnapshot{u"run_2"_s, 0, QString(), std::nullopt, {}, {}, std::nullopt, true, {}, {}, {}}));
        QCOMPARE(encode(snapshot).toObject().keys(),
                 (QStringList{u"attachments"_s, u"injectedMemoryIds"_s, u"kovConfigVersion"_s, u"memoryEnabled"_s,
                              u"model"_s, u"omittedMemoryIds"_s, u"runId"_s, u"steps"_s, u"tools"_s}));
    }

    void snapshotKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // empty: the key is removed
        QTest::addColumn<bool>("decodes");

        QTest::newRow("steps: one without a model drops all")
            << u"steps"_s << QByteArray(R"([{"step":1,"model":"a"},{"step":2}])") << true;
        QTest::newRow("steps: a text") << u"steps"_s << QByteArray(R"("none")") << true;
        QTest::newRow("steps: an object") << u"steps"_s << QByteArray(R"({"model":"a"})") << true;
        QTest::newRow("steps: null") << u"steps"_s << QByteArray("null") << true;
        QTest::newRow("memory off") << u"memoryEnabled"_s << QByteArray("false") << true;
        QTest::newRow("skill without a name") << u"skill"_s << QByteArray(R"({"skillId":"s","revision":1})") << false;
        QTest::newRow("skill null") << u"skill"_s << QByteArray("null") << true;
        QTest::newRow("no runId") << u"runId"_s << QByteArray() << false;
        QTest::newRow("runId null") << u"runId"_s << QByteArray("null") << false;
        QTest::newRow("config version as text") << u"kovConfigVersion"_s << QByteArray(R"("7")") << false;
        QTest::newRow("tool that is no text") << u"tools"_s << QByteArray(R"(["a",1])") << false;
        QTest::newRow("memory id that is no text") << u"omittedMemoryIds"_s << QByteArray(R"([null])") << false;
        QTest::newRow("one bad attachment")
            << u"attachments"_s << QByteArray(R"([{"fileId":"f","name":"n","mediaType":"m","byteSize":1}])") << false;
        QTest::newRow("memoryEnabled as text") << u"memoryEnabled"_s << QByteArray(R"("no")") << false;
        QTest::newRow("omittedReason as number") << u"omittedReason"_s << QByteArray("3") << false;
    }

    void snapshotKeys()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(bool, decodes);
        const QJsonObject object = withKey(fixtureBytes(u"records/runcontext-full.json"_s), key, value);
        if (!decodes) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, decode<RunContextSnapshot>(object));
            return;
        }
        const auto snapshot = decode<RunContextSnapshot>(object);
        const auto full = Coding::decodeBytes<RunContextSnapshot>(fixtureBytes(u"records/runcontext-full.json"_s));
        // Everything but the changed key is as in the full snapshot.
        auto expected = full;
        if (key == "steps"_L1)
            expected.steps.clear();
        else if (key == "memoryEnabled"_L1)
            expected.memoryEnabled = false;
        else if (key == "skill"_L1)
            expected.skill.reset();
        QCOMPARE(snapshot, expected);
    }

    void contextStep_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected"); // empty: decoding fails
        QTest::addColumn<QString>("id");

        QTest::newRow("only a model") << QByteArray(R"({"model":"m"})")
                                      << QByteArray(R"({"model":"m","routingReason":"","step":0,"tier":""})")
                                      << u"0#m#"_s;
        QTest::newRow("every field")
            << QByteArray(R"({"step":3,"model":"m","tier":"large","routingReason":"r","escalatedFrom":"f"})")
            << QByteArray(R"({"escalatedFrom":"f","model":"m","routingReason":"r","step":3,"tier":"large"})")
            << u"3#m#f"_s;
        QTest::newRow("bad values take defaults")
            << QByteArray(R"({"step":"3","model":"m","tier":5,"routingReason":[],"escalatedFrom":false})")
            << QByteArray(R"({"model":"m","routingReason":"","step":0,"tier":""})") << u"0#m#"_s;
        QTest::newRow("nulls take defaults")
            << QByteArray(R"({"step":null,"model":"m","tier":null,"routingReason":null,"escalatedFrom":null})")
            << QByteArray(R"({"model":"m","routingReason":"","step":0,"tier":""})") << u"0#m#"_s;
        QTest::newRow("unknown tier kept")
            << QByteArray(R"({"step":3,"model":"m","tier":"Large"})")
            << QByteArray(R"({"model":"m","routingReason":"","step":3,"tier":"Large"})") << u"3#m#"_s;
        QTest::newRow("no model") << QByteArray(R"({"step":3})") << QByteArray() << QString();
        QTest::newRow("model null") << QByteArray(R"({"model":null})") << QByteArray() << QString();
        QTest::newRow("model as number") << QByteArray(R"({"model":1})") << QByteArray() << QString();
    }

    void contextStep()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QFETCH(QString, id);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<ContextStep>(input));
            return;
        }
        const auto step = roundTrip<ContextStep>(input);
        QCOMPARE(Coding::encodeBytes(step), expected);
        QCOMPARE(step.id(), id);
    }

    void proposals_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<ProposalKind>("kind");
        QTest::addColumn<ProposalStatus>("status");
        QTest::addColumn<ProposalPayload>("payload");

        const ProposalPayload unknown = UnknownProposal{};
        SkillDefinition named;
        named.name = u"N"_s;

        QTest::newRow("no kind ignores a good payload")
            << QByteArray(R"({"id":"p","status":"pending","payload":{"name":"N"}})") << ProposalKind::unknown
            << ProposalStatus::pending << unknown;
        QTest::newRow("skill, empty payload")
            << QByteArray(R"({"id":"p","kind":"skill","payload":{}})") << ProposalKind::skill << ProposalStatus::unknown
            << ProposalPayload(SkillDefinition{});
        QTest::newRow("skill, named") << QByteArray(R"({"id":"p","kind":"skill","payload":{"name":"N"}})")
                                      << ProposalKind::skill << ProposalStatus::unknown << ProposalPayload(named);
        QTest::newRow("skill, payload null") << QByteArray(R"({"id":"p","kind":"skill","payload":null})")
                                             << ProposalKind::skill << ProposalStatus::unknown << unknown;
        QTest::newRow("skill, no payload")
            << QByteArray(R"({"id":"p","kind":"skill"})") << ProposalKind::skill << ProposalStatus::unknown << unknown;
        QTest::newRow("skill, payload a list") << QByteArray(R"({"id":"p","kind":"skill","payload":[]})")
                                               << ProposalKind::skill << ProposalStatus::unknown << unknown;
        QTest::newRow("skill, input without a name")
            << QByteArray(R"({"id":"p","kind":"skill","payload":{"inputs":[{"label":"x"}]}})") << ProposalKind::skill
            << ProposalStatus::unknown << unknown;
        QTest::newRow("memory, only content")
            << QByteArray(R"({"id":"p","kind":"memory","payload":{"content":"c"}})") << ProposalKind::memory
            << ProposalStatus::unknown << ProposalPayload(MemoryProposal{MemoryScope::kov, u"c"_s});
        QTest::newRow("memory, scope null")
            << QByteArray(R"({"id":"p","kind":"memory","payload":{"content":"c","scope":null}})")
            << ProposalKind::memory << ProposalStatus::unknown
            << ProposalPayload(MemoryProposal{MemoryScope::kov, u"c"_s});
        QTest::newRow("memory, workspace")
            << QByteArray(R"({"id":"p","kind":"memory","payload":{"content":"c","scope":"workspace"}})")
            << ProposalKind::memory << ProposalStatus::unknown
            << ProposalPayload(MemoryProposal{MemoryScope::workspace, u"c"_s});
        QTest::newRow("memory, unknown scope")
            << QByteArray(R"({"id":"p","kind":"memory","payload":{"content":"c","scope":"team"}})")
            << ProposalKind::memory << ProposalStatus::unknown
            << ProposalPayload(MemoryProposal{MemoryScope::unknown, u"c"_s});
        QTest::newRow("memory, only scope") << QByteArray(R"({"id":"p","kind":"memory","payload":{"scope":"kov"}})")
                                            << ProposalKind::memory << ProposalStatus::unknown << unknown;
        QTest::newRow("memory, numeric scope")
            << QByteArray(R"({"id":"p","kind":"memory","payload":{"content":"c","scope":1}})") << ProposalKind::memory
            << ProposalStatus::unknown << unknown;
        QTest::newRow("memory, content a number") << QByteArray(R"({"id":"p","kind":"memory","payload":{"content":1}})")
                                                  << ProposalKind::memory << ProposalStatus::unknown << unknown;
        QTest::newRow("memory, skill payload") << QByteArray(R"({"id":"p","kind":"memory","payload":{"name":"N"}})")
                                               << ProposalKind::memory << ProposalStatus::unknown << unknown;
        QTest::newRow("unknown kind text")
            << QByteArray(R"({"id":"p","kind":"routine","status":"dismissed","payload":{}})") << ProposalKind::unknown
            << ProposalStatus::dismissed << unknown;
        QTest::newRow("unknown status text") << QByteArray(R"({"id":"p","kind":"skill","status":"archived"})")
                                             << ProposalKind::skill << ProposalStatus::unknown << unknown;
        QTest::newRow("status in capitals") << QByteArray(R"({"id":"p","status":"Pending"})") << ProposalKind::unknown
                                            << ProposalStatus::unknown << unknown;
    }

    void proposals()
    {
        QFETCH(QByteArray, input);
        QFETCH(ProposalKind, kind);
        QFETCH(ProposalStatus, status);
        QFETCH(ProposalPayload, payload);
        const Proposal proposal = roundTrip<Proposal>(input);
        QCOMPARE(proposal.kind, kind);
        QCOMPARE(proposal.status, status);
        QVERIFY(proposal.payload == payload);
        QCOMPARE(proposal.isPending(), status == ProposalStatus::pending);

        // The kind is written as held, whatever became of the payload, and a payload only when readable.
        const QJsonObject encoded = encode(proposal).toObject();
        QCOMPARE(encoded.value("kind"_L1).toString(), wireText(kind));
        QCOMPARE(encoded.contains("payload"_L1), !std::holds_alternative<UnknownProposal>(payload));
    }

    void proposalFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("no id") << QByteArray(R"({"kind":"skill","payload":{}})");
        QTest::newRow("id null") << QByteArray(R"({"id":null})");
        QTest::newRow("kind as number") << QByteArray(R"({"id":"p","kind":1})");
        QTest::newRow("status as bool") << QByteArray(R"({"id":"p","status":true})");
        QTest::newRow("runId as number") << QByteArray(R"({"id":"p","runId":1})");
        QTest::newRow("messageId as object") << QByteArray(R"({"id":"p","messageId":{}})");
        QTest::newRow("savedId as number") << QByteArray(R"({"id":"p","savedId":1})");
        QTest::newRow("not an object") << QByteArray(R"(["p"])");
    }

    void proposalFailures()
    {
        QFETCH(QByteArray, input);
        QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<Proposal>(input));
    }

    void proposalFixtures()
    {
        const Proposal full = roundTrip<Proposal>(fixtureBytes(u"records/proposal-full.json"_s));
        QCOMPARE(full.id, u"prp_1"_s);
        QCOMPARE(full.runId, u"run_1"_s);
        QCOMPARE(full.messageId, u"msg_1"_s);
        QCOMPARE(full.status, ProposalStatus::saved);
        QCOMPARE(full.savedId, u"skl_9"_s);
        const auto *definition = std::get_if<SkillDefinition>(&full.payload);
        QVERIFY(definition);
        QCOMPARE(definition->name, u"Triage"_s);
        QCOMPARE(definition->inputs, (QList<SkillInput>{{u"repo"_s, u"repo"_s, true, SkillInputKindCase::repository}}));
        QCOMPARE(definition->requiredCapabilities, QList<SkillCapability>{SkillCapabilityCase::githubWrite});

        const Proposal minimal = roundTrip<Proposal>(fixtureBytes(u"records/proposal-minimal.json"_s));
        QCOMPARE(minimal, (Proposal{u"prp_2"_s, ProposalKind::unknown, std::nullopt, std::nullopt, UnknownProposal{},
                                    ProposalStatus::unknown, std::nullopt}));
        QCOMPARE(Coding::encodeBytes(minimal), QByteArray(R"({"id":"prp_2","kind":"unknown","status":"unknown"})"));

        Proposal memory = minimal;
        memory.kind = ProposalKind::memory;
        memory.payload = MemoryProposal{MemoryScope::workspace, u"Likes tea."_s};
        QCOMPARE(Coding::encodeBytes(memory),
                 QByteArray(R"({"id":"prp_2","kind":"memory","payload":{"content":"Likes tea.","scope":"workspace"},)"
                            R"("status":"unknown"})"));
        QCOMPARE(roundTrip<Proposal>(Coding::encodeBytes(memory)), memory);
    }

    void proposalEquality()
    {
        const Proposal saved = Coding::decodeBytes<Proposal>(fixtureBytes(u"records/proposal-full.json"_s));
        Proposal other = saved;
        other.savedId = u"skl_10"_s;
        QVERIFY(saved != other);
        other.savedId.reset();
        QVERIFY(saved != other);
        other.savedId = saved.savedId;
        QCOMPARE(other, saved);
        other.payload = UnknownProposal{};
        QVERIFY(saved != other);
    }

    void enumerationTexts()
    {
        QCOMPARE(enumFromWireText<ProposalKind>(u"memory"), ProposalKind::memory);
        QCOMPARE(enumFromWireText<ProposalKind>(u"routine"), std::nullopt);
        QCOMPARE(enumFromWireText<ProposalStatus>(u"unknown"), ProposalStatus::unknown);
        QCOMPARE(enumFromWireText<ProposalStatus>(u"Saved"), std::nullopt);
        QCOMPARE(wireText(ProposalStatus::dismissed), u"dismissed"_s);
    }
};

} // namespace tst_runcontextrecords

KOVS_TEST_GUILESS_MAIN(tst_runcontextrecords::TestRunContextRecords);
#include "tst_runcontextrecords.moc"
