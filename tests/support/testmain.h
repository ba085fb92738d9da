#pragma once

// The tests of one group share one executable (their files compiled a few at a time): each test class
// registers itself under its file's name, and the runner's first argument picks the one a process runs.
// CTest still runs each test in a process of its own.

#include <QCoreApplication>
#include <QObject>

#include <memory>

#ifdef QT_GUI_LIB
#include <QGuiApplication>
#endif

namespace kov::test {

struct TestEntry
{
    const char *file = nullptr;     // the test's source: its base name is the test's name
    const char *buildDir = nullptr; // for QFINDTESTDATA, as QTEST_MAIN passes it
    void (*initMain)() = nullptr;   // the test class's static initMain(), run before the application exists
    std::unique_ptr<QCoreApplication> (*makeApplication)(int &argc, char **argv) = nullptr;
    std::unique_ptr<QObject> (*makeTest)() = nullptr;
};

// Adds a test to the runner's table. Returns the number of tests registered so far.
int registerTest(const TestEntry &entry);

template <typename Application>
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    auto application = std::make_unique<Application>(argc, argv);
    application->setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN does
    return application;
}

template <typename TestObject, typename Application>
TestEntry testEntry(const char *file, const char *buildDir)
{
    TestEntry entry;
    entry.file = file;
    entry.buildDir = buildDir;
    if constexpr (requires { TestObject::initMain(); })
        entry.initMain = &TestObject::initMain;
    entry.makeApplication = &makeApplication<Application>;
    entry.makeTest = []() -> std::unique_ptr<QObject> { return std::make_unique<TestObject>(); };
    return entry;
}

} // namespace kov::test

#ifdef QT_TESTCASE_BUILDDIR
#define KOVS_TEST_BUILDDIR QT_TESTCASE_BUILDDIR
#else
#define KOVS_TEST_BUILDDIR nullptr
#endif

#define KOVS_TEST_CONCAT_(a, b) a##b
#define KOVS_TEST_CONCAT(a, b) KOVS_TEST_CONCAT_(a, b)
#define KOVS_TEST_REGISTER(TestObject, Application)                                                                    \
    [[maybe_unused]] static const int KOVS_TEST_CONCAT(kovsTestRegistration, __COUNTER__) =                            \
        ::kov::test::registerTest(::kov::test::testEntry<TestObject, Application>(__FILE__, KOVS_TEST_BUILDDIR))

// In place of QTEST_GUILESS_MAIN: the test runs under a QCoreApplication.
#define KOVS_TEST_GUILESS_MAIN(TestObject) KOVS_TEST_REGISTER(TestObject, QCoreApplication)

#ifdef QT_GUI_LIB
// In place of QTEST_MAIN: the test runs under a QGuiApplication.
#define KOVS_TEST_MAIN(TestObject) KOVS_TEST_REGISTER(TestObject, QGuiApplication)
#endif
