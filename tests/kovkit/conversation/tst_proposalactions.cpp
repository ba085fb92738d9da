#include "conversation/proposalactions.h"
#include "conversationharness.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_proposalactions {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

// The actions over a fake service, with what they hand to the transcript and whether they ended the session.
struct Fixture
{
    std::shared_ptr<ConversationServiceFake> service = std::make_shared<ConversationServiceFake>();
    ProposalActions actions{[] {
                                AccountContext context;
                                int next = 0;
                                context.makeOperationId = [next]() mutable { return u"op_%1"_s.arg(++next); };
                                return context;
                            }(),
                            {service, u"kov_1"_s}};
    QList<Proposal> answered;
    int refusals = 0;

    Fixture()
    {
        QObject::connect(&actions, &ProposalActions::proposalAnswered, &actions,
                         [this](const Proposal &proposal) { answered.append(proposal); });
        QObject::connect(&actions, &ProposalActions::sessionRefused, &actions, [this] { ++refusals; });
    }
};

Proposal skillProposalRecord(const QString &id, ProposalStatus status)
{
    Proposal p;
    p.id = id;
    p.kind = ProposalKind::skill;
    p.status = status;
    p.messageId = u"m1"_s;
    SkillDefinition definition;
    definition.name = u"Triage"_s;
    p.payload = definition;
    return p;
}

MemoryRecord memoryRecord(const QString &id)
{
    MemoryRecord record = Coding::decodeBytes<MemoryRecord>(fixtureBytes(u"records/memory-minimal.json"_s));
    record.id = id;
    return record;
}

} // namespace

class TestProposalActions : public QObject
{
    Q_OBJECT

private slots:
    void memoryDrafts()
    {
        Fixture f;
        ProposalActions &actions = f.actions;
        const Proposal workspace =
            memoryProposal(u"p1"_s, ProposalStatus::pending, u"Likes tea"_s, MemoryScope::workspace);
        // The draft starts from the payload's text, always in the Kov's scope; the suggestion is separate.
        QCOMPARE(actions.memoryDraft(workspace), (MemoryDraft{u"Likes tea"_s, MemoryScope::kov}));
        QCOMPARE(ProposalActions::suggestedScope(workspace), std::optional(MemoryScope::workspace));
        QCOMPARE(ProposalActions::suggestedScope(memoryProposal(u"p2"_s)), std::nullopt);
        QCOMPARE(ProposalActions::suggestedScope(skillProposalRecord(u"p3"_s, ProposalStatus::pending)), std::nullopt);
        QVERIFY(actions.memoryDrafts().isEmpty());
        QSignalSpy drafts(&actions, &ProposalActions::memoryDraftsChanged);
        actions.setMemoryScope(MemoryScope::workspace, workspace);
        actions.setMemoryContent(u"Likes green tea"_s, workspace);
        QCOMPARE(actions.memoryDraft(workspace), (MemoryDraft{u"Likes green tea"_s, MemoryScope::workspace}));
        QCOMPARE(drafts.size(), 2);
    }

    void memoryValidation_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("exactly 2000 after trimming") << u"  "_s + QString(2000, u'a') + u"\n"_s << QString();
        QTest::newRow("2001") << QString(2001, u'a') << u"A memory can hold 2000 characters at most."_s;
        QTest::newRow("2000 characters of two code units each")
            << QString(2000, u'é').normalized(QString::NormalizationForm_D) << QString();
        QTest::newRow("only white space") << u" \n\t "_s << u"Write what the Kov should remember."_s;
    }
    void memoryValidation()
    {
        QFETCH(QString, content);
        QFETCH(QString, reason);
        Fixture f;
        ProposalActions &actions = f.actions;
        const Proposal proposal = memoryProposal(u"p1"_s);
        actions.setMemoryContent(content, proposal);
        QCOMPARE(actions.memoryValidation(proposal).value_or(QString()), reason);
        f.service->answer(u"createMemory"_s, memoryRecord(u"mem_1"_s));
        const auto saved = runTask(actions.awaitSaveMemory(proposal));
        // An invalid draft never reaches the service.
        QCOMPARE(f.service->callCount(u"createMemory"_s), reason.isEmpty() ? 1 : 0);
        QCOMPARE(saved.has_value(), reason.isEmpty());
    }

    // What each answer of the service hands to the transcript, leaves on the card, and does to the session.
    void answers_data()
    {
        QTest::addColumn<QString>("operation");  // "save" or "dismiss"
        QTest::addColumn<int>("failure");        // 0 none, 1 not found, 2 conflict, 3 unauthorized
        QTest::addColumn<int>("answeredStatus"); // -1: nothing handed on
        QTest::addColumn<bool>("hasIssue");
        QTest::addColumn<int>("refusals");
        QTest::newRow("saved") << u"save"_s << 0 << int(ProposalStatus::saved) << false << 0;
        QTest::newRow("save refused") << u"save"_s << 2 << -1 << true << 0;
        QTest::newRow("save in an ended session") << u"save"_s << 3 << -1 << true << 1;
        QTest::newRow("dismissed") << u"dismiss"_s << 0 << int(ProposalStatus::dismissed) << false << 0;
        QTest::newRow("dismissed, unknown to the service")
            << u"dismiss"_s << 1 << int(ProposalStatus::dismissed) << false << 0;
        QTest::newRow("dismiss refused") << u"dismiss"_s << 2 << -1 << true << 0;
        QTest::newRow("dismiss in an ended session") << u"dismiss"_s << 3 << -1 << true << 1;
    }
    void answers()
    {
        QFETCH(QString, operation);
        QFETCH(int, failure);
        QFETCH(int, answeredStatus);
        QFETCH(bool, hasIssue);
        QFETCH(int, refusals);
        Fixture f;
        const Proposal proposal = memoryProposal(u"p1"_s);
        const QString call = operation == u"save"_s ? u"createMemory"_s : u"dismissProposal"_s;
        if (failure == 0 && operation == u"save"_s)
            f.service->answer(call, memoryRecord(u"mem_1"_s));
        else if (failure == 0)
            f.service->answer(call, proposal); // the service may still say pending
        else
            f.service->fail(call, failure == 1   ? serverError(APIErrorCode::notFound, 404)
                                  : failure == 2 ? serverError(APIErrorCode::conflict, 409)
                                                 : serverError(APIErrorCode::unauthorized, 401));
        if (operation == u"save"_s)
            QCOMPARE(runTask(f.actions.awaitSaveMemory(proposal)).has_value(), answeredStatus >= 0);
        else
            QCOMPARE(runTask(f.actions.awaitDismiss(proposal)), answeredStatus >= 0);
        QCOMPARE(f.answered.size(), answeredStatus >= 0 ? 1 : 0);
        if (answeredStatus >= 0) {
            QCOMPARE(f.answered.first().id, u"p1"_s);
            QCOMPARE(int(f.answered.first().status), answeredStatus);
        }
        QCOMPARE(f.actions.issues().contains(u"p1"_s), hasIssue);
        QVERIFY(f.actions.busy().isEmpty());
        QCOMPARE(f.refusals, refusals);
    }

    // A skill saved from a proposal shows saved at once, then as the service reads it back; a read-back that
    // fails or is still pending changes nothing.
    void aSkillSavedFromAProposal_data()
    {
        QTest::addColumn<int>("readBack"); // 0 saved copy, 1 pending copy, 2 failure
        QTest::addColumn<int>("handedOn");
        QTest::newRow("read back saved") << 0 << 2;
        QTest::newRow("read back still pending") << 1 << 1;
        QTest::newRow("read back failed") << 2 << 1;
    }
    void aSkillSavedFromAProposal()
    {
        QFETCH(int, readBack);
        QFETCH(int, handedOn);
        Fixture f;
        Proposal fresh = skillProposalRecord(u"p1"_s, readBack == 1 ? ProposalStatus::pending : ProposalStatus::saved);
        fresh.savedId = u"skill_1"_s;
        if (readBack == 2)
            f.service->fail(u"proposal"_s, serverError(APIErrorCode::internal, 500));
        else
            f.service->answer(u"proposal"_s, fresh);
        f.service->hold(u"proposal"_s);
        Skill skill;
        skill.id = u"skill_1"_s;
        f.actions.skillSaved(skillProposalRecord(u"p1"_s, ProposalStatus::pending), skill);
        QCOMPARE(f.answered.size(), 1);
        QCOMPARE(f.answered.first().status, ProposalStatus::saved);
        QCOMPARE(f.answered.first().savedId, std::optional<QString>(u"skill_1"_s));
        f.service->release(u"proposal"_s);
        drainEventLoop();
        QCOMPARE(f.answered.size(), handedOn);
    }
};

} // namespace tst_proposalactions

KOVS_TEST_GUILESS_MAIN(tst_proposalactions::TestProposalActions);
#include "tst_proposalactions.moc"
