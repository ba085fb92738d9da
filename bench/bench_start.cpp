// How long the app takes from being started to drawing its sign-in screen, and to its first frame (which may still say
// "Loading"), and what it holds in memory then, against bare Qt Quick windows of the same size in the same style. All
// are started in turns, each a fresh process with an empty home (so the app opens at its sign-in screen), a service
// address nothing answers at and a keyring of the measure's own that holds no session (asked at the start as on a
// user's desktop), and timed from the start of the process to the lines each writes the moment a frame is on screen:
// "window shown" for the first, "sign-in screen drawn" for the first that shows the sign-in screen (a bare window draws
// all it has in its first). Resident memory is read a second after the first frame. Goals, with software drawing: the
// sign-in screen drawn within 1.3x of a bare window with one line of text; the first frame within 1.25x of an empty
// bare window, as it was before the sign-in screen was timed; at most 25 MB more resident memory. Beside them, when
// the app's keyring said that it holds no session: the sign-in screen shows "Loading" until then, which no bare
// window pays. The keyring is read on a thread of its own while the window loads, but its first answer still
// comes after the first frame: libsecret is loaded, connects to the session bus and agrees a key with the keyring
// before it reads. In a smoke run (bench/smoke.h) one round, its figures not judged.
//
//     bench_start <path to kovs> [rounds]     the measure
//     bench_start --bare | --bare-text        the bare window, without or with text (started by the measure)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>

#include "machineload.h"
#include "privatekeyring.h"
#include "smoke.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

int runBareWindow(int argc, char **argv, bool withText)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    // One line of text, when asked for: the least any screen draws.
    engine.loadData(withText ? "import QtQuick\nimport QtQuick.Controls\n"
                               "ApplicationWindow { width: 1240; height: 720; visible: true; title: \"Bare\"\n"
                               "    Text { anchors.centerIn: parent; text: \"Sign in to Kovs\" } }"
                             : "import QtQuick\nimport QtQuick.Controls\n"
                               "ApplicationWindow { width: 1240; height: 720; visible: true; title: \"Bare\" }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    // Marked where the frame was drawn, as the app marks it (see src/app/main.cpp).
    auto marked = std::make_shared<std::atomic_flag>();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [marked, &sinceStart] {
            if (marked->test_and_set())
                return;
            timespec used{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
            std::fprintf(stderr, "window shown %lld ms after start, %lld ms of processor time\n",
                         qint64(sinceStart.elapsed()), qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000);
        },
        Qt::DirectConnection);
    return QGuiApplication::exec();
}

struct Sample
{
    double milliseconds = 0;
    double residentMegabytes = 0;
    // What the process itself reported: every thread's processor time up to its first frame.
    double processorMilliseconds = 0;
    // The same to the first frame that shows the sign-in screen.
    double drawnMilliseconds = 0;
    double drawnProcessorMilliseconds = 0;
    // The app's: when the keyring's answer said that no session is stored, which the sign-in screen waits for.
    double checkedMilliseconds = 0;
};

double residentMegabytesOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// Starts the program with a home of its own and waits for its first frame; the process is ended after.
// The cache folder is kept from one start to the next (`cache`): the graphics driver and Qt keep compiled
// shaders there, warm on every start but the first after installing.
std::optional<Sample> startOnce(const QString &program, const QStringList &arguments, const QString &cache)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        // A runtime folder others may read is refused (with a warning) for a shared one.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(variable), path);
    }
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    // Offscreen has no GPU: both sides then draw in software.
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    }
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kovs.start.debug=true"));
    // No service answers (a development service on this machine would otherwise take part). The session bus
    // is the measure's own, with its keyring (set in main), which holds no session.
    environment.insert(QStringLiteral("KOV_API_URL"), QStringLiteral("http://127.0.0.1:9"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The lines come on stderr, from the log category or the bare window; both channels are read as one.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray output;
    // A mark's time on this clock and the processor time the process gave with it.
    const auto mark = [&output, &clock](const char *text) -> std::optional<std::pair<double, double>> {
        const qsizetype at = output.indexOf(text);
        const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
        if (end < 0)
            return std::nullopt;
        const QByteArray line = output.mid(at, end - at);
        const qsizetype used = line.indexOf(", ");
        return std::pair(double(clock.nsecsElapsed()) / 1e6,
                         used < 0 ? 0.0 : line.mid(used + 2).split(' ').first().toDouble());
    };
    std::optional<std::pair<double, double>> shown;
    std::optional<std::pair<double, double>> drawn;
    std::optional<std::pair<double, double>> checked;
    while ((!shown || !drawn) && process.waitForReadyRead(30000)) {
        output += process.readAll();
        if (!shown)
            shown = mark("window shown");
        // A bare window draws everything it has in its first frame.
        if (!drawn)
            drawn = program == QCoreApplication::applicationFilePath() ? shown : mark("sign-in screen drawn");
        if (!checked)
            checked = mark("stored session checked");
    }
    std::optional<Sample> sample;
    if (shown && drawn)
        sample = Sample{shown->first, 0, shown->second, drawn->first, drawn->second, checked ? checked->first : 0};
    // The first frame may still show "Loading" while the (empty) stored session is checked: memory is read
    // a second later, with the sign-in screen up.
    if (sample) {
        QThread::sleep(1);
        sample->residentMegabytes = residentMegabytesOf(process.processId());
    }
    process.kill();
    process.waitForFinished();
    if (!sample)
        std::fprintf(stderr, "%s showed no window or no sign-in screen:\n%s\n", qPrintable(program),
                     output.constData());
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0)
        return runBareWindow(argc, argv, false);
    if (argc > 1 && qstrcmp(argv[1], "--bare-text") == 0)
        return runBareWindow(argc, argv, true);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_start <path to kovs> [rounds]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    // The app asks the keyring for a stored session at its start, as on a user's desktop: a keyring of the
    // measure's own, unlocked and empty, so the app comes to its sign-in screen.
    kov::bench::PrivateKeyring keyring;
    if (!keyring.start("bench_start"))
        return 1;
    const QString kovs = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : kov::bench::smokeRun() ? 1 : 20;
    const QString self = QCoreApplication::applicationFilePath();
    // The bare window with a line of text is not judged: it shows what any window that draws text pays
    // and the empty one does not (the fonts are found and read; a software OpenGL driver also compiles a
    // shader for it and keeps its compiler's pages), all of which the app's figures include.
    struct Side
    {
        QString program;
        QStringList arguments;
        std::vector<Sample> samples;
    };
    std::array<Side, 3> sides{Side{kovs, {}, {}}, Side{self, {QStringLiteral("--bare")}, {}},
                              Side{self, {QStringLiteral("--bare-text")}, {}}};
    auto &[appSide, bareSide, textSide] = sides;
    const std::string loadBefore = kov::bench::machineLoad();
    // One start of each side, not counted, fills the shader caches every side then starts with.
    QTemporaryDir cache;
    for (const Side &side : sides)
        if (!startOnce(side.program, side.arguments, cache.path()))
            return 1;
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first turns each round, so a drift in the machine's speed falls on all.
        for (std::size_t turn = 0; turn < sides.size(); ++turn) {
            Side &side = sides[(std::size_t(round) + turn) % sides.size()];
            const std::optional<Sample> sample = startOnce(side.program, side.arguments, cache.path());
            if (!sample)
                return 1;
            side.samples.push_back(*sample);
        }
    }
    // The median, lowest and highest of a figure over the rounds, of one side against another.
    const auto figure = [rounds](const Side &over, const Side &under, auto &&compare) {
        std::vector<double> values;
        for (int round = 0; round < rounds; ++round)
            values.push_back(compare(over.samples[std::size_t(round)], under.samples[std::size_t(round)]));
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return std::array<double, 3>{median(values), *low, *high};
    };
    const auto of = [](const Side &side, double Sample::*field) {
        std::vector<double> values;
        for (const Sample &sample : side.samples)
            values.push_back(sample.*field);
        return median(values);
    };
    const bool software = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    std::printf("bench_start, %s drawing, %d rounds, %s at the start, %s at the end\n",
                software ? "software" : "the platform's", rounds, loadBefore.c_str(),
                kov::bench::machineLoad().c_str());
    const auto drawnSlower = [](const Sample &a, const Sample &b) { return a.drawnMilliseconds / b.drawnMilliseconds; };
    const auto drawn = figure(appSide, textSide, drawnSlower);
    std::printf("%-58s %6.2fx (%.2f-%.2f), %.0f ms vs %.0f ms; goal <= 1.30x: %s\n",
                "sign-in screen drawn, app / bare window with one text", drawn[0], drawn[1], drawn[2],
                of(appSide, &Sample::drawnMilliseconds), of(textSide, &Sample::drawnMilliseconds),
                kov::bench::judged(drawn[0] <= 1.3));
    // The same in processor time (all threads), which a machine busy with other work disturbs less.
    const auto drawnProcessor = figure(appSide, textSide, [](const Sample &a, const Sample &b) {
        return a.drawnProcessorMilliseconds / std::max(1.0, b.drawnProcessorMilliseconds);
    });
    std::printf("%-58s %6.2fx (%.2f-%.2f), %.0f ms vs %.0f ms (for reading the clock's figure)\n",
                "  the same in processor time", drawnProcessor[0], drawnProcessor[1], drawnProcessor[2],
                of(appSide, &Sample::drawnProcessorMilliseconds), of(textSide, &Sample::drawnProcessorMilliseconds));
    // What the sign-in screen waits for that no bare window does: the keyring, asked through the Secret Service
    // (a dozen messages to gnome-keyring over the session bus, and a key exchange), to say that it holds no
    // session. The screen shows "Loading" until then.
    std::vector<double> afterFirstFrame;
    for (const Sample &sample : appSide.samples)
        afterFirstFrame.push_back(sample.checkedMilliseconds - sample.milliseconds);
    std::printf("%-58s %6.0f ms after start, %.0f ms after the app's first frame\n",
                "  the app's stored session checked (the keyring's answer)", of(appSide, &Sample::checkedMilliseconds),
                median(afterFirstFrame));
    const auto slower = [](const Sample &a, const Sample &b) { return a.milliseconds / b.milliseconds; };
    const auto time = figure(appSide, bareSide, slower);
    std::printf("%-58s %6.2fx (%.2f-%.2f), %.0f ms vs %.0f ms; goal <= 1.25x: %s\n",
                "start to first frame, app / bare window", time[0], time[1], time[2],
                of(appSide, &Sample::milliseconds), of(bareSide, &Sample::milliseconds),
                kov::bench::judged(time[0] <= 1.25));
    const auto processor = figure(appSide, bareSide, [](const Sample &a, const Sample &b) {
        return a.processorMilliseconds / std::max(1.0, b.processorMilliseconds);
    });
    std::printf("%-58s %6.2fx (%.2f-%.2f), %.0f ms vs %.0f ms (for reading the clock's figure)\n",
                "  the same in processor time", processor[0], processor[1], processor[2],
                of(appSide, &Sample::processorMilliseconds), of(bareSide, &Sample::processorMilliseconds));
    const auto extra = [](const Sample &a, const Sample &b) { return a.residentMegabytes - b.residentMegabytes; };
    const auto memory = figure(appSide, bareSide, extra);
    std::printf("%-58s %+6.1f MB (%.1f-%.1f), %.1f MB vs %.1f MB; goal <= +25 MB: %s\n",
                "resident memory, app at sign-in - bare window", memory[0], memory[1], memory[2],
                of(appSide, &Sample::residentMegabytes), of(bareSide, &Sample::residentMegabytes),
                kov::bench::judged(memory[0] <= 25));
    const auto text = figure(textSide, bareSide, extra);
    const auto textTime = figure(textSide, bareSide, slower);
    std::printf("%-58s %+6.1f MB (%.1f-%.1f), %.2fx in time (not judged: what any text costs)\n",
                "  bare window with one line of text - bare window", text[0], text[1], text[2], textTime[0]);
    return 0;
}
