// What one streamed chunk of a reply costs on screen: the delta applied to the conversation model, then the
// transcript's list laid out and drawn for one frame (offscreen, software drawing), as when a reply streams
// at 50 pieces a second and each one is shown. A transcript of 5,000 rows is measured against one of 10:
// the list makes rows only for what is on screen, so the two must cost about the same. The ratio is printed
// at the end.

#include "conversation/conversationmodel.h"
#include "presentation/conversation/conversationscreen.h"
#include "records/events.h"
#include "storage/cachestore.h"
#include "theme/theme.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(KovsPlugin)

using namespace kov;

namespace {

// Deltas shown before the reply starts over, so its text stays the length of a usual reply.
constexpr int deltasPerReply = 200;

QDateTime at(qint64 second)
{
    return QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(second);
}

EventEnvelope envelope(qint64 sequence, EventPayload payload)
{
    EventEnvelope e;
    e.eventId = QStringLiteral("evt_%1").arg(sequence);
    e.conversationId = QStringLiteral("conv_1");
    e.sequence = sequence;
    e.type =
        payload.type() == EventType::messageDelta ? QStringLiteral("message.delta") : QStringLiteral("message.created");
    e.payload = std::move(payload);
    e.createdAt = at(sequence);
    return e;
}

Message message(const QString &id, qint64 sequence, MessageStatus status)
{
    Message m;
    m.id = id;
    m.conversationId = QStringLiteral("conv_1");
    m.role = sequence % 2 ? MessageRole::user : MessageRole::assistant;
    m.content = QStringLiteral("A message of a few words, as most of them are.");
    m.sequence = sequence;
    m.runId = QStringLiteral("run_1");
    m.status = status;
    m.createdAt = at(sequence);
    return m;
}

// A transcript of `rows` rows, the last a reply streaming in, shown in a window at its end.
struct Shown
{
    std::unique_ptr<ConversationModel> model;
    ConversationScreen screen;
    QQuickWindow window;
    std::unique_ptr<QObject> list;
    qint64 sequence = 0;

    Shown(QQmlEngine &engine, int rows)
    {
        Kov kov;
        kov.id = QStringLiteral("kov_1");
        kov.conversationId = QStringLiteral("conv_1");
        kov.name = QStringLiteral("Scout");
        model = std::make_unique<ConversationModel>(
            ConversationModel::Services{}, kov,
            AccountCache(QStringLiteral("user_1"), std::make_shared<InMemoryCacheStore>()));
        for (sequence = 1; sequence < rows; ++sequence)
            model->apply(envelope(sequence,
                                  EventPayload(EventType::messageCreated, message(QStringLiteral("m%1").arg(sequence),
                                                                                  sequence, MessageStatus::complete))));
        model->apply(
            envelope(sequence, EventPayload(EventType::messageCreated,
                                            message(QStringLiteral("streaming"), sequence, MessageStatus::streaming))));
        screen.setKov(kov);
        screen.setConversation(model.get());
        QQmlComponent component(&engine);
        component.setData("import Kovs\nTranscriptView {}", QUrl(QStringLiteral("qrc:/bench/Transcript.qml")));
        list.reset(component.createWithInitialProperties({{QStringLiteral("screen"), QVariant::fromValue(&screen)}}));
        auto *item = qobject_cast<QQuickItem *>(list.get());
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(820, 600));
        window.resize(820, 600);
        window.show();
        frame();
    }

    void frame()
    {
        QCoreApplication::processEvents();
        const QImage image = window.grabWindow();
        benchmark::DoNotOptimize(image.constBits());
    }

    void delta()
    {
        model->apply(
            envelope(++sequence, EventPayload(EventType::messageDelta,
                                              MessageDelta{QStringLiteral("streaming"), QStringLiteral(" word")})));
    }
};

void streamedDeltaOnScreen(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    auto shown = std::make_unique<Shown>(engine, rows);
    int shownDeltas = 0;
    for (auto _ : state) {
        shown->delta();
        shown->frame();
        if (++shownDeltas == deltasPerReply) {
            state.PauseTiming();
            shownDeltas = 0;
            shown = std::make_unique<Shown>(engine, rows);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(streamedDeltaOnScreen)->Arg(10)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Keeps each benchmark's best CPU time per iteration over its repetitions: on a shared machine the best run
// is the one least disturbed by others.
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Theme theme(nullptr);
    Theme::provideInstance(&theme);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto small = reporter.times.find("streamedDeltaOnScreen/10");
    const auto large = reporter.times.find("streamedDeltaOnScreen/5000");
    if (small != reporter.times.end() && large != reporter.times.end() && small->second > 0) {
        const double ratio = large->second / small->second;
        std::printf("\n%-52s %6.2fx (goal: within 1.2x) %s\n", "a delta on screen at 5,000 rows / at 10 rows", ratio,
                    ratio <= 1.2 ? "met" : "NOT MET");
        std::printf("%-52s %6.0f us (a frame every 20 ms leaves %s)\n", "one delta applied and drawn, 5,000 rows",
                    large->second, large->second < 20000 ? "room" : "NO room");
    }
    return 0;
}
