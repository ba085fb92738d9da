// How long the app takes from being started to its first frame, and what it holds in memory then, against a
// bare Qt Quick window of the same size in the same style. Both are started in turns, each a fresh process
// with an empty home (so the app opens at its sign-in screen), and timed from the start of the process to
// the "window shown" line each writes after its first frame; resident memory is read a second after that.
// Goals: within 1.25x in time, and at most 25 MB more resident memory.
//
//     bench_start <path to kovs> [rounds]     the measure
//     bench_start --bare                      the bare window (started by the measure)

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

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

int runBareWindow(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "ApplicationWindow { width: 1240; height: 720; visible: true; title: \"Bare\" }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    auto marked = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [marked, &sinceStart] {
        if (std::exchange(*marked, true))
            return;
        timespec used{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
        std::fprintf(stderr, "window shown %lld ms after start, %lld ms of processor time\n",
                     qint64(sinceStart.elapsed()), qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000);
    });
    return QGuiApplication::exec();
}

struct Sample
{
    double milliseconds = 0;
    double residentMegabytes = 0;
    // What the process itself reported: every thread's processor time up to its first frame.
    double processorMilliseconds = 0;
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
    QProcess process;
    process.setProcessEnvironment(environment);
    // The line comes on stderr, from the log category or the bare window; both channels are read as one.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray output;
    std::optional<Sample> sample;
    while (!sample && process.waitForReadyRead(30000)) {
        output += process.readAll();
        if (const qsizetype at = output.indexOf("window shown"); at >= 0 && output.indexOf('\n', at) > at) {
            sample = Sample{double(clock.nsecsElapsed()) / 1e6, 0, 0};
            const QByteArray line = output.mid(at, output.indexOf('\n', at) - at);
            const qsizetype used = line.indexOf(", ");
            if (used >= 0)
                sample->processorMilliseconds = line.mid(used + 2).split(' ').first().toDouble();
        }
    }
    // The first frame may still show "Loading" while the (empty) stored session is checked: memory is read
    // a second later, with the sign-in screen up.
    if (sample) {
        QThread::sleep(1);
        sample->residentMegabytes = residentMegabytesOf(process.processId());
    }
    process.kill();
    process.waitForFinished();
    if (!sample)
        std::fprintf(stderr, "%s showed no window:\n%s\n", qPrintable(program), output.constData());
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
        return runBareWindow(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_start <path to kovs> [rounds]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString kovs = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> appTimes, bareTimes, ratios, appMemory, bareMemory, extraMemory;
    std::vector<double> appProcessor, bareProcessor, processorRatios;
    // One start of each side, not counted, fills the shader caches both sides then start with.
    QTemporaryDir cache;
    if (!startOnce(kovs, {}, cache.path()) || !startOnce(self, {QStringLiteral("--bare")}, cache.path()))
        return 1;
    for (int round = 0; round < rounds; ++round) {
        std::optional<Sample> appSample, bareSample;
        // Which side goes first alternates, so a drift in the machine's speed falls on both.
        if (round % 2 == 0) {
            appSample = startOnce(kovs, {}, cache.path());
            bareSample = startOnce(self, {QStringLiteral("--bare")}, cache.path());
        } else {
            bareSample = startOnce(self, {QStringLiteral("--bare")}, cache.path());
            appSample = startOnce(kovs, {}, cache.path());
        }
        if (!appSample || !bareSample)
            return 1;
        appTimes.push_back(appSample->milliseconds);
        bareTimes.push_back(bareSample->milliseconds);
        ratios.push_back(appSample->milliseconds / bareSample->milliseconds);
        appProcessor.push_back(appSample->processorMilliseconds);
        bareProcessor.push_back(bareSample->processorMilliseconds);
        processorRatios.push_back(appSample->processorMilliseconds / std::max(1.0, bareSample->processorMilliseconds));
        appMemory.push_back(appSample->residentMegabytes);
        bareMemory.push_back(bareSample->residentMegabytes);
        extraMemory.push_back(appSample->residentMegabytes - bareSample->residentMegabytes);
    }
    const auto [lowRatio, highRatio] = std::minmax_element(ratios.begin(), ratios.end());
    const auto [lowExtra, highExtra] = std::minmax_element(extraMemory.begin(), extraMemory.end());
    std::printf("%-58s %.2fx (%.2f-%.2f), %.0f ms vs %.0f ms, %d rounds; goal <= 1.25x: %s\n",
                "start to first frame, app at sign-in / bare window", median(ratios), *lowRatio, *highRatio,
                median(appTimes), median(bareTimes), rounds, median(ratios) <= 1.25 ? "met" : "NOT MET");
    // The same start in processor time (all threads), which a machine busy with other work disturbs less.
    const auto [lowProcessor, highProcessor] = std::minmax_element(processorRatios.begin(), processorRatios.end());
    std::printf("%-58s %.2fx (%.2f-%.2f), %.0f ms vs %.0f ms (for reading the clock figure)\n",
                "  the same in processor time", median(processorRatios), *lowProcessor, *highProcessor,
                median(appProcessor), median(bareProcessor));
    std::printf("%-58s +%.1f MB (%.1f-%.1f), %.1f MB vs %.1f MB; goal <= +25 MB: %s\n",
                "resident memory, app at sign-in - bare window", median(extraMemory), *lowExtra, *highExtra,
                median(appMemory), median(bareMemory), median(extraMemory) <= 25 ? "met" : "NOT MET");
    return 0;
}
