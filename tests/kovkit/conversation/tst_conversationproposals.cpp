#include "conversationharness.h"
#include "testmain.h"

#include <QTest>

namespace tst_conversationproposals {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

struct Fixture : ConversationHarness
{
    ConversationModel &makeWith(const QList<Message> &rows) { return make(rows); }

    QList<Proposal> cachedProposals(const QString &messageId) const
    {
        for (const Message &row : cache.messages(u"conv_1"_s))
            if (row.id == messageId)
                return row.proposals;
        return {};
    }
};

Proposal skillProposalRecord(const QString &id, ProposalStatus status, const QString &name = u"Triage"_s)
{
    Proposal p;
    p.id = id;
    p.kind = ProposalKind::skill;
    p.status = status;
    p.messageId = u"m1"_s;
    SkillDefinition definition;
    definition.name = name;
    p.payload = definition;
    return p;
}

Message withProposals(Message m, QList<Proposal> proposals)
{
    m.proposals = std::move(proposals);
    return m;
}

MemoryRecord memoryRecord(const QString &id)
{
    MemoryRecord record = Coding::decodeBytes<MemoryRecord>(fixtureBytes(u"records/memory-minimal.json"_s));
    record.id = id;
    return record;
}

std::optional<QString> savedId(const ConversationModel &model, const QString &proposalId)
{
    const auto found = model.store()->proposal(proposalId);
    return found ? found->savedId : std::nullopt;
}

} // namespace

class TestConversationProposals : public QObject
{
    Q_OBJECT

private slots:
    // A decision is never undone by an undecided copy; any other copy replaces the stored one and is cached.
    void applyingAProposal_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("incoming");
        QTest::addColumn<int>("result");
        const int pending = int(ProposalStatus::pending);
        const int saved = int(ProposalStatus::saved);
        const int dismissed = int(ProposalStatus::dismissed);
        const int unknown = int(ProposalStatus::unknown);
        QTest::newRow("pending, then saved") << pending << saved << saved;
        QTest::newRow("saved, then pending") << saved << pending << saved;
        QTest::newRow("dismissed, then unknown") << dismissed << unknown << dismissed;
        QTest::newRow("saved, then dismissed") << saved << dismissed << dismissed;
        QTest::newRow("pending, then unknown") << pending << unknown << unknown;
    }
    void applyingAProposal()
    {
        QFETCH(int, stored);
        QFETCH(int, incoming);
        QFETCH(int, result);
        Fixture f;
        ConversationModel &model =
            f.makeWith({withProposals(message(u"m1"_s, 1), {memoryProposal(u"p1"_s, ProposalStatus(stored))})});
        model.sync()->apply(
            envelope(1, EventPayload(EventType::proposalUpdated,
                                     memoryProposal(u"p1"_s, ProposalStatus(incoming), u"new text"_s))));
        QCOMPARE(int(model.store()->proposal(u"p1"_s)->status), result);
        const bool replaced = result == incoming;
        f.cache.waitForWrites();
        QCOMPARE(f.counting->transcriptWrites, replaced ? 1 : 0);
        QCOMPARE(f.cachedProposals(u"m1"_s).first().status, ProposalStatus(result));
    }

    // Only the first row holding the id changes; a proposal of a row without it is appended; one whose row
    // has not arrived waits for it and joins it when it comes.
    void whereAProposalGoes()
    {
        Fixture f;
        ConversationModel &model =
            f.makeWith({withProposals(message(u"m1"_s, 1), {memoryProposal(u"p1"_s)}),
                        withProposals(message(u"m2"_s, 2), {memoryProposal(u"p1"_s)}), message(u"m3"_s, 3)});
        model.sync()->apply(
            envelope(1, EventPayload(EventType::proposalUpdated, memoryProposal(u"p1"_s, ProposalStatus::dismissed))));
        QCOMPARE(model.store()->messages().at(0).proposals.first().status, ProposalStatus::dismissed);
        QCOMPARE(model.store()->messages().at(1).proposals.first().status, ProposalStatus::pending);

        Proposal toM3 = skillProposalRecord(u"p2"_s, ProposalStatus::pending);
        toM3.messageId = u"m3"_s;
        model.sync()->apply(envelope(2, EventPayload(EventType::proposalUpdated, toM3)));
        QCOMPARE(model.store()->messages().at(2).proposals.size(), 1);
        QCOMPARE(f.cachedProposals(u"m3"_s).size(), 1);

        Proposal early = skillProposalRecord(u"p3"_s, ProposalStatus::pending);
        early.messageId = u"m4"_s;
        f.cache.waitForWrites();
        const int writes = f.counting->transcriptWrites;
        model.sync()->apply(envelope(3, EventPayload(EventType::proposalUpdated, early)));
        QVERIFY(!model.store()->proposal(u"p3"_s));
        f.cache.waitForWrites();
        QCOMPARE(f.counting->transcriptWrites, writes);
        model.sync()->apply(envelope(4, EventPayload(EventType::messageCreated, message(u"m4"_s, 4))));
        QVERIFY(model.store()->proposal(u"p3"_s));
    }

    // A retry of the same text and scope reuses the operation id; a changed text or scope gets a new one.
    void saveRetriesReuseTheOperation_data()
    {
        QTest::addColumn<QString>("edit"); // "", "text" or "scope"
        QTest::addColumn<bool>("sameOperation");
        QTest::newRow("same draft") << QString() << true;
        QTest::newRow("text edited") << u"text"_s << false;
        QTest::newRow("only trailing space added") << u"space"_s << true;
        QTest::newRow("scope changed") << u"scope"_s << false;
    }
    void saveRetriesReuseTheOperation()
    {
        QFETCH(QString, edit);
        QFETCH(bool, sameOperation);
        Fixture f;
        ConversationModel &model = f.makeWith({withProposals(message(u"m1"_s, 1), {memoryProposal(u"p1"_s)})});
        const Proposal proposal = *model.store()->proposal(u"p1"_s);
        f.service->fail(u"createMemory"_s, serverError(APIErrorCode::conflict, 409));
        QVERIFY(!runTask(model.proposalActions()->awaitSaveMemory(proposal)));
        QVERIFY(model.proposalActions()->issues().contains(u"p1"_s));
        QVERIFY(model.proposalActions()->busy().isEmpty());
        if (edit == u"text"_s)
            model.proposalActions()->setMemoryContent(u"Prefers coffee"_s, proposal);
        else if (edit == u"space"_s)
            model.proposalActions()->setMemoryContent(u"Prefers tea  "_s, proposal);
        else if (edit == u"scope"_s)
            model.proposalActions()->setMemoryScope(MemoryScope::workspace, proposal);
        f.service->answer(u"createMemory"_s, memoryRecord(u"mem_9"_s));
        const auto record = runTask(model.proposalActions()->awaitSaveMemory(proposal));
        QVERIFY(record);
        const auto calls = f.service->callsOf(u"createMemory"_s);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].arguments.value(u"operationId"_s) == calls[1].arguments.value(u"operationId"_s),
                 sameOperation);
        // Saved: the issue and the draft are gone, the proposal shows the new record.
        QVERIFY(model.proposalActions()->issues().isEmpty());
        QVERIFY(model.proposalActions()->memoryDrafts().isEmpty());
        QCOMPARE(savedId(model, u"p1"_s), std::optional<QString>(u"mem_9"_s));
        QCOMPARE(model.store()->proposal(u"p1"_s)->status, ProposalStatus::saved);
        QCOMPARE(f.cachedProposals(u"m1"_s).first().status, ProposalStatus::saved);
    }

    // A saved memory carries the text that was kept, also after the service's copy of the proposal comes back
    // with the text first proposed.
    void aSavedMemoryKeepsTheSavedText()
    {
        Fixture f;
        ConversationModel &model = f.makeWith({withProposals(message(u"m1"_s, 1), {memoryProposal(u"p1"_s)})});
        const Proposal proposal = *model.store()->proposal(u"p1"_s);
        model.proposalActions()->setMemoryContent(u" Prefers green tea \n"_s, proposal);
        model.proposalActions()->setMemoryScope(MemoryScope::workspace, proposal);
        f.service->answer(u"createMemory"_s, memoryRecord(u"mem_1"_s));
        QVERIFY(runTask(model.proposalActions()->awaitSaveMemory(proposal)));
        const MemoryProposal kept{MemoryScope::workspace, u"Prefers green tea"_s};
        QVERIFY(std::get<MemoryProposal>(model.store()->proposal(u"p1"_s)->payload) == kept);
        QVERIFY(std::get<MemoryProposal>(f.cachedProposals(u"m1"_s).first().payload) == kept);

        Proposal echo = memoryProposal(u"p1"_s, ProposalStatus::saved);
        echo.savedId = u"mem_1"_s;
        model.sync()->apply(envelope(1, EventPayload(EventType::proposalUpdated, echo)));
        QVERIFY(std::get<MemoryProposal>(model.store()->proposal(u"p1"_s)->payload) == kept);
    }

    void whatASaveSends_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QJsonValue>("kovId");
        QTest::newRow("this Kov") << int(MemoryScope::kov) << QJsonValue(u"kov_1"_s);
        QTest::newRow("the workspace") << int(MemoryScope::workspace) << QJsonValue();
    }
    void whatASaveSends()
    {
        QFETCH(int, scope);
        QFETCH(QJsonValue, kovId);
        Fixture f;
        ConversationModel &model = f.makeWith({withProposals(message(u"m1"_s, 1), {memoryProposal(u"p1"_s)})});
        const Proposal proposal = *model.store()->proposal(u"p1"_s);
        model.proposalActions()->setMemoryScope(MemoryScope(scope), proposal);
        model.proposalActions()->setMemoryContent(u"  Prefers tea \n"_s, proposal);
        f.service->answer(u"createMemory"_s, memoryRecord(u"mem_1"_s));
        QVERIFY(runTask(model.proposalActions()->awaitSaveMemory(proposal)));
        const QJsonObject sent = f.service->callsOf(u"createMemory"_s).first().arguments;
        QCOMPARE(sent.value(u"kovId"_s), kovId);
        QCOMPARE(sent.value(u"content"_s), QJsonValue(u"Prefers tea"_s));
        QCOMPARE(sent.value(u"sourceMessageId"_s), QJsonValue(u"m1"_s));
        QCOMPARE(sent.value(u"sourceRunId"_s), QJsonValue(u"run_1"_s));
    }

    // Only a pending memory proposal that is not already on its way is saved.
    void savesThatDoNothing()
    {
        Fixture f;
        ConversationModel &model = f.makeWith({withProposals(
            message(u"m1"_s, 1), {memoryProposal(u"p1"_s), memoryProposal(u"p2"_s, ProposalStatus::saved),
                                  skillProposalRecord(u"p3"_s, ProposalStatus::pending)})});
        QVERIFY(!runTask(model.proposalActions()->awaitSaveMemory(*model.store()->proposal(u"p2"_s))));
        QVERIFY(!runTask(model.proposalActions()->awaitSaveMemory(*model.store()->proposal(u"p3"_s))));
        f.service->hold(u"createMemory"_s);
        f.service->answer(u"createMemory"_s, memoryRecord(u"mem_1"_s));
        std::optional<std::optional<MemoryRecord>> first;
        auto running = [](ConversationModel &m, Proposal p,
                          std::optional<std::optional<MemoryRecord>> &out) -> QCoro::Task<> {
            out = co_await m.proposalActions()->awaitSaveMemory(std::move(p));
        }(model, *model.store()->proposal(u"p1"_s), first);
        QVERIFY(model.proposalActions()->busy().contains(u"p1"_s));
        QVERIFY(!runTask(model.proposalActions()->awaitSaveMemory(*model.store()->proposal(u"p1"_s))));
        QVERIFY(!runTask(model.proposalActions()->awaitDismiss(*model.store()->proposal(u"p1"_s))));
        f.service->release(u"createMemory"_s);
        runTask(std::move(running));
        QVERIFY(first && *first);
        QCOMPARE(f.service->callCount(u"createMemory"_s), 1);
        QCOMPARE(f.service->callCount(u"dismissProposal"_s), 0);
        QVERIFY(model.proposalActions()->busy().isEmpty());
    }

    // What a failed save or dismiss leaves on the card.
    void issues_data()
    {
        QTest::addColumn<int>("failure"); // 0 secret, 1 conflict, 2 unauthorized
        QTest::addColumn<bool>("pointsToConnections");
        QTest::addColumn<bool>("endsSession");
        QTest::newRow("a secret") << 0 << true << false;
        QTest::newRow("a conflict") << 1 << false << false;
        QTest::newRow("an ended session") << 2 << false << true;
    }
    void issues()
    {
        QFETCH(int, failure);
        QFETCH(bool, pointsToConnections);
        QFETCH(bool, endsSession);
        Fixture f;
        ConversationModel &model = f.makeWith({withProposals(message(u"m1"_s, 1), {memoryProposal(u"p1"_s)})});
        APIError error = serverError(APIErrorCode::conflict, 409);
        if (failure == 0)
            error = APIError::server(APIErrorCode::validationFailed, u"secret_rejected: looks like a key"_s,
                                     std::nullopt, std::nullopt, 422, std::nullopt);
        else if (failure == 2)
            error = serverError(APIErrorCode::unauthorized, 401);
        f.service->fail(u"createMemory"_s, error);
        QVERIFY(!runTask(model.proposalActions()->awaitSaveMemory(*model.store()->proposal(u"p1"_s))));
        const ProposalIssue issue = model.proposalActions()->issues().value(u"p1"_s);
        QCOMPARE(issue.pointsToConnections, pointsToConnections);
        if (failure == 0)
            QCOMPARE(issue.message, u"That looks like a password, token or key. A Kov never stores secrets as memory. "
                                    "To let a Kov use an account, connect it in Connections settings."_s);
        else
            QCOMPARE(issue.message, error.userMessage());
        QCOMPARE(model.sessionEnded(), endsSession);
        QCOMPARE(model.store()->proposal(u"p1"_s)->status, ProposalStatus::pending);
        model.proposalActions()->clearIssue(u"p1"_s);
        QVERIFY(model.proposalActions()->issues().isEmpty());
    }

    void dismissing_data()
    {
        QTest::addColumn<int>("answer"); // 0 pending copy, 1 dismissed copy, 2 not found, 3 conflict
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("status");
        QTest::newRow("the service still says pending") << 0 << true << int(ProposalStatus::dismissed);
        QTest::newRow("the service dismissed it") << 1 << true << int(ProposalStatus::dismissed);
        QTest::newRow("the service no longer knows it") << 2 << true << int(ProposalStatus::dismissed);
        QTest::newRow("refused") << 3 << false << int(ProposalStatus::pending);
    }
    void dismissing()
    {
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(int, status);
        Fixture f;
        ConversationModel &model = f.makeWith({withProposals(message(u"m1"_s, 1), {memoryProposal(u"p1"_s)})});
        const Proposal proposal = *model.store()->proposal(u"p1"_s);
        model.proposalActions()->setMemoryContent(u"edited"_s, proposal);
        if (answer == 0)
            f.service->answer(u"dismissProposal"_s, proposal);
        else if (answer == 1)
            f.service->answer(u"dismissProposal"_s, memoryProposal(u"p1"_s, ProposalStatus::dismissed));
        else if (answer == 2)
            f.service->fail(u"dismissProposal"_s, serverError(APIErrorCode::notFound, 404));
        else
            f.service->fail(u"dismissProposal"_s, serverError(APIErrorCode::conflict, 409));
        QCOMPARE(runTask(model.proposalActions()->awaitDismiss(proposal)), result);
        QCOMPARE(int(model.store()->proposal(u"p1"_s)->status), status);
        QCOMPARE(model.proposalActions()->issues().contains(u"p1"_s), !result);
        // A dismissed proposal's draft goes, except when the service no longer knew it.
        QCOMPARE(model.proposalActions()->memoryDrafts().contains(u"p1"_s), answer >= 2);
        // Only a pending proposal is dismissed.
        if (result)
            QVERIFY(!runTask(model.proposalActions()->awaitDismiss(*model.store()->proposal(u"p1"_s))));
    }

    // The saved skill shows at once on the first row that holds the proposal; the service's copy follows.
    void aSkillSavedFromAProposal_data()
    {
        QTest::addColumn<int>("readBack"); // 0 saved copy, 1 pending copy, 2 failure
        QTest::addColumn<QString>("savedId");
        QTest::newRow("the service confirms") << 0 << u"skill_from_service"_s;
        QTest::newRow("the service is behind") << 1 << u"skill_1"_s;
        QTest::newRow("the read-back fails") << 2 << u"skill_1"_s;
    }
    void aSkillSavedFromAProposal()
    {
        QFETCH(int, readBack);
        QFETCH(QString, savedId);
        Fixture f;
        ConversationModel &model =
            f.makeWith({withProposals(message(u"m1"_s, 1), {skillProposalRecord(u"p1"_s, ProposalStatus::pending)}),
                        withProposals(message(u"m2"_s, 2), {skillProposalRecord(u"p1"_s, ProposalStatus::pending)})});
        Proposal confirmed = skillProposalRecord(u"p1"_s, ProposalStatus::saved);
        confirmed.savedId = u"skill_from_service"_s;
        if (readBack == 0)
            f.service->answer(u"proposal"_s, confirmed);
        else if (readBack == 1)
            f.service->answer(u"proposal"_s, skillProposalRecord(u"p1"_s, ProposalStatus::pending));
        else
            f.service->fail(u"proposal"_s, APIError::network(u"offline"_s));
        f.service->hold(u"proposal"_s);
        Skill skill;
        skill.id = u"skill_1"_s;
        model.skillProposalSaved(u"p1"_s, skill);
        QCOMPARE(model.store()->messages().at(0).proposals.first().savedId, std::optional<QString>(u"skill_1"_s));
        QCOMPARE(model.store()->messages().at(0).proposals.first().status, ProposalStatus::saved);
        QCOMPARE(model.store()->messages().at(1).proposals.first().status, ProposalStatus::pending);
        f.service->release(u"proposal"_s);
        drainEventLoop();
        QCOMPARE(model.store()->messages().at(0).proposals.first().savedId, std::optional<QString>(savedId));
        QVERIFY(!model.isOffline());

        model.skillProposalSaved(u"nowhere"_s, skill);
        QCOMPARE(f.service->callCount(u"proposal"_s), 1);
    }

    void theSkillProposalOfAMessage()
    {
        Fixture f;
        ConversationModel &model = f.makeWith({});
        ChatMessage row;
        row.proposals = {skillProposalRecord(u"p1"_s, ProposalStatus::saved, u"Old"_s), memoryProposal(u"p2"_s),
                         skillProposalRecord(u"p3"_s, ProposalStatus::dismissed, u"Gone"_s),
                         skillProposalRecord(u"p4"_s, ProposalStatus::pending, u"Wanted"_s),
                         skillProposalRecord(u"p5"_s, ProposalStatus::pending, u"Later"_s)};
        const auto found = ProposalActions::skillProposal(row);
        QVERIFY(found);
        QCOMPARE(found->id, u"p4"_s);
        QCOMPARE(found->definition.name, u"Wanted"_s);
        row.proposals.removeLast();
        row.proposals.removeLast();
        QVERIFY(!ProposalActions::skillProposal(row));
        Q_UNUSED(model);
    }

    // A task update moves each message's first reference to the task forward, never back, and writes the
    // cache only when something changed.
    void taskUpdates_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("writes");
        QTest::newRow("running to done") << u"running"_s << u"done"_s << u"done"_s << 1;
        QTest::newRow("done stays done") << u"done"_s << u"running"_s << u"done"_s << 0;
        QTest::newRow("pending to running") << u"pending"_s << u"running"_s << u"running"_s << 1;
        QTest::newRow("running, older news") << u"running"_s << u"dispatched"_s << u"running"_s << 0;
        QTest::newRow("the same") << u"running"_s << u"running"_s << u"running"_s << 0;
    }
    void taskUpdates()
    {
        QFETCH(QString, held);
        QFETCH(QString, update);
        QFETCH(QString, shown);
        QFETCH(int, writes);
        Fixture f;
        Message m = message(u"m1"_s, 1);
        const DelegationRef first{u"task_1"_s, u"kov_2"_s, u"Ada"_s, u"Check"_s, DelegationStatus::fromRawValue(held)};
        DelegationRef second = first;
        second.status = DelegationStatus(DelegationStatusCase::pending);
        m.delegations = {first, second};
        ConversationModel &model = f.makeWith({m});
        Delegation task = Coding::decodeBytes<Delegation>(fixtureBytes(u"records/delegation-minimal.json"_s));
        task.id = u"task_1"_s;
        task.status = DelegationStatus::fromRawValue(update);
        model.sync()->apply(envelope(1, EventPayload(EventType::taskUpdated, task)));
        QCOMPARE(model.store()->messages().first().delegations.at(0).status.rawValue(), shown);
        QCOMPARE(model.store()->messages().first().delegations.at(1).status,
                 DelegationStatus(DelegationStatusCase::pending));
        f.cache.waitForWrites();
        QCOMPARE(f.counting->transcriptWrites, writes);
        QVERIFY(model.delegations()->tasks().contains(u"task_1"_s));
    }
    // A reply's cards read the newest copy of each task the account holds, with the conversation's Kov as the
    // one waiting and answering.
    void delegationCardsOfAReply()
    {
        Fixture f;
        Message m = message(u"m1"_s, 1);
        const DelegationRef known{u"task_1"_s, u"kov_2"_s, u"Ada"_s, u"Check"_s,
                                  DelegationStatus(DelegationStatusCase::running)};
        const DelegationRef unknown{u"task_2"_s, u"kov_3"_s, u"Bo"_s, u"Draft"_s,
                                    DelegationStatus(DelegationStatusCase::running)};
        m.delegations = {known, unknown};
        ConversationModel &model = f.makeWith({m});
        Delegation task = Coding::decodeBytes<Delegation>(fixtureBytes(u"records/delegation-minimal.json"_s));
        task.id = u"task_1"_s;
        task.status = DelegationStatus(DelegationStatusCase::failed);
        task.error = u"budget_exhausted"_s;
        model.sync()->apply(envelope(1, EventPayload(EventType::taskUpdated, task)));

        const ChatMessage &row = model.store()->messages().first();
        const QList<DelegationCard> cards = model.cards()->delegationCards(row);
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].statusText, u"Failed"_s);
        QVERIFY(cards[0].detail->endsWith(u"The shared budget for this work was used up."_s));
        QCOMPARE(cards[1].detail,
                 u"Bo is working on this in a separate task. "_s + model.kovName() + u" waits for the result."_s);
        const auto summary = model.cards()->delegationSummary(row);
        QVERIFY(summary);
        QCOMPARE(summary->ownerLine, u"Answer by "_s + model.kovName() + u". Supporting work: Ada, Bo."_s);
        QCOMPARE(summary->activeCount, 1);

        ChatMessage plain = row;
        plain.delegations.clear();
        QVERIFY(model.cards()->delegationCards(plain).isEmpty());
        QVERIFY(!model.cards()->delegationSummary(plain));
    }
};

} // namespace tst_conversationproposals

KOVS_TEST_GUILESS_MAIN(tst_conversationproposals::TestConversationProposals);
#include "tst_conversationproposals.moc"
