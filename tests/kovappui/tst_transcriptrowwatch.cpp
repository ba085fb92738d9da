// What a screen showing one transcript row hears: each change of that row once, whether its blocks or its
// other values changed, the row's coming and going, and nothing of the other rows.

#include "testmain.h"
#include "theme/transcriptrowwatch.h"

#include <QTest>

#include <functional>

namespace tst_transcriptrowwatch {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

using Step = std::function<void(TranscriptModel &)>;

ChatMessage row(const QString &id)
{
    ChatMessage m;
    m.id = id;
    m.role = MessageRole::assistant;
    m.content = u"Hello"_s;
    m.status = MessageStatus::streaming;
    m.runId = u"run_1"_s;
    Proposal p;
    p.id = u"p1"_s;
    p.kind = ProposalKind::memory;
    p.status = ProposalStatus::pending;
    m.proposals = {p};
    return m;
}

void change(TranscriptModel &transcript, const QString &id, const std::function<void(ChatMessage &)> &edit)
{
    ChatMessage m = *transcript.message(id);
    edit(m);
    transcript.store().upsert(m);
}

} // namespace

class TestTranscriptRowWatch : public QObject
{
    Q_OBJECT

private slots:
    void heardOnce_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("heard");
        QTest::newRow("streamed text") << Step([](TranscriptModel &t) {
            t.store().update(u"a1"_s, [](ChatMessage &m) { m.content += u"!"_s; }, {TranscriptModel::ContentRole});
        }) << 1;
        QTest::newRow("a proposal is saved, which only its block shows") << Step([](TranscriptModel &t) {
            change(t, u"a1"_s, [](ChatMessage &m) { m.proposals[0].status = ProposalStatus::saved; });
        }) << 1;
        QTest::newRow("a value no block holds")
            << Step([](TranscriptModel &t) { change(t, u"a1"_s, [](ChatMessage &m) { m.runId = u"run_2"_s; }); }) << 1;
        QTest::newRow("another row changes") << Step([](TranscriptModel &t) {
            change(t, u"b1"_s, [](ChatMessage &m) { m.proposals[0].status = ProposalStatus::saved; });
            change(t, u"b1"_s, [](ChatMessage &m) { m.content = u"Other"_s; });
        }) << 0;
        QTest::newRow("another row comes and goes") << Step([](TranscriptModel &t) {
            t.store().upsert(row(u"c1"_s));
            t.store().remove(u"b1"_s);
        }) << 0;
        QTest::newRow("the row goes") << Step([](TranscriptModel &t) { t.store().remove(u"a1"_s); }) << 1;
        QTest::newRow("the row goes and comes back, then changes") << Step([](TranscriptModel &t) {
            t.store().remove(u"a1"_s);
            t.store().upsert(row(u"a1"_s));
            change(t, u"a1"_s, [](ChatMessage &m) { m.proposals.clear(); });
        }) << 3;
        QTest::newRow("the transcript is listed from another source")
            << Step([](TranscriptModel &t) { t.store().reset({row(u"a1"_s)}); }) << 1;
    }
    void heardOnce()
    {
        QFETCH(Step, step);
        QFETCH(int, heard);
        TranscriptModel transcript;
        transcript.store().reset({row(u"a1"_s), row(u"b1"_s)});
        QObject context;
        int count = 0;
        auto *watch = new TranscriptRowWatch([&count] { ++count; }, &context);
        watch->watch(&transcript, u"a1"_s);
        step(transcript);
        QCOMPARE(count, heard);
    }

    // A row not listed yet is heard when it comes; a watch switched to nothing hears nothing.
    void aRowThatComesLater()
    {
        TranscriptModel transcript;
        QObject context;
        int count = 0;
        auto *watch = new TranscriptRowWatch([&count] { ++count; }, &context);
        watch->watch(&transcript, u"a1"_s);
        transcript.store().upsert(row(u"a1"_s));
        QCOMPARE(count, 1);
        change(transcript, u"a1"_s, [](ChatMessage &m) { m.proposals[0].status = ProposalStatus::dismissed; });
        QCOMPARE(count, 2);
        watch->watch(nullptr, u"a1"_s);
        change(transcript, u"a1"_s, [](ChatMessage &m) { m.content = u"Gone"_s; });
        QCOMPARE(count, 2);
    }
};

} // namespace tst_transcriptrowwatch

KOVS_TEST_GUILESS_MAIN(tst_transcriptrowwatch::TestTranscriptRowWatch);

#include "tst_transcriptrowwatch.moc"
