// What the view's update for one streamed chunk of a reply costs on screen: the delta applied to the
// conversation model, taken in by the reply's view, and the transcript's list laid out and drawn for one frame
// (offscreen, software drawing). A streaming reply's view takes in a change at most once in 50 ms and a
// later one at once, so each timed delta comes after a pause of that length (untimed); after its frame, a
// check (untimed too) finds the delta's words in a text on screen, and a row whose deltas did not all get
// there says so instead of judging. The sides of each ratio run in turns in one loop:
// - a delta extending a reply of 20 KB and one of 50 KB, each against one extending a reply of 1 KB of the
//   same shape (goal: within 1.2x), in four shapes: paragraphs of inline Markdown (the deltas now and then
//   end one), one paragraph with no blank line, the same with an unmatched "*" early on (as in "2*x"), and
//   an open code block: a delta lays out only the part of the reply it extends, whatever the reply's shape;
// - a delta extending a reply of 1 MB and one of 20 MB, each against one extending a reply of 1 KB (goal:
//   within 1.2x), in paragraphs and in one paragraph: a delta's cost does not grow with what came before it;
// - a transcript of 5,000 rows against one of 10 (goal: within 1.2x): the list makes rows only for what is
//   on screen.
// Before the timings it measures what the process spends once a reply has ended and stays on screen.
// The whole app's memory and its processor time while a reply streams are bench_app's.

#include "conversation/conversationmodel.h"
#include "conversation/conversationscreen.h"
#include "conversation/replyparts.h"
#include "conversation/replyreading.h"
#include "conversation/replytextitem.h"
#include "records/events.h"
#include "storage/cachestore.h"
#include "theme/theme.h"

#include "ratio.h"
#include "shownwords.h"
#include "smoke.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>

// Names each screen module's registration, so that the linker keeps it.
#include "main/screenmodules.h" // IWYU pragma: keep

using namespace kov;

namespace {

// Deltas shown before the reply starts over, so its text stays near the length it is measured at.
constexpr int deltasPerReply = 100;

// A streaming reply's view takes in a change at most once in 50 ms, the last of a burst at the end of it, and
// one that comes later than that at once: a timed delta comes this long after the one before.
constexpr int paceMilliseconds = 60;

// The shapes a reply streams in.
enum class Shape { paragraphs, oneParagraph, strayMark, codeBlock };

const char *shapeName(Shape shape)
{
    switch (shape) {
    case Shape::paragraphs: return "paragraphs";
    case Shape::oneParagraph: return "one paragraph";
    case Shape::strayMark: return "one paragraph, stray *";
    case Shape::codeBlock: return "open code block";
    }
    return "";
}

// A reply of `length` characters in the given shape. In paragraphs of inline Markdown, as a Kov writes them,
// its last paragraph, the one the deltas extend, is the same at every length (or the whole reply, when
// shorter), so replies of different lengths differ only in what came before. One paragraph is the same
// sentences with no blank line between them, with or without a lone "*" in its first sentence, which no
// later mark closes; a code block is lines of code after its opening fence, never closed.
QString reply(Shape shape, int length)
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
    switch (shape) {
    case Shape::paragraphs: {
        constexpr int lastParagraph = 200;
        if (length <= lastParagraph + 2)
            return paragraphs(length);
        return paragraphs(length - lastParagraph - 2) + QStringLiteral("\n\n") + paragraphs(lastParagraph);
    }
    case Shape::oneParagraph:
    case Shape::strayMark: {
        QString text = shape == Shape::strayMark ? QStringLiteral("Each step doubles it, 2*x in all. ") : QString();
        while (text.size() < length)
            text += sentence;
        return text.first(length);
    }
    case Shape::codeBlock: {
        QString text = QStringLiteral("```cpp\n");
        for (int line = 0; text.size() < length; ++line)
            text += QStringLiteral("    value_%1 = compute(value_%2, %3); // step %1\n")
                        .arg(line)
                        .arg(line - 1)
                        .arg(line * 7);
        return text.first(length);
    }
    }
    return {};
}

// The `count`th delta of a reply of that shape: a word, and now and then the end of a sentence, a paragraph
// or a line of code. Each word is numbered, so that the check finds that very delta on screen.
QString deltaWord(Shape shape, int count)
{
    return (shape == Shape::codeBlock ? QStringLiteral("value%1") : QStringLiteral("word%1")).arg(count);
}

QString deltaText(Shape shape, int count)
{
    const QString word = deltaWord(shape, count);
    switch (shape) {
    case Shape::paragraphs: return u' ' + word + (count % 40 == 0 ? QStringLiteral(".\n\n") : QString());
    case Shape::oneParagraph:
    case Shape::strayMark: return u' ' + word + (count % 13 == 0 ? QStringLiteral(".") : QString());
    case Shape::codeBlock: return (count % 8 == 0 ? QStringLiteral(";\n    ") : QStringLiteral(" + ")) + word;
    }
    return {};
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

Message message(const QString &id, qint64 sequence, MessageStatus status, Shape shape = Shape::paragraphs,
                int replyLength = 0)
{
    Message m;
    m.id = id;
    m.conversationId = QStringLiteral("conv_1");
    m.role = sequence % 2 ? MessageRole::user : MessageRole::assistant;
    m.content = QStringLiteral("A message of a few words, as most of them are.");
    if (status == MessageStatus::streaming)
        m.content = reply(shape, replyLength);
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
    Shape shape;
    int deltas = 0;

    Shown(QQmlEngine &engine, int rows, Shape shape, int replyLength)
        : shape(shape)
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
                                                                      MessageStatus::streaming, shape, replyLength))));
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

    void delta()
    {
        const QString text = deltaText(shape, ++deltas);
        model->sync()->apply(envelope(
            ++sequence, EventPayload(EventType::messageDelta, MessageDelta{QStringLiteral("streaming"), text})));
    }

    // Until the replies shown are laid out whole (a minute at most): a reply of megabytes is laid out by a worker
    // once shown, and a delta meanwhile is a delta during its opening, which the finished rows of bench_app time.
    void laidOut()
    {
        QElapsedTimer waited;
        waited.start();
        for (bool done = false; !done && !waited.hasExpired(60000);) {
            frame();
            done = true;
            QList<QQuickItem *> items{qobject_cast<QQuickItem *>(list.get())};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeLast();
                if (auto *text = qobject_cast<ReplyTextItem *>(item); text && !text->lines().isComplete())
                    done = false;
                items.append(item->childItems());
            }
        }
    }

    // Whether the last delta's word is on screen, in the transcript.
    bool showsLastDelta()
    {
        return bench::showsWords(qobject_cast<QQuickItem *>(list.get()), deltaWord(shape, deltas));
    }
};

// A reply streaming into a transcript on screen, started over after `deltasPerReply` deltas.
struct Stream
{
    QQmlEngine &engine;
    int rows;
    Shape shape;
    int replyLength;
    std::unique_ptr<Shown> shown;
    QElapsedTimer sinceDelta;
    // Timed deltas that the check did not find on screen.
    int missed = 0;

    Stream(QQmlEngine &engine, int rows, Shape shape, int replyLength)
        : engine(engine)
        , rows(rows)
        , shape(shape)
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
                        shown = std::make_unique<Shown>(engine, rows, shape, replyLength);
                        shown->laidOut();
                        // What the fixtures left to delete and the script heap they filled are not a
                        // delta's cost: left for later, they fell on the timed deltas, more of them the
                        // longer the reply.
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        engine.collectGarbage();
                        sinceDelta.start();
                    }
                    // The windows' own work meanwhile (the other sides' too) runs here, untimed.
                    if (const qint64 wait = paceMilliseconds - sinceDelta.elapsed(); wait > 0) {
                        QEventLoop loop;
                        QTimer::singleShot(int(wait), Qt::PreciseTimer, &loop, &QEventLoop::quit);
                        loop.exec();
                    }
                },
                [this] {
                    sinceDelta.start();
                    if (!shown->showsLastDelta())
                        ++missed;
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

// A delta extending replies of 1, 20 and 50 KB in the shape `range(0)`, in turns; the two longer against the
// shortest.
void deltaByReplyLength(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    Stream small(engine(), 10, shape, 1000);
    Stream medium(engine(), 10, shape, 20000);
    Stream large(engine(), 10, shape, 50000);
    const std::vector<double> ns = bench::inTurns(state, {small.side(), medium.side(), large.side()}, 1);
    state.counters["kb1_us"] = ns[0] / 1000;
    state.counters["kb20_us"] = ns[1] / 1000;
    state.counters["kb50_us"] = ns[2] / 1000;
    state.counters["ratio20"] = ns[0] > 0 ? ns[1] / ns[0] : 0;
    state.counters["ratio50"] = ns[0] > 0 ? ns[2] / ns[0] : 0;
    state.counters["missed"] = small.missed + medium.missed + large.missed;
}
constexpr Shape shapes[] = {Shape::paragraphs, Shape::oneParagraph, Shape::strayMark, Shape::codeBlock};
// Each delta waits out the view's pace: fewer of them than a bare delta would take, each a whole update.
BENCHMARK(deltaByReplyLength)->DenseRange(0, 3)->Iterations(40)->Repetitions(5);

// A delta extending replies of 1 KB, 1 MB and 20 MB in the shape `range(0)`, in turns; the two longer against the
// shortest.
void deltaByLongReply(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    Stream small(engine(), 10, shape, 1000);
    // A smoke run sees the row run, at lengths that open in a moment.
    Stream large(engine(), 10, shape, bench::smokeRun() ? 64 * 1024 : 1024 * 1024);
    Stream huge(engine(), 10, shape, bench::smokeRun() ? 256 * 1024 : 20 * 1024 * 1024);
    const std::vector<double> ns = bench::inTurns(state, {small.side(), large.side(), huge.side()}, 1);
    state.counters["kb1_us"] = ns[0] / 1000;
    state.counters["1mb_us"] = ns[1] / 1000;
    state.counters["20mb_us"] = ns[2] / 1000;
    state.counters["ratio1mb"] = ns[0] > 0 ? ns[1] / ns[0] : 0;
    state.counters["ratio20mb"] = ns[0] > 0 ? ns[2] / ns[0] : 0;
    state.counters["missed"] = small.missed + large.missed + huge.missed;
}
constexpr Shape longShapes[] = {Shape::paragraphs, Shape::oneParagraph};
BENCHMARK(deltaByLongReply)->Arg(int(Shape::paragraphs))->Arg(int(Shape::oneParagraph))->Iterations(40)->Repetitions(3);

// A delta at the end of a transcript of 5,000 rows against one of 10.
void deltaByTranscriptRows(benchmark::State &state)
{
    Stream longer(engine(), 5000, Shape::paragraphs, 44);
    Stream shorter(engine(), 10, Shape::paragraphs, 44);
    bench::alternate(state, longer.side(), shorter.side(), 1);
    state.counters["missed"] = longer.missed + shorter.missed;
}
BENCHMARK(deltaByTranscriptRows)->Iterations(40)->Repetitions(5);

// A finished reply of 5 MB in paragraphs read as its row is first made (a Kov of it opened for the first time in
// a run): the window's thread cuts its parts (and, with no row to hold the text of, copies it once), a worker
// reads its Markdown into the drawn text. Timed: the window's part, and on the clock until the reading is taken.
void readFinishedReply(benchmark::State &state)
{
    const QString text = reply(Shape::paragraphs, bench::smokeRun() ? 512 * 1024 : 5 * 1024 * 1024);
    std::vector<double> windowMs;
    std::vector<double> takenMs;
    int missed = 0;
    for (auto _ : state) {
        const std::shared_ptr<ReplyReading> reading = ReplyReading::own();
        QElapsedTimer clock;
        clock.start();
        reading->parts()->setSource(text);
        windowMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        QEventLoop loop;
        QObject::connect(reading.get(), &ReplyReading::changed, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (reading->document().length() == 0)
            loop.exec();
        takenMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (reading->document().length() == 0)
            ++missed;
    }
    std::sort(windowMs.begin(), windowMs.end());
    std::sort(takenMs.begin(), takenMs.end());
    state.counters["window_ms"] = windowMs[windowMs.size() / 2];
    state.counters["taken_ms"] = takenMs[takenMs.size() / 2];
    state.counters["missed"] = missed;
}
BENCHMARK(readFinishedReply)->Iterations(5)->Repetitions(3);

// The share of a core the process takes while nothing moves: a reply streamed, ended and left on screen
// (after a second for what the end starts to settle: the Basic style's scroll bar fades out 450 ms after the
// list last moved, over 200 ms), over two seconds. An animation or a timer left running where nothing shows
// shows up here. The two seconds are counted by a thread of the measure's own, which leaves its own time out:
// a timer on the window's thread ending them woke that thread once, and on a busy machine the kernel charges a
// process of this size 2 to 6 ms for a wakeup after a long sleep, which the measure then read as the view's.
double idleCoreShareAfterReply()
{
    Shown shown(engine(), 10, Shape::paragraphs, 2000);
    for (int i = 0; i < 20; ++i) {
        shown.delta();
        shown.frame();
    }
    shown.complete();
    shown.frame();
    const auto idle = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle(1000);
    // Every thread's processor time but the calling one's.
    const auto othersSeconds = [] {
        timespec own{};
        timespec all{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &all);
        return double(all.tv_sec - own.tv_sec) + double(all.tv_nsec - own.tv_nsec) / 1e9;
    };
    QEventLoop loop;
    double share = 0;
    std::thread counter([&loop, &share, othersSeconds] {
        QElapsedTimer clock;
        clock.start();
        const double before = othersSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // The two clocks are read one after the other: a few nanoseconds of the thread's own may fall either side.
        share = std::max(0.0, (othersSeconds() - before) / (double(clock.nsecsElapsed()) / 1e9) * 100);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    counter.join();
    return share;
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
    const double idleShare = idleCoreShareAfterReply();
    const std::string loadBefore = bench::machineLoad();
    bench::RatioReporter reporter;
    // Google Benchmark's own table on standard error: standard output holds only the judged rows.
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("bench_transcript, %s at the start, %s at the end\n", loadBefore.c_str(), bench::machineLoad().c_str());
    for (const Shape shape : shapes) {
        for (const std::string length : {"20", "50"}) {
            const std::string name = "deltaByReplyLength/" + std::to_string(int(shape));
            const std::string label =
                "a delta on screen, " + std::string(shapeName(shape)) + ", " + length + " KB / 1 KB";
            reporter.printRatio(name, label.c_str(), 1.2, "ratio" + length, "kb" + length + "_us", "kb1_us");
        }
    }
    for (const Shape shape : longShapes) {
        for (const std::string length : {"1mb", "20mb"}) {
            const std::string name = "deltaByLongReply/" + std::to_string(int(shape));
            const std::string label = "a delta on screen, " + std::string(shapeName(shape)) + ", " +
                                      (length == "1mb" ? "1 MB" : "20 MB") + " / 1 KB";
            reporter.printRatio(name, label.c_str(), 1.2, "ratio" + length, length + "_us", "kb1_us");
        }
    }
    reporter.printRatio("deltaByTranscriptRows", "a delta on screen, 5,000 rows / 10 rows", 1.2);
    double window, windowLow, windowHigh, taken, takenLow, takenHigh, missed, missedLow, missedHigh;
    if (reporter.spread("readFinishedReply", "window_ms", window, windowLow, windowHigh) &&
        reporter.spread("readFinishedReply", "taken_ms", taken, takenLow, takenHigh) &&
        reporter.spread("readFinishedReply", "missed", missed, missedLow, missedHigh)) {
        const char *label = "a finished 5 MB reply read, the window's part";
        if (missedHigh > 0)
            std::printf("%-58s not measured: the reading did not come within 30 s\n", label);
        else
            std::printf("%-58s %6.1f ms (%.1f-%.1f; read whole after %.0f ms, %.0f-%.0f) goal <= 50 ms: %s\n", label,
                        window, windowLow, windowHigh, taken, takenLow, takenHigh, bench::judged(window <= 50));
    }
    // Nothing at all is the goal; a tenth of a percent leaves room for the clock's own reading.
    std::printf("%-58s %6.2f%% of a core, goal 0%%: %s\n", "idle after a reply ended, on screen", idleShare,
                bench::judged(idleShare < 0.1));
    // The engine and its windows end with the process: Qt Quick objects outliving the application object
    // would be torn down in the wrong order.
    std::fflush(stdout);
    std::_Exit(0);
}
