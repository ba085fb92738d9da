#include "networking/requestbodies/approvalsbodies.h"
#include "networking/requestbodies/connectionsbodies.h"
#include "networking/requestbodies/delegationbodies.h"
#include "networking/requestbodies/filesbodies.h"
#include "networking/requestbodies/groupsbodies.h"
#include "networking/requestbodies/kovbodies.h"
#include "networking/requestbodies/mcpbodies.h"
#include "networking/requestbodies/readbodies.h"
#include "networking/requestbodies/schedulebodies.h"
#include "networking/requestbodies/signinbodies.h"
#include "networking/requestbodies/skillsmemorybodies.h"
#include "testmain.h"

#include <QTest>

namespace tst_requestbodies {

using namespace Qt::StringLiterals;
using namespace kov;

// Rows name only the fields they set; the rest keep their defaults on purpose.
QT_WARNING_DISABLE_GCC("-Wmissing-field-initializers")

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

SkillDefinition triage()
{
    SkillDefinition definition;
    definition.name = u"Triage"_s;
    definition.instructions = u"Sort the inbox."_s;
    definition.validationSteps = {u"Nothing left unread"_s};
    return definition;
}
const QByteArray triageJson = R"({"description":"","expectedOutput":"","inputs":[],"instructions":"Sort the inbox.",)"
                              R"("name":"Triage","requiredCapabilities":[],"validationSteps":["Nothing left unread"],)"
                              R"("whenToUse":""})";

RoutineDefinition morning()
{
    RoutineDefinition definition;
    definition.name = u"Morning"_s;
    definition.schedule = Schedule::daily(u"07:30"_s, u"Europe/Berlin"_s);
    definition.instructions = u"Summarise the news."_s;
    return definition;
}
// A definition writes "skill" and "maxTokens" as null when it has none.
const QByteArray morningJson = R"({"budget":{"maxTokens":null},"instructions":"Summarise the news.","name":"Morning",)"
                               R"("notify":{"onApproval":true,"onComplete":true,"onFailure":true},)"
                               R"("schedule":{"kind":"daily","time":"07:30","timezone":"Europe/Berlin"},"skill":null})";

} // namespace

class TestRequestBodies : public QObject
{
    Q_OBJECT

    // One row: the body as encoded, the exact bytes it must give, and whether those bytes decode back to
    // `readBack` (the body itself unless given). Expected texts holding "//" are plain literals: moc reads
    // "//" inside a raw literal as a comment and then misses the class.
    template <class T>
    static void row(const char *name, const T &body, const QByteArray &expected, std::optional<T> readBack = {})
    {
        bool decodesBack = false;
        try {
            decodesBack = Coding::decodeBytes<T>(expected) == readBack.value_or(body);
        } catch (const DecodingError &) {
        }
        QTest::newRow(name) << Coding::encodeBytes(body) << expected << decodesBack;
    }

private slots:
    void encoding_data()
    {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("decodesBack");

        // Account, sign-in and Kovs
        row("exchange", ExchangeBody{.provider = u"apple"_s, .identityToken = u"jwt"_s, .nonce = u"n1"_s},
            R"({"identityToken":"jwt","nonce":"n1","provider":"apple"})");
        row("exchange without nonce", ExchangeBody{.provider = u"google"_s, .identityToken = u"jwt"_s},
            R"({"identityToken":"jwt","provider":"google"})");
        row("email start sign-in", EmailStartBody{.email = u"a@b.c"_s, .verifierChallenge = u"ch"_s},
            R"({"email":"a@b.c","verifierChallenge":"ch"})");
        row("email start link", EmailStartBody{.email = u"a@b.c"_s, .verifierChallenge = u"ch"_s, .purpose = u"link"_s},
            R"({"email":"a@b.c","purpose":"link","verifierChallenge":"ch"})");
        row("email complete with token", EmailCompleteBody{.flowId = u"f1"_s, .verifier = u"v"_s, .token = u"t"_s},
            R"({"flowId":"f1","token":"t","verifier":"v"})");
        row("email complete with code", EmailCompleteBody{.flowId = u"f1"_s, .verifier = u"v"_s, .code = u"123456"_s},
            R"({"code":"123456","flowId":"f1","verifier":"v"})");
        row("redeem", RedeemBody{.code = u"ABCD-EFGH"_s}, R"({"code":"ABCD-EFGH"})");
        row("create kov with empty instructions",
            CreateKovBody{.operationId = u"op1"_s, .name = u"Ada"_s, .instructions = {}},
            R"({"instructions":"","name":"Ada","operationId":"op1"})");
        row("update kov with nothing", UpdateKovBody{}, R"({})");
        row("update kov automatic", UpdateKovBody{.name = u"Ada"_s, .modelMode = ModelMode(ModelModeCase::automatic)},
            R"({"modelMode":"automatic","name":"Ada"})");
        row("update kov pinned",
            UpdateKovBody{
                .instructions = u"Be brief."_s, .modelMode = ModelMode(ModelModeCase::pinned), .modelId = u"m-large"_s},
            R"({"instructions":"Be brief.","modelId":"m-large","modelMode":"pinned"})");

        // Conversations: attachments and skill only when there are any
        row("submit plain", SubmitBody{.operationId = u"op2"_s, .content = u"Hi"_s},
            R"({"content":"Hi","operationId":"op2"})");
        row("submit retry", SubmitBody{.operationId = u"op2"_s, .content = u"Hi"_s, .retryOfRunId = u"r1"_s},
            R"({"content":"Hi","operationId":"op2","retryOfRunId":"r1"})");
        row("submit attachments and skill",
            SubmitBody{.operationId = u"op2"_s,
                       .content = u"Go"_s,
                       .attachments = {u"f2"_s, u"f1"_s},
                       .skill = SkillInvocation{.skillId = u"s1"_s, .revision = 3, .inputs = {{u"topic"_s, u"tea"_s}}}},
            R"({"attachments":["f2","f1"],"content":"Go","operationId":"op2",)"
            R"("skill":{"inputs":{"topic":"tea"},"revision":3,"skillId":"s1"}})");
        row("submit skill without revision",
            SubmitBody{.operationId = u"op2"_s, .content = u"Go"_s, .skill = SkillInvocation{.skillId = u"s1"_s}},
            R"({"content":"Go","operationId":"op2","skill":{"inputs":{},"skillId":"s1"}})");
        row("steer keeps text as typed", SteerBody{.operationId = u"op3"_s, .content = u"Grüße ☕ \"now\""_s},
            "{\"content\":\"Grüße ☕ \\\"now\\\"\",\"operationId\":\"op3\"}");

        // Files
        row("create upload",
            CreateUploadBody{.operationId = u"op4"_s,
                             .fileName = u"a b.pdf"_s,
                             .mediaType = u"application/pdf"_s,
                             .byteSize = 20971520,
                             .sha256 = u"ab12"_s},
            R"({"byteSize":20971520,"fileName":"a b.pdf","mediaType":"application/pdf","operationId":"op4","sha256":"ab12"})");

        // GitHub connections
        row("github start", StartBody{.operationId = u"op5"_s, .returnScheme = u"kovs"_s},
            R"({"operationId":"op5","returnScheme":"kovs"})");
        row("github complete", CompleteBody{.code = u"c"_s, .state = u"s"_s}, R"({"code":"c","state":"s"})");
        row("github grant empty", GrantBody{}, R"({"operations":[],"repositories":[]})");
        row("github grant", GrantBody{.repositories = {u"o/r"_s}, .operations = {u"list_issues"_s, u"future_op"_s}},
            R"({"operations":["list_issues","future_op"],"repositories":["o/r"]})");
        row("access all", AccessBody{.mode = ConnectionAccessMode::all}, R"({"mode":"all"})");
        row("access selected", AccessBody{.mode = ConnectionAccessMode::selected}, R"({"mode":"selected"})");

        // Approvals and actions
        row("draft empty inputs", DraftBody{.expectedVersion = 2}, R"({"expectedVersion":2,"inputs":{}})");
        row("draft inputs exact",
            DraftBody{.expectedVersion = 7,
                      .inputs = {{u"id"_s, JSONValue::integer(9007199254740993)},
                                 {u"labels"_s, JSONValue::array({JSONValue::string(u"bug"_s)})},
                                 {u"milestone"_s, JSONValue::null()},
                                 {u"ratio"_s, JSONValue::number(0.5)}}},
            R"({"expectedVersion":7,"inputs":{"id":9007199254740993,"labels":["bug"],"milestone":null,"ratio":0.5}})");
        row("decision",
            DecisionBody{.expectedVersion = 3, .decision = ApprovalDecision::reject, .operationId = u"op6"_s},
            R"({"decision":"reject","expectedVersion":3,"operationId":"op6"})");
        row("reconcile with nothing", ReconcileBody{}, R"({})");
        row("reconcile",
            ReconcileBody{.resolution = ReconcileResolution::markSucceeded,
                          .url = u"https://github.com/o/r/issues/7"_s},
            "{\"resolution\":\"mark_succeeded\",\"url\":\"https://github.com/o/r/issues/7\"}");
        row("reconcile failed", ReconcileBody{.resolution = ReconcileResolution::markFailed},
            R"({"resolution":"mark_failed"})");

        // Skills and memory
        row("create skill", CreateSkillBody{.operationId = u"op7"_s, .definition = triage(), .sourceRunId = u"r9"_s},
            R"({"definition":)" + triageJson + R"(,"operationId":"op7","sourceRunId":"r9"})");
        row("create skill without source", CreateSkillBody{.operationId = u"op7"_s, .definition = triage()},
            R"({"definition":)" + triageJson + R"(,"operationId":"op7"})");
        row("revise skill", ReviseSkillBody{.expectedRevision = 4, .definition = triage()},
            R"({"definition":)" + triageJson + R"(,"expectedRevision":4})");
        row("memory enabled off", EnabledBody{.enabled = false}, R"({"enabled":false})");
        row("create memory for the workspace",
            CreateMemoryBody{.operationId = u"op8"_s, .scope = MemoryScope::workspace, .content = u"Tea, no milk."_s},
            R"({"content":"Tea, no milk.","kovId":null,"operationId":"op8","scope":"workspace"})");
        row("create memory full",
            CreateMemoryBody{.operationId = u"op8"_s,
                             .kovId = u"k1"_s,
                             .scope = MemoryScope::kov,
                             .content = u"Tea."_s,
                             .sourceMessageId = u"m1"_s,
                             .sourceRunId = u"r1"_s,
                             .expiresAt = utc(2026, 3, 1, 12, 0, 0, 250)},
            R"({"content":"Tea.","expiresAt":"2026-03-01T12:00:00.250Z","kovId":"k1","operationId":"op8",)"
            R"("scope":"kov","sourceMessageId":"m1","sourceRunId":"r1"})");
        row("create memory unknown scope",
            CreateMemoryBody{.operationId = u"op8"_s, .kovId = u"k1"_s, .scope = MemoryScope::unknown},
            R"({"content":"","kovId":"k1","operationId":"op8","scope":"unknown"})");
        row("update memory version only", UpdateMemoryBody{.expectedVersion = 5}, R"({"expectedVersion":5})");
        row("update memory",
            UpdateMemoryBody{.expectedVersion = 5, .content = u"Coffee."_s, .expiresAt = utc(2026, 12, 31, 23, 59, 59)},
            R"({"content":"Coffee.","expectedVersion":5,"expiresAt":"2026-12-31T23:59:59.000Z"})");

        // Routines, devices and budget
        row("create routine", CreateRoutineBody{.operationId = u"op9"_s, .definition = morning()},
            R"({"definition":)" + morningJson + R"(,"operationId":"op9"})");
        row("update routine", UpdateRoutineBody{.expectedRevision = 2, .definition = morning()},
            R"({"definition":)" + morningJson + R"(,"expectedRevision":2})");
        row("preview", PreviewBody{.schedule = Schedule::once(utc(2026, 5, 1, 6, 0), u"UTC"_s)},
            R"({"schedule":{"at":"2026-05-01T06:00:00.000Z","kind":"once","timezone":"UTC"}})");
        row("test routine", OperationBody{.operationId = u"op10"_s}, R"({"operationId":"op10"})");
        row("upgrade skill", UpgradeBody{.expectedRevision = 6, .skillRevision = 2},
            R"({"expectedRevision":6,"skillRevision":2})");
        row("register device",
            DeviceBody{.installationId = u"i1"_s,
                       .platform = DevicePlatform::macos,
                       .apnsToken = u"ff00"_s,
                       .environment = PushEnvironment::sandbox,
                       .preferences = {.enabled = true, .showPreviews = false}},
            R"({"apnsToken":"ff00","environment":"sandbox","installationId":"i1","platform":"macos",)"
            R"("preferences":{"enabled":true,"showPreviews":false}})");
        row("register device unknown cases", DeviceBody{.installationId = u"i1"_s},
            R"({"apnsToken":"","environment":"unknown","installationId":"i1","platform":"unknown",)"
            R"("preferences":{"enabled":false,"showPreviews":false}})");
        row("device preferences", PreferencesBody{.preferences = {.enabled = false, .showPreviews = true}},
            R"({"preferences":{"enabled":false,"showPreviews":true}})");
        row("budget", BudgetBody{.dailySpendCeilingTokens = 4000000000000},
            R"({"dailySpendCeilingTokens":4000000000000})");

        // Delegation and read positions
        row("delegation", DelegationBody{.enabled = true, .allowedRecipientKovIds = {u"k2"_s, u"k3"_s}},
            R"({"allowedRecipientKovIds":["k2","k3"],"enabled":true})");
        row("delegation none allowed", DelegationBody{}, R"({"allowedRecipientKovIds":[],"enabled":false})");
        row("delegation mode all", DelegationModeBody{.enabled = true, .recipientMode = RecipientMode::all},
            R"({"allowedRecipientKovIds":[],"enabled":true,"recipientMode":"all"})");
        row("delegation mode selected",
            DelegationModeBody{
                .enabled = true, .recipientMode = RecipientMode::selected, .allowedRecipientKovIds = {u"k2"_s}},
            R"({"allowedRecipientKovIds":["k2"],"enabled":true,"recipientMode":"selected"})");
        row("read zero", ReadBody{.sequence = 0}, R"({"sequence":0})");

        // Groups
        row("create group",
            CreateGroupBody{
                .operationId = u"op11"_s, .name = u"Team"_s, .memberKovIds = {u"k1"_s, u"k2"_s}, .leadKovId = u"k1"_s},
            R"({"leadKovId":"k1","memberKovIds":["k1","k2"],"name":"Team","operationId":"op11"})");
        row("update group with nothing", UpdateGroupBody{}, R"({})");
        row("update group empty members", UpdateGroupBody{.memberKovIds = QList<QString>{}}, R"({"memberKovIds":[]})");
        row("update group",
            UpdateGroupBody{.name = u"Crew"_s, .memberKovIds = QList<QString>{u"k3"_s}, .leadKovId = u"k3"_s},
            R"({"leadKovId":"k3","memberKovIds":["k3"],"name":"Crew"})");

        // MCP servers
        row("mcp create from directory", McpCreateBody{.operationId = u"op12"_s, .directoryId = u"d1"_s},
            R"({"directoryId":"d1","operationId":"op12"})");
        row("mcp create by address", McpCreateBody{.operationId = u"op12"_s, .url = u"https://mcp.example.com/x"_s},
            "{\"operationId\":\"op12\",\"url\":\"https://mcp.example.com/x\"}");
        row("mcp create named",
            McpCreateBody{.operationId = u"op12"_s, .url = u"https://m.example"_s, .displayName = u"Mine"_s},
            "{\"displayName\":\"Mine\",\"operationId\":\"op12\",\"url\":\"https://m.example\"}");
        row("mcp start", McpStartBody{.returnScheme = u"kovs"_s}, R"({"returnScheme":"kovs"})");
        row("mcp complete", McpCompleteBody{.code = u"c"_s, .state = u"s"_s}, R"({"code":"c","state":"s"})");
        row("mcp api key", McpApiKeyBody{.headerName = u"X-Api-Key"_s, .value = u"sk-1"_s},
            R"({"headerName":"X-Api-Key","value":"sk-1"})");
        row("mcp grant no tools", McpGrantBody{}, R"({"tools":[]})");
        row("mcp grant in caller order",
            McpGrantBody{.tools = {{.name = u"search"_s, .mode = McpToolMode::runWithoutAsking},
                                   {.name = u"create"_s, .mode = McpToolMode::ask}}},
            R"({"tools":[{"mode":"run_without_asking","name":"search"},{"mode":"ask","name":"create"}]})");
        // "unknown" is no mode the service takes: such a tool goes out as the careful one.
        row("mcp grant unknown mode asks", McpGrantBody{.tools = {{.name = u"x"_s, .mode = McpToolMode::unknown}}},
            R"({"tools":[{"mode":"ask","name":"x"}]})",
            std::optional(McpGrantBody{.tools = {{.name = u"x"_s, .mode = McpToolMode::ask}}}));
    }

    void encoding()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        QFETCH(bool, decodesBack);
        QCOMPARE(actual, expected);
        QVERIFY2(decodesBack, "the expected bytes do not decode to the body");
    }
};

} // namespace tst_requestbodies

KOVS_TEST_GUILESS_MAIN(tst_requestbodies::TestRequestBodies);
#include "tst_requestbodies.moc"
