// The account's model catalogue loads when something shows model names: while replies are captioned with
// their models (the display preference), it loads at sign-in, or once the preference is turned on.

#include "app/appmodel.h"
#include "modelchoice/displaypreferences.h"
#include "modelchoice/modelcatalogmodel.h"
#include "modelchoice/modelchoicefeature.h"

#include "appfixture.h"
#include "testmain.h"

#include <QTest>

namespace tst_appcatalogue {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

class TestAppCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void loadsWhileRepliesNameTheirModels_data()
    {
        QTest::addColumn<bool>("onAtSignIn");
        QTest::addColumn<bool>("turnedOnLater");
        QTest::addColumn<int>("loads");

        QTest::newRow("captions off") << false << false << 0;
        QTest::newRow("captions on at sign-in") << true << false << 1;
        QTest::newRow("captions turned on later") << false << true << 1;
        QTest::newRow("on, then off and on again: loaded once") << true << true << 1;
    }

    void loadsWhileRepliesNameTheirModels()
    {
        QFETCH(bool, onAtSignIn);
        QFETCH(bool, turnedOnLater);
        QFETCH(int, loads);

        AppFixture f;
        f.api->answer(u"models"_s,
                      Coding::decodeBytes<ModelCatalog>(fixtureBytes(u"records/model-catalog-full.json"_s)));
        f.app->display()->setShowModelOnReplies(onAtSignIn);
        f.startSignedIn();
        if (turnedOnLater) {
            f.app->display()->setShowModelOnReplies(false);
            f.app->display()->setShowModelOnReplies(true);
        }
        if (loads > 0)
            QTRY_VERIFY(f.app->session()->modelChoice()->catalog()->hasCatalog());
        QCoreApplication::processEvents();
        QCOMPARE(f.api->callCount(u"models"_s), loads);
        QCOMPARE(f.app->session()->modelChoice()->catalog()->displayName(u"vendor/model-large"_s),
                 loads > 0 ? u"Model Large"_s : u"model-large"_s);
    }
};

} // namespace tst_appcatalogue

KOVS_TEST_GUILESS_MAIN(tst_appcatalogue::TestAppCatalogue);
#include "tst_appcatalogue.moc"
