#include "presentation/panelrouter.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kov;

class TestPanelRouter : public QObject
{
    Q_OBJECT

private slots:
    void panelIdsAndTitles()
    {
        const InspectorPanel settings = InspectorPanel::settings();
        QCOMPARE(settings.kind(), InspectorPanel::Kind::Settings);
        QCOMPARE(settings.id(), u"settings"_s);
        QCOMPARE(settings.title(), u"Settings"_s);
    }

    // Each row runs its operations, one letter each, on a new router: "s" shows the settings alone, "p"
    // pushes the settings, "b" goes back (pop), "c" closes everything.
    void stack_data()
    {
        QTest::addColumn<QString>("operations");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("canGoBack");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("notifications");

        QTest::newRow("nothing open") << u""_s << 0 << false << QString() << 0;
        QTest::newRow("Settings\u2026 opens the settings") << u"s"_s << 1 << false << u"Settings"_s << 1;
        QTest::newRow("Settings\u2026 again changes nothing") << u"ss"_s << 1 << false << u"Settings"_s << 1;
        QTest::newRow("Settings\u2026 closes the panels above") << u"ppps"_s << 1 << false << u"Settings"_s << 4;
        QTest::newRow("a panel already open is pushed again") << u"pp"_s << 2 << true << u"Settings"_s << 2;
        QTest::newRow("back shows the panel beneath") << u"ppb"_s << 1 << false << u"Settings"_s << 3;
        QTest::newRow("back on an empty stack does nothing") << u"b"_s << 0 << false << QString() << 0;
        QTest::newRow("close empties the stack") << u"ppc"_s << 0 << false << QString() << 3;
        QTest::newRow("close with nothing open does nothing") << u"c"_s << 0 << false << QString() << 0;
    }
    void stack()
    {
        QFETCH(QString, operations);
        QFETCH(int, depth);
        QFETCH(bool, canGoBack);
        QFETCH(QString, title);
        QFETCH(int, notifications);

        PanelRouter router;
        QSignalSpy changed(&router, &PanelRouter::stackChanged);
        for (const QChar operation : operations) {
            if (operation == u's')
                router.showSettings();
            else if (operation == u'p')
                router.push(InspectorPanel::settings());
            else if (operation == u'b')
                router.pop();
            else if (operation == u'c')
                router.closeAll();
        }
        QCOMPARE(router.depth(), depth);
        QCOMPARE(router.stack().size(), depth);
        QCOMPARE(router.isOpen(), depth > 0);
        QCOMPARE(router.canGoBack(), canGoBack);
        QCOMPARE(router.currentTitle(), title);
        QCOMPARE(router.currentId(), depth > 0 ? u"settings"_s : QString());
        QCOMPARE(router.currentKind(), depth > 0 ? InspectorPanel::Kind::Settings : InspectorPanel::Kind::None);
        QCOMPARE(router.current().has_value(), depth > 0);
        QCOMPARE(changed.size(), notifications);
    }
};

QTEST_GUILESS_MAIN(TestPanelRouter)
#include "tst_panelrouter.moc"
