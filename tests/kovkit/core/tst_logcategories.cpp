#include "core/logging.h"
#include "testmain.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <QStringList>
#include <QTest>

#include <iterator>

namespace tst_logcategories {

using namespace Qt::StringLiterals;

namespace {

// Every category of the app's layers, by the name the rules give it.
const struct
{
    const char *name;
    const QLoggingCategory &(*category)();
} categories[] = {
    {"kovs.core", &kov::logCore},
    {"kovs.records", &kov::logRecords},
    {"kovs.networking", &kov::logNetworking},
    {"kovs.storage", &kov::logStorage},
    {"kovs.account", &kov::logAccount},
    {"kovs.features", &kov::logFeatures},
    {"kovs.conversation", &kov::logConversation},
    {"kovs.app", &kov::logApp},
    {"kovs.screens", &kov::logScreens},
    {"kovs.main", &kov::logMain},
};

// What reached the message handler while a test listened.
QStringList &heard()
{
    static QStringList lines;
    return lines;
}

void listen(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    heard().append(u"%1 %2: %3"_s.arg(int(type)).arg(QString::fromLatin1(context.category), message));
}

} // namespace

// The app's own lines under each layer's category: warnings and info show as the app runs, debug lines only
// when QT_LOGGING_RULES asks for them.
class TestLogCategories : public QObject
{
    Q_OBJECT

public:
    // Whatever rules the shell that runs the tests carries, this process starts with none, as a user's app does.
    static void initMain() { qunsetenv("QT_LOGGING_RULES"); }

private slots:
    void init() { QLoggingCategory::setFilterRules({}); }

    // Unasked, a category's debug line goes nowhere and its info and warnings show; the rules open its debug
    // lines, as the docs tell a maintainer.
    void debugLinesShowOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("category");

        for (int at = 0; at < int(std::size(categories)); ++at)
            QTest::newRow(categories[at].name) << QString::fromLatin1(categories[at].name) << at;
    }
    void debugLinesShowOnlyWhenAsked()
    {
        QFETCH(QString, name);
        QFETCH(int, category);
        const QLoggingCategory &log = categories[category].category();
        QCOMPARE(QString::fromLatin1(log.categoryName()), name);

        heard().clear();
        const QtMessageHandler previous = qInstallMessageHandler(listen);
        auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            QLoggingCategory::setFilterRules({});
        });
        qCDebug(log, "A line for whoever debugs");
        QCOMPARE(heard(), QStringList());
        QVERIFY(!log.isDebugEnabled());
        QVERIFY(log.isInfoEnabled());
        QVERIFY(log.isWarningEnabled());

        QLoggingCategory::setFilterRules(name + u".debug=true"_s);
        qCDebug(log, "A line for whoever debugs");
        QCOMPARE(heard(), QStringList{u"%1 %2: A line for whoever debugs"_s.arg(int(QtDebugMsg)).arg(name)});
    }
};

} // namespace tst_logcategories

KOVS_TEST_GUILESS_MAIN(tst_logcategories::TestLogCategories);
#include "tst_logcategories.moc"
