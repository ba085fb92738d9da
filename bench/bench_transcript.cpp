// What one streamed chunk of a reply costs on screen: the delta applied to the conversation model, then the
// transcript's list laid out and drawn for one frame (offscreen, software drawing), as when a reply streams
// at 50 chunks a second and each one is shown. Each ratio's two sides run in turns in one loop:
// - a delta extending a reply of 2, 8 or 20 KB against one extending a reply of 1 KB (goal: at 20 KB within
//   1.2x): a delta lays out only the part of the reply it extends;
// - a transcript of 5,000 rows against one of 10 (goal: within 1.2x): the list makes rows only for what is
//   on screen.
// Before the timings it prints what a shown transcript of 10,000 messages adds to resident memory.

#include "conversation/conversationmodel.h"
#include "conversation/conversationscreen.h"
#include "records/events.h"
#include "storage/cachestore.h"
#include "theme/theme.h"

#include "ratio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "main/screenmodules.h"

using namespace kov;

namespace {

// Deltas shown before the reply starts over, so its text stays near the length it is measured at.
constexpr int deltasPerReply = 100;

// A reply of `length` characters: paragraphs of inline Markdown, as a Kov writes them. Its last paragraph,
// the one the deltas extend, is the same at every length (or the whole reply, when shorter), so replies of
// different lengths differ only in what came before.
QString reply(int length)
{
    static const QString sentence = QStringLiteral(
        "Here is **a point** worth making about `the code` and [the notes](https://example.com/notes). ");
    const auto paragraphs = [](int size) {
        QString text;
        int inParagraph = 0;
        while (text.size() < size) {
            text += sentence;
            if (++inParagraph == 4) {
                text += QStringLiteral("\n\n");
                inParagraph = 0;
            }
        }
        return text.first(size);
    };
    constexpr int lastParagraph = 200;
    if (length <= lastParagraph + 2)
        return paragraphs(length);
    return paragraphs(length - lastParagraph - 2) + QStringLiteral("\n\n") + paragraphs(lastParagraph);
}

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
    e.type = payload.type() == EventType::messageDelta       ? QStringLiteral("message.delta")
             : payload.type() == EventType::messageCompleted ? QStringLiteral("message.completed")
                                                             : QStringLiteral("message.created");
    e.payload = std::move(payload);
    e.createdAt = at(sequence);
    return e;
}

Message message(const QString &id, qint64 sequence, MessageStatus status, int replyLength = 0)
{
    Message m;
    m.id = id;
    m.conversationId = QStringLiteral("conv_1");
    m.role = sequence % 2 ? MessageRole::user : MessageRole::assistant;
    m.content = QStringLiteral("A message of a few words, as most of them are.");
    if (status == MessageStatus::streaming)
        m.content = reply(replyLength);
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

    int deltas = 0;

    Shown(QQmlEngine &engine, int rows, int replyLength)
    {
        Kov kov;
        kov.id = QStringLiteral("kov_1");
        kov.conversationId = QStringLiteral("conv_1");
        kov.name = QStringLiteral("Scout");
        model = std::make_unique<ConversationModel>(
            AccountContext{}, ConversationModel::Services{}, kov,
            AccountCache(QStringLiteral("user_1"), std::make_shared<InMemoryCacheStore>()));
        for (sequence = 1; sequence < rows; ++sequence)
            model->sync()->apply(envelope(
                sequence, EventPayload(EventType::messageCreated, message(QStringLiteral("m%1").arg(sequence), sequence,
                                                                          MessageStatus::complete))));
        model->sync()->apply(envelope(
            sequence, EventPayload(EventType::messageCreated, message(QStringLiteral("streaming"), sequence,
                                                                      MessageStatus::streaming, replyLength))));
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

    // The reply ends: the message as stored, whole.
    void complete()
    {
        Message whole = message(QStringLiteral("streaming"), ++sequence, MessageStatus::complete);
        whole.content = model->store()->message(QStringLiteral("streaming"))->content;
        model->sync()->apply(envelope(sequence, EventPayload(EventType::messageCompleted, whole)));
    }

    // A word, and now and then the end of a paragraph.
    void delta()
    {
        const QString text = ++deltas % 40 == 0 ? QStringLiteral(" word.\n\n") : QStringLiteral(" word");
        model->sync()->apply(envelope(
            ++sequence, EventPayload(EventType::messageDelta, MessageDelta{QStringLiteral("streaming"), text})));
    }
};

// A reply streaming into a transcript on screen, started over after `deltasPerReply` deltas.
struct Stream
{
    QQmlEngine &engine;
    int rows;
    int replyLength;
    std::unique_ptr<Shown> shown;

    Stream(QQmlEngine &engine, int rows, int replyLength)
        : engine(engine)
        , rows(rows)
        , replyLength(replyLength)
    {}

    bench::Side side()
    {
        return {[this] {
                    shown->delta();
                    shown->frame();
                },
                [this] {
                    if (!shown || shown->deltas >= deltasPerReply) {
                        shown.reset();
                        shown = std::make_unique<Shown>(engine, rows, replyLength);
                        // What the fixtures left to delete and the script heap they filled are not a
                        // delta's cost: left for later, they fell on the timed deltas, more of them the
                        // longer the reply.
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        engine.collectGarbage();
                    }
                }};
    }
};

QQmlEngine &engine()
{
    static QQmlEngine *engine = [] {
        auto *e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    return *engine;
}

// A delta extending a reply of `range(0)` characters against one extending a reply of 1,000.
void deltaByReplyLength(benchmark::State &state)
{
    Stream longer(engine(), 10, int(state.range(0)));
    Stream shorter(engine(), 10, 1000);
    bench::alternate(state, longer.side(), shorter.side(), 1);
}
BENCHMARK(deltaByReplyLength)->Arg(44)->Arg(2000)->Arg(8000)->Arg(20000)->Iterations(300)->Repetitions(5);

// A delta at the end of a transcript of 5,000 rows against one of 10.
void deltaByTranscriptRows(benchmark::State &state)
{
    Stream longer(engine(), 5000, 44);
    Stream shorter(engine(), 10, 44);
    bench::alternate(state, longer.side(), shorter.side(), 1);
}
BENCHMARK(deltaByTranscriptRows)->Iterations(300)->Repetitions(5);

// This process's resident memory, in megabytes.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// What a transcript of 10,000 messages adds to resident memory, shown at its end, over a bare window of the
// same size drawn by the same engine: the conversation's rows, the list's delegates near the viewport and
// what they hold. Measured once, before the timings, while the heap is still fresh.
double transcriptFootprint()
{
    QQuickWindow bare;
    bare.resize(820, 600);
    QQmlComponent rectangle(&engine());
    rectangle.setData("import QtQuick\nRectangle { width: 820; height: 600; color: \"white\" }",
                      QUrl(QStringLiteral("qrc:/bench/Bare.qml")));
    std::unique_ptr<QObject> filler(rectangle.create());
    qobject_cast<QQuickItem *>(filler.get())->setParentItem(bare.contentItem());
    bare.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(bare.grabWindow().constBits());
    const double before = residentMegabytes();
    Shown shown(engine(), 10000, 2000);
    shown.frame();
    return residentMegabytes() - before;
}

// The share of a core the process takes while nothing moves: a reply streamed, ended and left on screen
// (after a moment for what the end starts to settle), over two seconds. An animation or a timer left running
// where nothing shows shows up here.
double idleCoreShareAfterReply()
{
    Shown shown(engine(), 10, 2000);
    for (int i = 0; i < 20; ++i) {
        shown.delta();
        shown.frame();
    }
    shown.complete();
    shown.frame();
    const auto processorSeconds = [] {
        timespec used{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
        return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
    };
    const auto idle = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle(500);
    QElapsedTimer clock;
    clock.start();
    const double before = processorSeconds();
    idle(2000);
    return (processorSeconds() - before) / (double(clock.nsecsElapsed()) / 1e9) * 100;
}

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
    const double footprint = transcriptFootprint();
    const double idleShare = idleCoreShareAfterReply();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    reporter.printRatio("deltaByReplyLength/44", "a delta on screen, reply of 44 chars / of 1 KB", 1.2);
    reporter.printRatio("deltaByReplyLength/2000", "a delta on screen, reply of 2 KB / of 1 KB", 1.2);
    reporter.printRatio("deltaByReplyLength/8000", "a delta on screen, reply of 8 KB / of 1 KB", 1.2);
    reporter.printRatio("deltaByReplyLength/20000", "a delta on screen, reply of 20 KB / of 1 KB", 1.2);
    reporter.printRatio("deltaByTranscriptRows", "a delta on screen, 5,000 rows / 10 rows", 1.2);
    double median, low, high;
    if (reporter.spread("deltaByReplyLength/20000", "over_us", median, low, high))
        std::printf("%-58s %6.0f us (%.0f-%.0f): %.1f%% of a core at 50 deltas a second, goal <= 10%%: %s\n",
                    "one delta applied and drawn, reply of 20 KB", median, low, high, median / 200,
                    median / 200 <= 10 ? "met" : "NOT MET");
    std::printf("%-58s %6.1f MB over a bare window of the same engine\n",
                "resident memory, a transcript of 10,000 messages shown", footprint);
    // Nothing at all is the goal; a tenth of a percent leaves room for the clock's own reading.
    std::printf("%-58s %6.2f%% of a core, goal 0%%: %s\n", "idle after a reply ended, on screen", idleShare,
                idleShare < 0.1 ? "met" : "NOT MET");
    // The engine and its windows end with the process: Qt Quick objects outliving the application object
    // would be torn down in the wrong order.
    std::fflush(stdout);
    std::_Exit(0);
}
