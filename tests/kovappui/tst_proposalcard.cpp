#include "conversation/proposalcardpresentation.h"

#include "../kovkit/conversation/conversationharness.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_proposalcard {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

using Card = ProposalCardPresentation;

Proposal proposal(ProposalKind kind, ProposalStatus status, MemoryScope suggested = MemoryScope::kov)
{
    Proposal p;
    p.id = u"p1"_s;
    p.kind = kind;
    p.status = status;
    p.runId = u"run_1"_s;
    p.messageId = u"m1"_s;
    if (kind == ProposalKind::memory) {
        p.payload = MemoryProposal{suggested, u"Prefers tea"_s};
    } else if (kind == ProposalKind::skill) {
        SkillDefinition definition;
        definition.name = u"Triage"_s;
        definition.description = u"Sorts new issues"_s;
        p.payload = definition;
    }
    return p;
}

MemoryRecord memoryRecord(const QString &id)
{
    MemoryRecord record = Coding::decodeBytes<MemoryRecord>(fixtureBytes(u"records/memory-minimal.json"_s));
    record.id = id;
    return record;
}

struct CardFixture : ConversationHarness
{
    std::unique_ptr<Card> card;

    ConversationModel &open(const Proposal &shown)
    {
        Message row = message(u"m1"_s, 1, MessageRole::assistant, u"Noted"_s, MessageStatus::complete, u"run_1"_s);
        row.proposals = {shown};
        ConversationModel &made = make({row});
        card = std::make_unique<Card>();
        card->setConversation(&made);
        card->setMessageId(u"m1"_s);
        card->setBlocks(made.transcript()->blocks(u"m1"_s));
        card->setProposalId(shown.id);
        return made;
    }
};

} // namespace

class TestProposalCard : public QObject
{
    Q_OBJECT

private slots:
    // What a card shows by kind and status; a proposal no card can answer has no card at all.
    void shapes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("cardKind");
        QTest::addColumn<int>("cardStatus");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("memory, pending") << int(ProposalKind::memory) << int(ProposalStatus::pending)
                                         << int(Card::Kind::Memory) << int(Card::Status::Open) << u"Remember this?"_s
                                         << QString() << u"Remember this?. Prefers tea"_s;
        QTest::newRow("memory, saved") << int(ProposalKind::memory) << int(ProposalStatus::saved)
                                       << int(Card::Kind::Memory) << int(Card::Status::Saved) << u"Remember this?"_s
                                       << u"Saved to memory"_s << u"Remember this?. Prefers tea. Saved to memory"_s;
        QTest::newRow("memory, dismissed")
            << int(ProposalKind::memory) << int(ProposalStatus::dismissed) << int(Card::Kind::Memory)
            << int(Card::Status::Dismissed) << u"Remember this?"_s << u"Dismissed. Nothing was saved."_s
            << u"Remember this?. Prefers tea. Dismissed. Nothing was saved."_s;
        QTest::newRow("skill, pending") << int(ProposalKind::skill) << int(ProposalStatus::pending)
                                        << int(Card::Kind::Skill) << int(Card::Status::Open) << u"Save as a skill?"_s
                                        << QString() << u"Save as a skill?. Triage"_s;
        QTest::newRow("skill, saved") << int(ProposalKind::skill) << int(ProposalStatus::saved)
                                      << int(Card::Kind::Skill) << int(Card::Status::Saved) << u"Save as a skill?"_s
                                      << u"Saved as a skill"_s << u"Save as a skill?. Triage. Saved as a skill"_s;
        QTest::newRow("unknown kind") << int(ProposalKind::unknown) << int(ProposalStatus::pending)
                                      << int(Card::Kind::None) << int(Card::Status::Open) << QString() << QString()
                                      << QString();
        QTest::newRow("unknown status") << int(ProposalKind::memory) << int(ProposalStatus::unknown)
                                        << int(Card::Kind::None) << int(Card::Status::Open) << QString() << QString()
                                        << QString();
    }
    void shapes()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, cardKind);
        QFETCH(int, cardStatus);
        QFETCH(QString, title);
        QFETCH(QString, outcome);
        QFETCH(QString, spoken);
        CardFixture f;
        f.open(proposal(ProposalKind(kind), ProposalStatus(status)));
        QCOMPARE(f.card->kindValue(), cardKind);
        QCOMPARE(f.card->statusValue(), cardStatus);
        QCOMPARE(f.card->title(), title);
        QCOMPARE(f.card->outcomeText(), outcome);
        QCOMPARE(f.card->accessibilityText(), spoken);
    }

    // The draft lives in the model: the card edits it there, and a card made anew shows the same.
    void editingTheDraft()
    {
        CardFixture f;
        ConversationModel &model =
            f.open(proposal(ProposalKind::memory, ProposalStatus::pending, MemoryScope::workspace));
        Card &card = *f.card;
        QVERIFY(card.suggestsWorkspace());
        QVERIFY(!card.workspaceScope());
        QVERIFY(card.canSave());

        QSignalSpy changed(&card, &Card::changed);
        card.setDraftText(u" \n "_s);
        QVERIFY(changed.count() > 0);
        QCOMPARE(card.validation(), u"Write what the Kov should remember."_s);
        QVERIFY(!card.canSave());

        card.setDraftText(u"Prefers green tea"_s);
        card.setWorkspaceScope(true);
        QVERIFY(card.validation().isEmpty());
        QCOMPARE(model.proposalActions()->memoryDraft(*model.store()->proposal(u"p1"_s)),
                 (MemoryDraft{u"Prefers green tea"_s, MemoryScope::workspace}));

        Card again;
        again.setConversation(&model);
        again.setMessageId(u"m1"_s);
        again.setBlocks(model.transcript()->blocks(u"m1"_s));
        again.setProposalId(u"p1"_s);
        QCOMPARE(again.shownText(), u"Prefers green tea"_s);
        QVERIFY(again.workspaceScope());
    }

    // A saved memory card shows the text that was saved, not the text first proposed.
    void savingShowsWhatWasSaved()
    {
        CardFixture f;
        f.open(proposal(ProposalKind::memory, ProposalStatus::pending));
        Card &card = *f.card;
        QSignalSpy finished(&card, &Card::saveFinished);
        card.setDraftText(u"Prefers green tea "_s);
        f.service->hold(u"createMemory"_s);
        f.service->answer(u"createMemory"_s, memoryRecord(u"mem_1"_s));
        card.save();
        drainEventLoop();
        QVERIFY(card.busy());
        QVERIFY(!card.canSave());
        QCOMPARE(finished.count(), 0);

        f.service->release(u"createMemory"_s);
        drainEventLoop();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!card.busy());
        QCOMPARE(card.status(), Card::Status::Saved);
        QCOMPARE(card.shownText(), u"Prefers green tea"_s);
    }

    // A card that goes while its save runs: the save still ends and is shown by the next card.
    void aSaveOutlivesItsCard()
    {
        CardFixture f;
        ConversationModel &model = f.open(proposal(ProposalKind::memory, ProposalStatus::pending));
        f.card->setDraftText(u"Prefers green tea"_s);
        f.service->hold(u"createMemory"_s);
        f.service->answer(u"createMemory"_s, memoryRecord(u"mem_1"_s));
        f.card->save();
        drainEventLoop();
        f.card.reset();
        f.service->release(u"createMemory"_s);
        drainEventLoop();

        Card again;
        again.setConversation(&model);
        again.setMessageId(u"m1"_s);
        again.setBlocks(model.transcript()->blocks(u"m1"_s));
        again.setProposalId(u"p1"_s);
        QCOMPARE(again.status(), Card::Status::Saved);
        QCOMPARE(again.shownText(), u"Prefers green tea"_s);
    }

    // Only the card that started a save hears of its end: another card of the same proposal must not act on a
    // save its user did not ask for.
    void onlyTheSavingCardHearsTheEnd()
    {
        CardFixture f;
        ConversationModel &model = f.open(proposal(ProposalKind::memory, ProposalStatus::pending));
        Card other;
        other.setConversation(&model);
        other.setMessageId(u"m1"_s);
        other.setBlocks(model.transcript()->blocks(u"m1"_s));
        other.setProposalId(u"p1"_s);
        QSignalSpy mine(f.card.get(), &Card::saveFinished);
        QSignalSpy theirs(&other, &Card::saveFinished);
        f.card->setDraftText(u"Prefers green tea"_s);
        f.service->answer(u"createMemory"_s, memoryRecord(u"mem_1"_s));
        f.card->save();
        drainEventLoop();
        QCOMPARE(mine.count(), 1);
        QCOMPARE(theirs.count(), 0);
        QCOMPARE(other.status(), Card::Status::Saved);
    }

    // A refused save shows why; a secret points to the Connections settings; the draft stays for a retry.
    void aRefusedSave_data()
    {
        QTest::addColumn<bool>("secret");
        QTest::newRow("secret") << true;
        QTest::newRow("other failure") << false;
    }
    void aRefusedSave()
    {
        QFETCH(bool, secret);
        CardFixture f;
        f.open(proposal(ProposalKind::memory, ProposalStatus::pending));
        Card &card = *f.card;
        QSignalSpy finished(&card, &Card::saveFinished);
        card.setDraftText(u"token abc"_s);
        f.service->fail(u"createMemory"_s, secret ? APIError::server(APIErrorCode::validationFailed,
                                                                     u"secret_rejected: looks like a key"_s,
                                                                     std::nullopt, std::nullopt, 422, std::nullopt)
                                                  : serverError(APIErrorCode::conflict, 409));
        card.save();
        drainEventLoop();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(card.status(), Card::Status::Open);
        QVERIFY(!card.issue().isEmpty());
        QCOMPARE(card.issuePointsToConnections(), secret);
        QCOMPARE(card.shownText(), u"token abc"_s);
    }

    void dismissing()
    {
        CardFixture f;
        f.open(proposal(ProposalKind::skill, ProposalStatus::pending));
        Card &card = *f.card;
        f.service->answer(u"dismissProposal"_s, proposal(ProposalKind::skill, ProposalStatus::dismissed));
        card.dismiss();
        drainEventLoop();
        QCOMPARE(card.status(), Card::Status::Dismissed);
        QCOMPARE(card.skillName(), u"Triage"_s);
        QCOMPARE(card.skillDescription(), u"Sorts new issues"_s);
    }
};

} // namespace tst_proposalcard

KOVS_TEST_GUILESS_MAIN(tst_proposalcard::TestProposalCard);
#include "tst_proposalcard.moc"
