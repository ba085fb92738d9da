// The main() of every test executable: `<runner> <test name> [Qt Test options]` runs one registered test.
// With KOVS_TEST_SHARD=K/N in the environment it runs the K-th of N shares of that test instead: the test's
// functions and table rows, as Qt Test lists them, dealt out in turn, so that CTest runs the shares of a long
// test side by side (tests/CMakeLists.txt registers them).

#include "testmain.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace kov::test {
namespace {

QList<TestEntry> &registry()
{
    static QList<TestEntry> entries;
    return entries;
}

QByteArray nameOf(const TestEntry &entry)
{
    return QFileInfo(QString::fromLocal8Bit(entry.file)).completeBaseName().toLocal8Bit();
}

int usage(const char *program)
{
    std::fprintf(stderr, "usage: %s <test> [Qt Test options]\ntests:\n", program);
    for (const TestEntry &entry : registry())
        std::fprintf(stderr, "  %s\n", nameOf(entry).constData());
    return 2;
}

struct Shard
{
    int index = 0; // from 1
    int count = 0;
};

constexpr const char *shardVariable = "KOVS_TEST_SHARD";

// The share KOVS_TEST_SHARD asks for, none when it is not set; a value that is not K/N with 1 <= K <= N is an
// error, which `malformed` reports.
std::optional<Shard> requestedShard(bool &malformed)
{
    malformed = false;
    const QByteArray value = qgetenv(shardVariable);
    if (value.isEmpty())
        return std::nullopt;
    const QList<QByteArray> parts = value.split('/');
    bool indexOk = false;
    bool countOk = false;
    const Shard shard{parts.size() == 2 ? parts[0].toInt(&indexOk) : 0,
                      parts.size() == 2 ? parts[1].toInt(&countOk) : 0};
    if (!indexOk || !countOk || shard.index < 1 || shard.index > shard.count) {
        malformed = true;
        return std::nullopt;
    }
    return shard;
}

// What Qt Test can be told to run of the test, in its order: `function` for a function without a table,
// `function:row` for each row of one with a table. Read from `-datatags` in a process of its own, as Qt Test
// ends the process once it has listed them. Empty when the listing failed, which `error` then says.
QStringList testCases(const QByteArray &name, QString &error)
{
    QProcess lister;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(shardVariable));
    lister.setProcessEnvironment(environment);
    lister.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lister.start(QCoreApplication::applicationFilePath(), {QString::fromLocal8Bit(name), QStringLiteral("-datatags")});
    if (!lister.waitForFinished(-1) || lister.exitStatus() != QProcess::NormalExit || lister.exitCode() != 0) {
        error = QStringLiteral("listing the test's functions failed: %1").arg(lister.errorString());
        return {};
    }
    // Each line is "<class> <function>" or "<class> <function> <row>"; a row's name may hold spaces.
    QStringList functions;
    QHash<QString, QStringList> rows;
    const QList<QByteArray> lines = lister.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        const qsizetype classEnd = text.indexOf(u' ');
        if (classEnd < 0)
            continue;
        const qsizetype functionEnd = text.indexOf(u' ', classEnd + 1);
        const QString function = text.mid(classEnd + 1, functionEnd < 0 ? -1 : functionEnd - classEnd - 1);
        if (!functions.contains(function))
            functions.append(function);
        if (functionEnd >= 0)
            rows[function].append(text.mid(functionEnd + 1));
    }
    // Qt Test reads "function::row" as one name: a function with a row whose name starts with a colon is one
    // case, whole.
    QStringList cases;
    for (const QString &function : std::as_const(functions)) {
        const QStringList &ofFunction = rows[function];
        const bool whole = ofFunction.isEmpty() ||
                           std::any_of(ofFunction.cbegin(), ofFunction.cend(),
                                       [](const QString &row) { return row.isEmpty() || row.startsWith(u':'); });
        if (whole) {
            cases.append(function);
            continue;
        }
        for (const QString &row : ofFunction)
            cases.append(function + u':' + row);
    }
    if (cases.isEmpty())
        error = QStringLiteral("the test lists no functions");
    return cases;
}

// Every N-th case from the K-th on: neighbouring rows of one table often cost alike, so each share gets some
// of every table.
QStringList shareOf(const QStringList &cases, Shard shard)
{
    QStringList share;
    for (qsizetype i = shard.index - 1; i < cases.size(); i += shard.count)
        share.append(cases.at(i));
    return share;
}

} // namespace

int registerTest(const TestEntry &entry)
{
    registry().append(entry);
    return int(registry().size());
}

} // namespace kov::test

int main(int argc, char *argv[])
{
    using kov::test::registry;
    if (argc < 2)
        return kov::test::usage(argv[0]);
    const kov::test::TestEntry *entry = nullptr;
    for (const kov::test::TestEntry &candidate : registry()) {
        if (kov::test::nameOf(candidate) == argv[1])
            entry = &candidate;
    }
    if (!entry) {
        std::fprintf(stderr, "%s: no test named %s\n", argv[0], argv[1]);
        return kov::test::usage(argv[0]);
    }

    bool malformedShard = false;
    const std::optional<kov::test::Shard> shard = kov::test::requestedShard(malformedShard);
    if (malformedShard) {
        std::fprintf(stderr, "%s: %s must be K/N with 1 <= K <= N, not %s\n", argv[0], kov::test::shardVariable,
                     qgetenv(kov::test::shardVariable).constData());
        return 2;
    }

    // Qt Test sees the program name and the options after the test's name.
    std::vector<char *> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int testArgc = int(arguments.size());
    arguments.push_back(nullptr);

    if (entry->initMain)
        entry->initMain();
    const std::unique_ptr<QCoreApplication> application = entry->makeApplication(testArgc, arguments.data());
    const std::unique_ptr<QObject> test = entry->makeTest();
    QTest::setMainSourcePath(entry->file, entry->buildDir);
    if (!shard)
        return QTest::qExec(test.get(), testArgc, arguments.data());

    QString error;
    const QStringList cases = kov::test::testCases(argv[1], error);
    if (cases.isEmpty()) {
        std::fprintf(stderr, "%s %s: %s\n", argv[0], argv[1], qPrintable(error));
        return 1;
    }
    const QStringList share = kov::test::shareOf(cases, *shard);
    if (share.isEmpty()) {
        std::fprintf(stderr, "%s %s: %lld cases cannot make %d shares\n", argv[0], argv[1],
                     static_cast<long long>(cases.size()), shard->count);
        return 2;
    }
    std::printf("Share %d of %d: %lld of the test's %lld functions and rows\n", shard->index, shard->count,
                static_cast<long long>(share.size()), static_cast<long long>(cases.size()));
    // The share's cases go before the options, which Qt Test reads wherever they stand.
    QStringList shareArguments{QString::fromLocal8Bit(argv[0])};
    shareArguments.append(share);
    for (int i = 2; i < argc; ++i)
        shareArguments.append(QString::fromLocal8Bit(argv[i]));
    return QTest::qExec(test.get(), shareArguments);
}
