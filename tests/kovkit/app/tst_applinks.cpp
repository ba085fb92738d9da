#include "app/appmodel.h"

#include "account/signinmethodsmodel.h"

#include "appfixture.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_applinks {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

ActivityItem activityItem(const QString &id)
{
    ActivityItem item = Coding::decodeBytes<ActivityItem>(fixtureBytes(u"records/activity-item-minimal.json"_s));
    item.id = id;
    return item;
}

const QString emailLink = u"https://kovs.example.com/v1/auth/email/link?flow=flow_1&token=tok_1"_s;

} // namespace

class TestAppLinks : public QObject
{
    Q_OBJECT

private slots:
    // Which URLs the app takes: e-mail sign-in links on the service's host, activity links on the app's
    // scheme; anything else is refused and changes nothing.
    void whichURLsAreTaken_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("pending");
        QTest::newRow("activity link") << u"kovapp://activity/act_1"_s << true << true;
        QTest::newRow("activity link, any case") << u"KOVAPP://Activity/act_1"_s << true << true;
        QTest::newRow("e-mail link") << emailLink << true << false;
        QTest::newRow("e-mail link of another host")
            << u"https://evil.example.com/v1/auth/email/link?flow=f&token=t"_s << false << false;
        QTest::newRow("another host on the scheme") << u"kovapp://settings/act_1"_s << false << false;
        QTest::newRow("a port") << u"kovapp://activity:8080/act_1"_s << false << false;
        QTest::newRow("a user part") << u"kovapp://ada@activity/act_1"_s << false << false;
        QTest::newRow("two path components") << u"kovapp://activity/act_1/more"_s << false << false;
        QTest::newRow("another scheme") << u"https://kovs.example.com/activity/act_1"_s << false << false;
    }
    void whichURLsAreTaken()
    {
        QFETCH(QString, url);
        QFETCH(bool, taken);
        QFETCH(bool, pending);
        AppFixture f;
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        QSignalSpy pendingChanged(f.app.get(), &AppModel::pendingDeepLinkChanged);
        QCOMPARE(f.app->handle(QUrl(url)), taken);
        QCOMPARE(f.app->pendingDeepLink().has_value(), pending);
        QCOMPARE(pendingChanged.size(), pending ? 1 : 0);
        runTask(f.app->awaitStartup());
    }

    // A notification's payload carries its link under "deepLink".
    void notificationPayloads_data()
    {
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<bool>("taken");
        QTest::newRow("activity link") << QVariantMap{{u"deepLink"_s, u"kovapp://activity/act_1"_s}} << true;
        QTest::newRow("no link") << QVariantMap{{u"aps"_s, u"x"_s}} << false;
        QTest::newRow("not a string") << QVariantMap{{u"deepLink"_s, 42}} << false;
        QTest::newRow("another scheme") << QVariantMap{{u"deepLink"_s, u"https://example.com/activity/a"_s}} << false;
    }
    void notificationPayloads()
    {
        QFETCH(QVariantMap, payload);
        QFETCH(bool, taken);
        AppFixture f;
        QCOMPARE(f.app->handle(payload), taken);
        QCOMPARE(f.app->pendingDeepLink().has_value(), taken);
        runTask(f.app->awaitStartup());
    }

    // Links that arrive while signed out wait; only the newest is resolved after the sign-in.
    void linksWaitForTheSignIn()
    {
        AppFixture f;
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        QVERIFY(f.app->handle(QUrl(u"kovapp://activity/act_1"_s)));
        QVERIFY(f.app->handle(QUrl(u"kovapp://activity/act_2"_s)));
        runTask(f.app->awaitStartup());
        QCOMPARE(f.app->pendingDeepLink()->id, u"act_2"_s);
        QVERIFY(!f.app->showActivity());
        QCOMPARE(f.api->callCount(u"activityItem"_s), 0);

        f.api->answer(u"activityItem"_s, activityItem(u"act_2"_s));
        f.signIn();
        runTask(f.app->awaitStartup());
        QCOMPARE(f.api->callCount(u"activityItem"_s), 1);
        QCOMPARE(f.api->callsOf(u"activityItem"_s).first().arguments.value(u"id"_s).toString(), u"act_2"_s);
        QVERIFY(f.app->deepLinkTarget());
        QVERIFY(f.app->showActivity());

        // The activity screen clears it; the window resets its request.
        f.app->clearDeepLinkTarget();
        f.app->setShowActivity(false);
        QVERIFY(!f.app->deepLinkTarget());
    }

    // Signed in, a link resolves at once; the same target again publishes no change.
    void aLinkWhileSignedInOpensAtOnce()
    {
        AppFixture f;
        f.startSignedIn();
        runTask(f.app->awaitStartup());
        f.api->answer(u"activityItem"_s, activityItem(u"act_1"_s));
        f.api->answer(u"activityItem"_s, activityItem(u"act_1"_s));
        QSignalSpy targetChanged(f.app.get(), &AppModel::deepLinkTargetChanged);
        QVERIFY(f.app->handle(QUrl(u"kovapp://activity/act_1"_s)));
        runTask(f.app->awaitStartup());
        QVERIFY(f.app->showActivity());
        QCOMPARE(targetChanged.size(), 1);
        QVERIFY(f.app->handle(QUrl(u"kovapp://activity/act_1"_s)));
        runTask(f.app->awaitStartup());
        QCOMPARE(targetChanged.size(), 1);
    }

    // A sign-out while the link resolves shows nothing for the ended account; the sign-out clears what was
    // shown.
    void signOutClearsTheTarget()
    {
        AppFixture f;
        f.startSignedIn();
        runTask(f.app->awaitStartup());
        f.api->answer(u"activityItem"_s, activityItem(u"act_1"_s));
        QVERIFY(f.app->handle(QUrl(u"kovapp://activity/act_1"_s)));
        runTask(f.app->awaitStartup());
        QVERIFY(f.app->deepLinkTarget());
        f.signOut();
        QVERIFY(!f.app->deepLinkTarget());
        QVERIFY(!f.app->showActivity());
    }

    // An e-mail link goes to the sign-in while nobody is signed in and adds an e-mail method while someone
    // is; either way only the flow this device started is completed.
    void emailLinksReachTheRightModel()
    {
        AppFixture f;
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        QVERIFY(f.app->handle(QUrl(emailLink)));
        runTask(f.app->awaitStartup());
        QVERIFY(!f.app->signIn()->errorMessage().isEmpty()); // no flow of this device waits

        f.signIn();
        f.app->signIn()->reset();
        QVERIFY(f.app->handle(QUrl(emailLink)));
        runTask(f.app->awaitStartup());
        QVERIFY(f.app->signIn()->errorMessage().isEmpty());
        QVERIFY(!f.app->session()->signInMethods()->errorMessage().isEmpty());
    }
};

} // namespace tst_applinks

KOVS_TEST_GUILESS_MAIN(tst_applinks::TestAppLinks);
#include "tst_applinks.moc"
