// What one streamed piece of reply text costs, from the socket's bytes to the transcript row, and what a
// snapshot costs. The ratios that matter are printed at the end:
// - decoding and applying a text delta against parsing the same frame alone (goal: within 2x);
// - a delta applied to a transcript of 10,000 rows against one of 10 rows (goal: within 1.2x).

#include "conversation/conversationmodel.h"

#include "records/events.h"
#include "storage/cachestore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kov;

namespace {

constexpr int framesPerModel = 1 << 15;

QDateTime at(qint64 second)
{
    return QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(second);
}

Message message(const QString &id, qint64 sequence, MessageStatus status)
{
    Message m;
    m.id = id;
    m.conversationId = QStringLiteral("conv_1");
    m.role = MessageRole::assistant;
    m.content = QStringLiteral("A reply of a few words, as most of them are.");
    m.sequence = sequence;
    m.runId = QStringLiteral("run_1");
    m.status = status;
    m.createdAt = at(sequence);
    return m;
}

EventEnvelope created(const Message &m)
{
    EventEnvelope e;
    e.eventId = QStringLiteral("evt_created_") + m.id;
    e.conversationId = m.conversationId;
    e.sequence = m.sequence;
    e.type = QStringLiteral("message.created");
    e.payload = EventPayload(EventType::messageCreated, m);
    e.createdAt = m.createdAt;
    return e;
}

QByteArray deltaFrame(qint64 sequence)
{
    const QJsonObject event{
        {QStringLiteral("schemaVersion"), 1},
        {QStringLiteral("eventId"), QStringLiteral("evt_%1").arg(sequence)},
        {QStringLiteral("conversationId"), QStringLiteral("conv_1")},
        {QStringLiteral("sequence"), sequence},
        {QStringLiteral("runId"), QStringLiteral("run_1")},
        {QStringLiteral("type"), QStringLiteral("message.delta")},
        {QStringLiteral("createdAt"), QStringLiteral("2026-12-01T09:00:00.000Z")},
        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("messageId"), QStringLiteral("streaming")},
                                                {QStringLiteral("text"), QStringLiteral(" word")}}}};
    return QJsonDocument(event).toJson(QJsonDocument::Compact);
}

// A conversation of `rows` rows whose last one is a reply streaming in; its cursor is at `rows`.
struct Conversation
{
    std::unique_ptr<ConversationModel> model;

    explicit Conversation(int rows)
    {
        ConversationModel::Services services;
        Kov kov;
        kov.id = QStringLiteral("kov_1");
        kov.conversationId = QStringLiteral("conv_1");
        kov.name = QStringLiteral("Scout");
        AccountCache cache(QStringLiteral("user_1"), std::make_shared<InMemoryCacheStore>());
        model = std::make_unique<ConversationModel>(std::move(services), kov, cache);
        for (int i = 1; i < rows; ++i)
            model->apply(created(message(QStringLiteral("m%1").arg(i), i, MessageStatus::complete)));
        model->apply(created(message(QStringLiteral("streaming"), rows, MessageStatus::streaming)));
    }
};

std::vector<QByteArray> frames(qint64 first)
{
    std::vector<QByteArray> list;
    list.reserve(framesPerModel);
    for (qint64 i = 0; i < framesPerModel; ++i)
        list.push_back(deltaFrame(first + i));
    return list;
}

void parseFrame(benchmark::State &state)
{
    const std::vector<QByteArray> bytes = frames(11);
    size_t next = 0;
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes[next]);
        benchmark::DoNotOptimize(document);
        next = (next + 1) % bytes.size();
    }
}
BENCHMARK(parseFrame)->Repetitions(5);

void decodeAndApplyDelta(benchmark::State &state)
{
    const std::vector<QByteArray> bytes = frames(11);
    const EventDecoder decoder([] { return at(0); });
    auto conversation = std::make_unique<Conversation>(10);
    size_t next = 0;
    for (auto _ : state) {
        const std::optional<EventEnvelope> envelope = decoder.decode(bytes[next]);
        conversation->model->apply(*envelope);
        if (++next == bytes.size()) {
            state.PauseTiming();
            next = 0;
            conversation = std::make_unique<Conversation>(10);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(decodeAndApplyDelta)->Repetitions(5);

void applyDelta(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const EventDecoder decoder([] { return at(0); });
    std::vector<EventEnvelope> envelopes;
    envelopes.reserve(framesPerModel);
    for (const QByteArray &frame : frames(rows + 1))
        envelopes.push_back(*decoder.decode(frame));
    auto conversation = std::make_unique<Conversation>(rows);
    size_t next = 0;
    for (auto _ : state) {
        conversation->model->apply(envelopes[next]);
        if (++next == envelopes.size()) {
            state.PauseTiming();
            next = 0;
            conversation = std::make_unique<Conversation>(rows);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(applyDelta)->Arg(10)->Arg(10000)->Repetitions(5);

void applySnapshot(benchmark::State &state)
{
    Snapshot snapshot;
    snapshot.conversation = {QStringLiteral("conv_1"), QStringLiteral("kov_1")};
    snapshot.lastSequence = 1000;
    for (int i = 1; i <= 1000; ++i)
        snapshot.recentMessages.append(message(QStringLiteral("m%1").arg(i), i, MessageStatus::complete));
    Conversation conversation(10);
    for (auto _ : state)
        conversation.model->apply(snapshot);
}
BENCHMARK(applySnapshot)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's best CPU time per iteration over its repetitions, for the ratios: on a shared
// machine the best run is the one least disturbed by others.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            std::string name = run.run_name.str();
            name = name.substr(0, name.find("/repeats:"));
            const double time = run.GetAdjustedCPUTime();
            const auto held = times.find(name);
            if (held == times.end() || time < held->second)
                times[name] = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void printRatio(const RatioReporter &reporter, const char *label, const std::string &over, const std::string &under,
                double goal)
{
    const auto a = reporter.times.find(over);
    const auto b = reporter.times.find(under);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0)
        return;
    const double ratio = a->second / b->second;
    std::printf("%-52s %6.2fx (goal: within %.1fx) %s\n", label, ratio, goal, ratio <= goal ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    printRatio(reporter, "decode and apply a delta / parse the frame", "decodeAndApplyDelta", "parseFrame", 2.0);
    printRatio(reporter, "apply a delta at 10,000 rows / at 10 rows", "applyDelta/10000", "applyDelta/10", 1.2);
    return 0;
}
