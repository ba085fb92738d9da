// How what arrives about a row joins what the row holds: nothing further along goes back.

#include "conversation/transcriptmerge.h"
#include "conversationfixture.h"
#include "testmain.h"

#include <QTest>

namespace tst_transcriptmerge {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

ToolCallSummary toolCall(const QString &id, ToolCallStatus status)
{
    ToolCallSummary call;
    call.id = id;
    call.status = status;
    return call;
}

} // namespace

class TestTranscriptMerge : public QObject
{
    Q_OBJECT

private slots:
    // The furthest status among the incoming copy, the row's copy and a loose copy wins; the loose copy
    // leaves the loose calls once a row names it.
    void toolCalls_data()
    {
        QTest::addColumn<ToolCallStatus>("incoming");
        QTest::addColumn<std::optional<ToolCallStatus>>("held");
        QTest::addColumn<std::optional<ToolCallStatus>>("loose");
        QTest::addColumn<ToolCallStatus>("merged");
        const std::optional<ToolCallStatus> none;
        QTest::newRow("new") << ToolCallStatus::running << none << none << ToolCallStatus::running;
        QTest::newRow("forward") << ToolCallStatus::succeeded << std::optional(ToolCallStatus::running) << none
                                 << ToolCallStatus::succeeded;
        QTest::newRow("back") << ToolCallStatus::running << std::optional(ToolCallStatus::succeeded) << none
                              << ToolCallStatus::succeeded;
        QTest::newRow("loose further along")
            << ToolCallStatus::running << none << std::optional(ToolCallStatus::failed) << ToolCallStatus::failed;
    }
    void toolCalls()
    {
        QFETCH(ToolCallStatus, incoming);
        QFETCH(std::optional<ToolCallStatus>, held);
        QFETCH(std::optional<ToolCallStatus>, loose);
        QFETCH(ToolCallStatus, merged);
        QList<ToolCallSummary> existing{toolCall(u"other"_s, ToolCallStatus::running)};
        if (held)
            existing.prepend(toolCall(u"c1"_s, *held));
        QList<ToolCallSummary> looseCalls{toolCall(u"elsewhere"_s, ToolCallStatus::running)};
        if (loose)
            looseCalls.append(toolCall(u"c1"_s, *loose));
        const QList<ToolCallSummary> result =
            TranscriptMerge::toolCalls({toolCall(u"c1"_s, incoming)}, existing, looseCalls);
        QCOMPARE(result.size(), 2); // the incoming call first, then the row's others
        QCOMPARE(result.first().id, u"c1"_s);
        QCOMPARE(result.first().status, merged);
        QCOMPARE(result.last().id, u"other"_s);
        QCOMPARE(looseCalls.size(), 1);
        QCOMPARE(looseCalls.first().id, u"elsewhere"_s);
    }

    // A decided proposal never goes back to undecided, whether the row or an early live update decided it;
    // an early update of another proposal of the row joins it.
    void proposals_data()
    {
        QTest::addColumn<ProposalStatus>("incoming");
        QTest::addColumn<std::optional<ProposalStatus>>("held");
        QTest::addColumn<std::optional<ProposalStatus>>("early");
        QTest::addColumn<ProposalStatus>("merged");
        const std::optional<ProposalStatus> none;
        QTest::newRow("new") << ProposalStatus::pending << none << none << ProposalStatus::pending;
        QTest::newRow("held decision stays")
            << ProposalStatus::pending << std::optional(ProposalStatus::saved) << none << ProposalStatus::saved;
        QTest::newRow("early decision wins")
            << ProposalStatus::pending << none << std::optional(ProposalStatus::dismissed) << ProposalStatus::dismissed;
        QTest::newRow("incoming decision")
            << ProposalStatus::dismissed << std::optional(ProposalStatus::pending) << none << ProposalStatus::dismissed;
    }
    void proposals()
    {
        QFETCH(ProposalStatus, incoming);
        QFETCH(std::optional<ProposalStatus>, held);
        QFETCH(std::optional<ProposalStatus>, early);
        QFETCH(ProposalStatus, merged);
        QList<Proposal> existing;
        if (held)
            existing.append(memoryProposal(u"p1"_s, *held));
        QHash<QString, Proposal> orphans{{u"p2"_s, memoryProposal(u"p2"_s)}};
        if (early)
            orphans.insert(u"p1"_s, memoryProposal(u"p1"_s, *early));
        const QList<Proposal> result =
            TranscriptMerge::proposals({memoryProposal(u"p1"_s, incoming)}, existing, u"m1"_s, orphans);
        QCOMPARE(result.size(), 2);
        QCOMPARE(result.first().status, merged);
        QCOMPARE(result.last().id, u"p2"_s);
        QVERIFY(orphans.isEmpty());
    }

    // A suggestion connected here stays connected in a newer copy that does not know it yet.
    void suggestionsStayConnected()
    {
        ConnectionSuggestion held;
        held.kind = ConnectionSuggestionKind::github;
        held.connected = true;
        ConnectionSuggestion incoming = held;
        incoming.connected = false;
        QVERIFY(TranscriptMerge::suggestions({incoming}, {held}).first().connected);
        QVERIFY(!TranscriptMerge::suggestions({incoming}, {}).first().connected);
    }
};

} // namespace tst_transcriptmerge

KOVS_TEST_GUILESS_MAIN(tst_transcriptmerge::TestTranscriptMerge);
#include "tst_transcriptmerge.moc"
