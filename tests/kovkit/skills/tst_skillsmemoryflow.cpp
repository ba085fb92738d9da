// Skills and memory end to end: the models over the real service client and transport, against a small
// service on a loopback peer that keeps skills, assignments and memory records as the real one does.

#include "memory/kovmemorymodel.h"
#include "networking/apiclient.h"
#include "networking/httptransport.h"
#include "skills/kovskillsmodel.h"
#include "skills/skillcomposermodel.h"
#include "skills/skilleditormodel.h"

#include "asynctest.h"
#include "loopbackpeer.h"
#include "testmain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

namespace kov::tst_skillsmemoryflow {

using namespace Qt::StringLiterals;
using kov::test::LoopbackPeer;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

LoopbackPeer::Answer ok(const QJsonValue &value)
{
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return LoopbackPeer::Answer::json(200, document.toJson(QJsonDocument::Compact));
}

// The service's side: its state and the answers the endpoints the models call give.
struct Service
{
    QMap<QString, Skill> skills;
    QSet<QString> assigned;
    QMap<QString, MemoryRecord> memory;

    std::optional<LoopbackPeer::Answer> answer(const LoopbackPeer::Request &request)
    {
        // The client puts every path under the API's version.
        const QString path = QString::fromUtf8(request.path).mid(QStringLiteral("/v1").size());
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
        if (request.method == "GET" && path == u"/skills") {
            QJsonArray list;
            for (const Skill &skill : std::as_const(skills))
                list.append(encode(skill));
            return ok(QJsonObject{{u"skills"_s, list}});
        }
        if (request.method == "POST" && path == u"/skills") {
            Skill made;
            made.id = u"skl_%1"_s.arg(skills.size() + 1);
            made.currentRevision = 1;
            made.definition = decode<SkillDefinition>(body.value(u"definition"_s));
            made.createdAt = made.updatedAt = start;
            skills.insert(made.id, made);
            return ok(encode(made));
        }
        if (parts.size() == 2 && parts[0] == u"skills" && request.method == "GET")
            return ok(encode(skills.value(parts[1])));
        if (parts.size() == 3 && parts[0] == u"skills" && parts[2] == u"revisions") {
            Skill &skill = skills[parts[1]];
            if (body.value(u"expectedRevision"_s).toInteger() != skill.currentRevision)
                return LoopbackPeer::Answer::json(409, R"({"error":{"code":"conflict","message":"Newer."}})");
            skill.currentRevision += 1;
            skill.definition = decode<SkillDefinition>(body.value(u"definition"_s));
            return ok(encode(skill));
        }
        if (parts.size() == 3 && parts[0] == u"kovs" && parts[2] == u"skills") {
            QJsonArray list;
            for (const QString &id : std::as_const(assigned))
                list.append(encode(KovSkillAssignment{parts[1], id, start}));
            return ok(QJsonObject{{u"assignments"_s, list}});
        }
        if (parts.size() == 4 && parts[0] == u"kovs" && parts[2] == u"skills" && request.method == "PUT") {
            assigned.insert(parts[3]);
            return ok(encode(KovSkillAssignment{parts[1], parts[3], start}));
        }
        if (parts.size() == 3 && parts[0] == u"kovs" && parts[2] == u"connections")
            return ok(QJsonObject{{u"grants"_s, QJsonArray{}}});
        if (parts.size() == 3 && parts[0] == u"kovs" && parts[2] == u"memory")
            return ok(encode(KovMemory{true, memory.values(), MemoryBudget::standard}));
        if (path == u"/memory/conflicts")
            return ok(QJsonObject{{u"conflicts"_s, QJsonArray{}}});
        if (parts.size() == 2 && parts[0] == u"memory" && request.method == "PATCH") {
            MemoryRecord &record = memory[parts[1]];
            if (body.value(u"expectedVersion"_s).toInteger() != record.version)
                return LoopbackPeer::Answer::json(
                    409, QJsonDocument(QJsonObject{{u"current"_s, encode(record)}}).toJson(QJsonDocument::Compact));
            record.version += 1;
            record.content = body.value(u"content"_s).toString();
            return ok(encode(record));
        }
        return LoopbackPeer::Answer::json(404, R"({"error":{"code":"not_found","message":"No."}})");
    }
};

SkillDefinition definition(const QString &instructions)
{
    SkillDefinition made;
    made.name = u"Weekly report"_s;
    made.description = u"Sums up the week"_s;
    made.whenToUse = u"Fridays"_s;
    made.instructions = instructions;
    made.expectedOutput = u"A page"_s;
    made.inputs = {{u"topic"_s, u"Topic"_s, true, SkillInputKindCase::text}};
    return made;
}

} // namespace

class TestSkillsMemoryFlow : public QObject
{
    Q_OBJECT

private slots:
    void writeAssignUseReviseAndMerge()
    {
        LoopbackPeer peer;
        Service service;
        MemoryRecord record;
        record.id = u"mem_1"_s;
        record.scope = MemoryScope::kov;
        record.content = u"Likes tea"_s;
        record.version = 1;
        record.createdAt = record.updatedAt = start;
        service.memory.insert(record.id, record);
        peer.setRouter([&service](const LoopbackPeer::Request &request) { return service.answer(request); });
        QNetworkAccessManager network;
        const auto client =
            std::make_shared<APIClient>(peer.url(), std::make_shared<NetworkTransport>(&network),
                                        []() -> QCoro::Task<std::optional<QString>> { co_return u"tok"_s; });

        // Written in the editor and saved as a new skill.
        SkillEditorModel writing({}, {client}, SkillEditorModel::Mode::create(), definition(u"Read the log."_s));
        writing.setReviewed(true);
        const std::optional<Skill> created = runTask(writing.awaitSave());
        QVERIFY2(created, qPrintable(writing.errorMessageText()));

        // Assigned to the Kov.
        KovSkillsModel kovSkills({}, {client}, u"kov_1"_s);
        runTask(kovSkills.awaitLoad());
        QVERIFY(runTask(kovSkills.awaitAssign(*created)));
        QCOMPARE(service.assigned, QSet<QString>{created->id});

        // Used from the composer with its input.
        SkillComposerModel composer({}, {client, client, client}, u"kov_1"_s);
        runTask(composer.awaitLoad());
        QCOMPARE(composer.skills().size(), 1);
        runTask(composer.awaitSelect(composer.skills().first()));
        composer.setValues({{u"topic"_s, u" Rust "_s}});
        const std::optional<SkillInvocation> invocation = composer.invocation();
        QVERIFY(invocation);
        QCOMPARE(invocation->inputs.value(u"topic"_s), u"Rust"_s);
        QCOMPARE(invocation->revision, std::optional<qint64>(1));

        // Revised while a second client saves a newer revision: the edit is kept and saved after it.
        SkillEditorModel mine({}, {client}, SkillEditorModel::Mode::edit(*created), std::nullopt);
        SkillEditorModel theirs({}, {client}, SkillEditorModel::Mode::edit(*created), std::nullopt);
        theirs.setInstructions(u"Read the whole log."_s);
        QVERIFY(runTask(theirs.awaitSave()));
        mine.setInstructions(u"Read the log twice."_s);
        QCOMPARE(runTask(mine.awaitSave()), std::nullopt);
        QVERIFY(mine.hasConflict());
        QCOMPARE(mine.conflict()->server.currentRevision, 2);
        mine.keepMyEdit();
        const std::optional<Skill> revised = runTask(mine.awaitSave());
        QVERIFY(revised);
        QCOMPARE(revised->currentRevision, 3);
        QCOMPARE(service.skills.value(created->id).definition.instructions, u"Read the log twice."_s);

        // A memory record another device changed meanwhile: both versions shown, merged and saved.
        KovMemoryModel memory({}, {client}, u"kov_1"_s);
        runTask(memory.awaitLoad());
        QCOMPARE(memory.records().size(), 1);
        service.memory[u"mem_1"_s].content = u"Likes coffee"_s;
        service.memory[u"mem_1"_s].version = 2;
        QVERIFY(!runTask(memory.awaitUpdate(memory.records().first(), u"Likes green tea"_s)));
        QVERIFY(memory.editConflict() && memory.editConflict()->server);
        QCOMPARE(memory.editConflict()->server->content, u"Likes coffee"_s);
        QCOMPARE(memory.editConflict()->mineContent, u"Likes green tea"_s);
        QVERIFY(
            runTask(memory.awaitResolveConflict(KovMemoryModel::Resolution::merged(u"Likes green tea and coffee"_s))));
        QVERIFY(!memory.hasEditConflict());
        QCOMPARE(service.memory.value(u"mem_1"_s).content, u"Likes green tea and coffee"_s);
        QCOMPARE(service.memory.value(u"mem_1"_s).version, 3);
        QCOMPARE(memory.records().first().version, 3);
        kov::test::drainEventLoop();
    }
};

} // namespace kov::tst_skillsmemoryflow

KOVS_TEST_GUILESS_MAIN(kov::tst_skillsmemoryflow::TestSkillsMemoryFlow);
#include "tst_skillsmemoryflow.moc"
