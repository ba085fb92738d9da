// What one streamed chunk of reply text costs, from the socket's message to the transcript row, what its
// decoding costs, and what writing a conversation costs. Each ratio's two sides run in turns in one loop,
// and the ratios are printed at the end with their goals:
// - a delta from the socket's text message to the transcript row, against parsing that message alone with
//   QJsonDocument (goal: within 2x);
// - decoding a `message.delta` event against parsing it alone (goal: within 1.5x);
// - a delta applied to a transcript of 10,000 rows against one of 10 rows (goal: within 1.2x);
// - encoding 1,000 messages against QJsonDocument::toJson of the same tree (goal: within 2x), and the time
//   per message at 100,000 against at 1,000, printed beside the same for toJson, measured in the same loop
//   (goal: the encoder grows within 1.2x of what toJson grows);
// - redacting 1 MB of tool text, one line that looks like credentials almost everywhere, against 64 times
//   16 KB of the same (goal: within 1.5x, the redaction's patterns read a long line once); the same for a line
//   of names that almost say secret, tokens that almost have a known format and commands that almost take a
//   password, some of them one long word;
// - what the window's thread does as a Kov opens whose transcript, read back from the account's cache, holds a
//   reply of 5 MB (goal: within 50 ms, the longest the window may wait while a Kov opens; the transcript is
//   decoded aside), beside Qt's own parse of the same text.

#include "connections/toolpresentation.h"
#include "conversation/conversationmodel.h"

#include "core/coding.h"
#include "networking/websockettransport.h"
#include "records/events.h"
#include "storage/cachestore.h"

#include "ratio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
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
        model = std::make_unique<ConversationModel>(AccountContext{}, std::move(services), kov, cache);
        for (int i = 1; i < rows; ++i)
            model->sync()->apply(created(message(QStringLiteral("m%1").arg(i), i, MessageStatus::complete)));
        model->sync()->apply(created(message(QStringLiteral("streaming"), rows, MessageStatus::streaming)));
    }
};

// The frames as the socket hands them over: text messages.
std::vector<QString> frames(qint64 first)
{
    std::vector<QString> list;
    list.reserve(framesPerModel);
    for (qint64 i = 0; i < framesPerModel; ++i)
        list.push_back(QString::fromUtf8(deltaFrame(first + i)));
    return list;
}

// Calls per turn of the alternating loop: enough that reading the clock costs nothing next to them.
constexpr int turn = 64;

// A delta from the socket's text message to the transcript row, as the live feed takes it, against parsing
// the same message alone.
void deltaFromSocket(benchmark::State &state)
{
    const std::vector<QString> texts = frames(11);
    const EventDecoder decoder([] { return at(0); });
    auto conversation = std::make_unique<Conversation>(10);
    size_t applied = 0;
    size_t parsed = 0;
    bench::Side app{[&] {
                        const WebSocketMessage message = WebSocketMessage::fromText(texts[applied++]);
                        const std::optional<EventEnvelope> envelope = decoder.decode(message.bytes());
                        conversation->model->sync()->apply(*envelope);
                    },
                    [&] {
                        if (applied + turn > texts.size()) {
                            applied = 0;
                            conversation = std::make_unique<Conversation>(10);
                        }
                    }};
    bench::Side bare{[&] {
        QJsonDocument document = QJsonDocument::fromJson(texts[parsed].toUtf8());
        benchmark::DoNotOptimize(document);
        parsed = (parsed + 1) % texts.size();
    }};
    bench::alternate(state, app, bare, turn);
}
BENCHMARK(deltaFromSocket)->Repetitions(5);

// Decoding a `message.delta` event against parsing its bytes alone.
void decodeDelta(benchmark::State &state)
{
    std::vector<QByteArray> bytes;
    for (const QString &text : frames(11))
        bytes.push_back(text.toUtf8());
    const EventDecoder decoder([] { return at(0); });
    size_t decoded = 0;
    size_t parsed = 0;
    bench::Side app{[&] {
        std::optional<EventEnvelope> envelope = decoder.decode(bytes[decoded]);
        benchmark::DoNotOptimize(envelope);
        decoded = (decoded + 1) % bytes.size();
    }};
    bench::Side bare{[&] {
        QJsonDocument document = QJsonDocument::fromJson(bytes[parsed]);
        benchmark::DoNotOptimize(document);
        parsed = (parsed + 1) % bytes.size();
    }};
    bench::alternate(state, app, bare, turn);
}
BENCHMARK(decodeDelta)->Repetitions(5);

// A delta applied at the end of a transcript of 10,000 rows against one of 10.
void applyDelta(benchmark::State &state)
{
    const EventDecoder decoder([] { return at(0); });
    struct Stream
    {
        std::vector<EventEnvelope> envelopes;
        std::unique_ptr<Conversation> conversation;
        size_t next = 0;
        int rows = 0;
    };
    const auto make = [&](int rows) {
        Stream stream;
        stream.rows = rows;
        for (const QString &text : frames(rows + 1))
            stream.envelopes.push_back(*decoder.decode(text.toUtf8()));
        stream.conversation = std::make_unique<Conversation>(rows);
        return stream;
    };
    Stream large = make(10000);
    Stream small = make(10);
    const auto side = [&](Stream &stream) {
        return bench::Side{[&stream] { stream.conversation->model->sync()->apply(stream.envelopes[stream.next++]); },
                           [&stream] {
                               if (stream.next + turn > stream.envelopes.size()) {
                                   stream.next = 0;
                                   stream.conversation = std::make_unique<Conversation>(stream.rows);
                               }
                           }};
    };
    bench::alternate(state, side(large), side(small), turn);
}
BENCHMARK(applyDelta)->Repetitions(5);

QList<Message> conversationOf(int count)
{
    QList<Message> list;
    list.reserve(count);
    for (int i = 1; i <= count; ++i)
        list.append(message(QStringLiteral("m%1").arg(i), i, MessageStatus::complete));
    return list;
}

// Writing 1,000 messages as the cache does, against QJsonDocument::toJson of the same JSON tree.
void encodeMessages(benchmark::State &state)
{
    const QList<Message> messages = conversationOf(1000);
    const QJsonArray tree = encode(messages).toArray();
    bench::Side app{[&] { benchmark::DoNotOptimize(Coding::encodeBytes(messages)); }};
    bench::Side bare{[&] { benchmark::DoNotOptimize(QJsonDocument(tree).toJson(QJsonDocument::Compact)); }};
    bench::alternate(state, app, bare, 1);
}
BENCHMARK(encodeMessages)->Iterations(100)->Repetitions(5);

// Encoding 100,000 messages against 1,000, per message: a straight line keeps the two equal. A hundred
// thousand messages fill far more memory than the processor's caches, and a machine busy with other work
// takes more of those caches from the larger side; so QJsonDocument::toJson of the same two trees runs in
// the same loop, and the encoder is judged by how much more it grows than toJson does.
void encodeLinearity(benchmark::State &state)
{
    const QList<Message> many = conversationOf(100000);
    const QList<Message> few = conversationOf(1000);
    const QJsonArray manyTree = encode(many).toArray();
    const QJsonArray fewTree = encode(few).toArray();
    // Each side is one call per turn; the larger does a hundred times the work, so its time is divided.
    const std::vector<double> ns = bench::inTurns(
        state,
        {bench::Side{[&] { benchmark::DoNotOptimize(Coding::encodeBytes(many)); }}, bench::Side{[&] {
             for (int i = 0; i < 100; ++i)
                 benchmark::DoNotOptimize(Coding::encodeBytes(few));
         }},
         bench::Side{[&] { benchmark::DoNotOptimize(QJsonDocument(manyTree).toJson(QJsonDocument::Compact)); }},
         bench::Side{[&] {
             for (int i = 0; i < 100; ++i)
                 benchmark::DoNotOptimize(QJsonDocument(fewTree).toJson(QJsonDocument::Compact));
         }}},
        1);
    // Times per 1,000 messages, in microseconds.
    state.counters["over_us"] = ns[0] / 100 / 1000;
    state.counters["under_us"] = ns[1] / 100 / 1000;
    state.counters["ratio"] = ns[0] / ns[1];
    state.counters["json_over_us"] = ns[2] / 100 / 1000;
    state.counters["json_under_us"] = ns[3] / 100 / 1000;
    state.counters["json_ratio"] = ns[2] / ns[3];
    state.counters["growth"] = (ns[0] / ns[1]) / (ns[2] / ns[3]);
}
BENCHMARK(encodeLinearity)->Iterations(5)->Repetitions(5);

// Tool text on one line without a break, near a credential's form almost everywhere: every pattern of the
// redaction starts at many places, and none may read the rest of the line again from each of them.
QString nearMisses(qsizetype size)
{
    const QString chunk = QStringLiteral(
        "Authorization: Bearer a b c mysql -u root --port 3306 /usr/bin/mysqldump docker login -u ada "
        "machine host login ada --no-password --tokenizer x eyJabc.def glpat-abc The key: we ship -u ada "
        "AccountKeyName=x sessions=abc monkey=bananas12 password reset -------- curl --user ada ");
    QString text;
    while (text.size() < size)
        text += chunk;
    text.truncate(size);
    return text;
}

// Names, tokens and commands one step from what the redaction hides: a name's words are read from its start
// to its end, a token's body to its length, a command's words to its option, each once. Some run on without
// a space for a long way, as a blob of base64 does.
QString nearMissNames(qsizetype size)
{
    const QString chunk = QStringLiteral(
        "tokens=12 monkey=bananas12 author=Lovelace partition_key=customer_id AccessKeyId=ASIAJEXAMPLE "
        "password_reset_url=x client-certificate-data: LS0t proxy_bypass=on \"token_type\": \"bearer\" "
        "<passwords> ;theme=dark; X-Amz-SignedHeaders=host The key: pass: --password-stdin -storepassx "
        "sk_live_short xoxb-1 AIza12 ya29.x npm_abc sk-learn-style hvs.x eyJabc SG.x dapi12 "
        "redis-cli ping sshpass -f file zip -r a.zip 7z x a.7z mongosh --quiet ldapsearch -x sqlcmd -S db "
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA"
        "secret_secret_secret_secret_secret_secret_secret_secret_secret_secret_secret_secret_secretx/"
        "tokentokentokentokentokentokentokentokentokentokentokentokentokentokentokentokentokenx ");
    QString text;
    while (text.size() < size)
        text += chunk;
    text.truncate(size);
    return text;
}

// Redacting 1 MB of such text against 64 times 16 KB of it: a straight line keeps the two equal. A pattern
// the engine gives up on hides the whole text fast, so such a call counts as missed, not as quick.
void redactLinearityOf(benchmark::State &state, QString (*text)(qsizetype))
{
    const QString large = text(1 << 20);
    const QString small = text(1 << 14);
    int missed = 0;
    const auto redact = [&missed](const QString &text) {
        const QString shown = Redactor::redact(text);
        if (shown == Redactor::placeholder())
            ++missed;
        benchmark::DoNotOptimize(shown);
    };
    const std::vector<double> ns = bench::inTurns(state, {bench::Side{[&] { redact(large); }}, bench::Side{[&] {
                                                              for (int i = 0; i < 64; ++i)
                                                                  redact(small);
                                                          }}},
                                                  1);
    state.counters["over_us"] = ns[0] / 1000;
    state.counters["under_us"] = ns[1] / 1000;
    state.counters["ratio"] = ns[0] / ns[1];
    state.counters["missed"] = missed;
}

void redactLinearity(benchmark::State &state)
{
    redactLinearityOf(state, nearMisses);
}
BENCHMARK(redactLinearity)->Iterations(5)->Repetitions(5);

void redactNamesLinearity(benchmark::State &state)
{
    redactLinearityOf(state, nearMissNames);
}
BENCHMARK(redactNamesLinearity)->Iterations(5)->Repetitions(5);

// A Kov's transcript read back from the account's cache on disk as its model is made, as the Kov opens: 50
// messages and a reply of 5 MB in paragraphs; QJsonDocument::fromJson of the same file's bytes runs beside it.
void openCachedTranscript(benchmark::State &state)
{
    const QTemporaryDir folder;
    const auto store = std::make_shared<FileCacheStore>(folder.path());
    const AccountCache cache(QStringLiteral("user_1"), store);
    QList<Message> messages = conversationOf(50);
    QString reply;
    const QString paragraph = QStringLiteral("A paragraph of a long reply, with a few words of each kind in it: "
                                             "names, numbers like 1,024 and marks like \"these\".\n\n");
    const qsizetype size = bench::smokeRun() ? AccountCache::decodedAsideBytes : (5 << 20);
    while (reply.size() < size)
        reply += paragraph;
    messages.last().content = reply;
    cache.saveMessages(messages, QStringLiteral("conv_1"));
    cache.waitForWrites();
    const QByteArray bytes = *store->read(QStringLiteral("user_1"), QStringLiteral("messages.conv_1"));
    Kov kov;
    kov.id = QStringLiteral("kov_1");
    kov.conversationId = QStringLiteral("conv_1");
    kov.name = QStringLiteral("Scout");
    // Timed on the window's thread: what it does as the model is made. The rows decoded aside are waited for
    // after each call, untimed, and must all be there.
    std::unique_ptr<ConversationModel> model;
    int missed = 0;
    bench::Side app{[&] {
                        model = std::make_unique<ConversationModel>(AccountContext{}, ConversationModel::Services{},
                                                                    kov, AccountCache(QStringLiteral("user_1"), store));
                    },
                    [&] { model.reset(); },
                    [&] {
                        while (model->isLoading())
                            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                        if (model->store()->messages().size() != messages.size())
                            ++missed;
                    }};
    bench::Side bare{[&] {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }};
    const std::vector<double> ns = bench::inTurns(state, {app, bare}, 1);
    state.counters["over_us"] = ns[0] / 1000;
    state.counters["under_us"] = ns[1] / 1000;
    state.counters["ratio"] = ns[0] / ns[1];
    state.counters["missed"] = missed;
}
BENCHMARK(openCachedTranscript)->Iterations(10)->Repetitions(5);

void applySnapshot(benchmark::State &state)
{
    Snapshot snapshot;
    snapshot.conversation = {QStringLiteral("conv_1"), QStringLiteral("kov_1")};
    snapshot.lastSequence = 1000;
    for (int i = 1; i <= 1000; ++i)
        snapshot.recentMessages.append(message(QStringLiteral("m%1").arg(i), i, MessageStatus::complete));
    Conversation conversation(10);
    for (auto _ : state)
        conversation.model->sync()->apply(snapshot);
}
BENCHMARK(applySnapshot)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::string loadBefore = bench::machineLoad();
    bench::RatioReporter reporter;
    // Google Benchmark's own table on standard error: standard output holds only the judged rows.
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("bench_conversation, %s at the start, %s at the end\n", loadBefore.c_str(),
                bench::machineLoad().c_str());
    reporter.printRatio("deltaFromSocket", "a delta, socket message to row / QJsonDocument parse", 2.0);
    reporter.printRatio("decodeDelta", "message.delta decode / QJsonDocument parse", 1.5);
    reporter.printRatio("applyDelta", "a delta applied at 10,000 rows / at 10 rows", 1.2);
    reporter.printRatio("encodeMessages", "encode 1,000 messages / QJsonDocument::toJson", 2.0);
    reporter.printRatio("redactLinearity", "redact 1 MB of tool text / 64 x 16 KB", 1.5);
    reporter.printRatio("redactNamesLinearity", "redact 1 MB of near-secret names / 64 x 16 KB", 1.5);
    // The encoder's line beside toJson's, from the same loop: the judged figure is their quotient.
    double encoding, encodingLow, encodingHigh, json, jsonLow, jsonHigh, growth, growthLow, growthHigh;
    double encodingMany, encodingFew, jsonMany, jsonFew, low, high;
    if (reporter.spread("encodeLinearity", "ratio", encoding, encodingLow, encodingHigh) &&
        reporter.spread("encodeLinearity", "json_ratio", json, jsonLow, jsonHigh) &&
        reporter.spread("encodeLinearity", "growth", growth, growthLow, growthHigh) &&
        reporter.spread("encodeLinearity", "over_us", encodingMany, low, high) &&
        reporter.spread("encodeLinearity", "under_us", encodingFew, low, high) &&
        reporter.spread("encodeLinearity", "json_over_us", jsonMany, low, high) &&
        reporter.spread("encodeLinearity", "json_under_us", jsonFew, low, high)) {
        std::printf("%-58s %6.2fx (%.2f-%.2f; %.0f us / %.0f us per 1,000)\n",
                    "encode per message, at 100,000 / at 1,000", encoding, encodingLow, encodingHigh, encodingMany,
                    encodingFew);
        std::printf("%-58s %6.2fx (%.2f-%.2f; %.0f us / %.0f us per 1,000)\n",
                    "  its baseline, toJson at 100,000 / at 1,000, same loop", json, jsonLow, jsonHigh, jsonMany,
                    jsonFew);
        std::printf("%-58s %6.2fx (%.2f-%.2f) goal <= %.2fx: %s\n", "  encode's growth / toJson's growth", growth,
                    growthLow, growthHigh, 1.2, bench::judged(growth <= 1.2));
    }
    // The window's own part of opening the Kov, judged by its time; Qt's parse of the same text beside it.
    double opening, openingLow, openingHigh, parsing, missedMedian, missedLow, missedHigh;
    if (reporter.spread("openCachedTranscript", "over_us", opening, openingLow, openingHigh) &&
        reporter.spread("openCachedTranscript", "under_us", parsing, low, high) &&
        reporter.spread("openCachedTranscript", "missed", missedMedian, missedLow, missedHigh)) {
        const char *label = "a Kov's cached 5 MB transcript, the window's part";
        if (missedHigh > 0)
            std::printf("%-58s not measured: up to %.0f openings a repetition lacked rows\n", label, missedHigh);
        else
            std::printf("%-58s %6.1f ms (%.1f-%.1f; QJsonDocument's parse of its text %.1f ms) goal <= 50 ms: %s\n",
                        label, opening / 1000, openingLow / 1000, openingHigh / 1000, parsing / 1000,
                        bench::judged(opening <= 50 * 1000));
    }
    return 0;
}
