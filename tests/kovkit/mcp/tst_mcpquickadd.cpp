#include "fakemcpapi.h"
#include "mcp/mcpconnectionsmodel.h"
#include "mcp/mcpquickadd.h"
#include "testmain.h"

#include <QTest>

#include <memory>
#include <optional>

namespace tst_mcpquickadd {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

// "id|name|category|flags": category empty for none; flags hold f (featured), h (hidden), d (degraded).
DirectoryServer server(const QString &spec)
{
    const QStringList parts = spec.split(u'|');
    DirectoryServer s;
    s.id = parts.at(0);
    s.displayName = parts.at(1);
    s.url = u"https://example.com/mcp"_s;
    if (!parts.at(2).isEmpty())
        s.category = *enumFromWireText<DirectoryCategory>(parts.at(2));
    const QString flags = parts.value(3);
    s.featured = flags.contains(u'f');
    if (flags.contains(u'h'))
        s.status = DirectoryStatus::hidden;
    if (flags.contains(u'd'))
        s.health = DirectoryHealth::degraded;
    return s;
}

QList<DirectoryServer> servers(const QStringList &specs)
{
    QList<DirectoryServer> out;
    for (const QString &spec : specs)
        out.append(server(spec));
    return out;
}

QStringList ids(const QList<DirectoryServer> &list)
{
    QStringList out;
    for (const DirectoryServer &s : list)
        out.append(s.id);
    return out;
}

// "category: id id" per group.
QStringList groups(const QuickAddLayout &layout)
{
    QStringList out;
    for (const QuickAddLayout::Group &group : layout.groups)
        out.append(wireText(group.category) + u": "_s + ids(group.servers).join(u' '));
    return out;
}

} // namespace

class TestMcpQuickAdd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QStringList>("directory");
        QTest::addColumn<QStringList>("featured");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("empty") << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("hidden only") << QStringList{u"a|A|work|h"_s, u"b|B||fh"_s} << QStringList{} << QStringList{};
        QTest::newRow("featured by category before name")
            << QStringList{u"r|Aardvark|research|f"_s, u"d|Zebra|design|f"_s, u"w|Mid|work"_s}
            << QStringList{u"d"_s, u"r"_s} << QStringList{u"work: w"_s};
        QTest::newRow("names ignore case, then ids decide")
            << QStringList{u"b2|alpha|web"_s, u"b1|Alpha|web"_s, u"a9|beta|web"_s, u"a0|Beta|web"_s} << QStringList{}
            << QStringList{u"web: b1 b2 a0 a9"_s};
        QTest::newRow("no category and other share the last group")
            << QStringList{u"x|Xeno|"_s, u"o|Omega|other"_s, u"p|Pay|payments"_s, u"w|Work|work"_s} << QStringList{}
            << QStringList{u"work: w"_s, u"payments: p"_s, u"other: o x"_s};
        QTest::newRow("a featured server shows only once") << QStringList{u"f|Figma|design|f"_s, u"g|Gimp|design"_s}
                                                           << QStringList{u"f"_s} << QStringList{u"design: g"_s};
    }

    void layout()
    {
        QFETCH(QStringList, directory);
        QFETCH(QStringList, featured);
        QFETCH(QStringList, groups);
        const QList<DirectoryServer> input = servers(directory);
        const QuickAddLayout layout(input);
        QCOMPARE(ids(layout.featured), featured);
        QCOMPARE(tst_mcpquickadd::groups(layout), groups);
        QCOMPARE(layout.isEmpty(), featured.isEmpty() && groups.isEmpty());
    }

    // What each entry offers, as the model tells it from its connections.
    void entryState_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<DirectoryEntryState>("state");
        QTest::addColumn<bool>("connectable");
        QTest::newRow("healthy") << u"notion|Notion|work"_s << DirectoryEntryState::connectable << true;
        QTest::newRow("degraded") << u"figma|Figma|design|d"_s << DirectoryEntryState::unavailable << false;
        QTest::newRow("connected wins over degraded")
            << u"linear|Linear|work|d"_s << DirectoryEntryState::connected << false;
    }

    void entryState()
    {
        QFETCH(QString, entry);
        QFETCH(DirectoryEntryState, state);
        QFETCH(bool, connectable);
        McpConnection linear;
        linear.id = u"m1"_s;
        linear.displayName = u"Linear"_s;
        linear.directoryId = u"linear"_s;
        linear.status = McpConnectionStatus::connected;
        const DirectoryServer s = server(entry);
        McpConnectionsModel model(std::make_shared<kov::test::FakeMcpAPI>(), McpDirectory{{s}, false}, {linear},
                                  std::nullopt);
        QCOMPARE(model.state(s), state);
        QCOMPARE(canConnect(model.state(s)), connectable);
        QCOMPARE(model.quickAdd(), QuickAddLayout({s}));
    }

    void noDirectoryLaysOutNothing()
    {
        McpConnectionsModel model(std::make_shared<kov::test::FakeMcpAPI>(), std::nullopt, {}, std::nullopt);
        QVERIFY(model.quickAdd().isEmpty());
    }
};

} // namespace tst_mcpquickadd

KOVS_TEST_GUILESS_MAIN(tst_mcpquickadd::TestMcpQuickAdd);
#include "tst_mcpquickadd.moc"
