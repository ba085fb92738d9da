// The main() of every test executable: `<runner> <test name> [Qt Test options]` runs one registered test.

#include "testmain.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QTest>

#include <cstdio>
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
    return QTest::qExec(test.get(), testArgc, arguments.data());
}
