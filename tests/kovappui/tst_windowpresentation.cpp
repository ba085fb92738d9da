#include "shell/windowpresentation.h"
#include "shell/windowscreen.h"

#include "storage/cachestore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"

#include "asynctest.h"
#include "fakekovapi.h"
#include "fixtures.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_windowpresentation {

using namespace Qt::StringLiterals;
using namespace kov;

class TestWindowPresentation : public QObject
{
    Q_OBJECT

private slots:
    void screenForTheSessionState_data()
    {
        QTest::addColumn<AuthState::Kind>("state");
        QTest::addColumn<WindowPresentation::Screen>("screen");

        QTest::newRow("restoring: Loading") << AuthState::Kind::restoring << WindowPresentation::Screen::loading;
        QTest::newRow("signed out: sign in") << AuthState::Kind::signedOut << WindowPresentation::Screen::signIn;
        QTest::newRow("session expired: sign in")
            << AuthState::Kind::sessionExpired << WindowPresentation::Screen::signIn;
        QTest::newRow("signed in: the main view") << AuthState::Kind::signedIn << WindowPresentation::Screen::main;
    }
    void screenForTheSessionState()
    {
        QFETCH(AuthState::Kind, state);
        QFETCH(WindowPresentation::Screen, screen);
        QCOMPARE(WindowPresentation::screen(state), screen);
    }

    // The window follows the session model; a screen that stays is not announced again, so it is not
    // made anew.
    void followsTheSession()
    {
        auto api = std::make_shared<kov::test::FakeKovAPI>();
        auto sessions = std::make_shared<InMemorySessionStore>();
        AuthModel auth(api, sessions, std::make_shared<InMemoryCacheStore>(),
                       std::make_shared<InMemorySignInHintStore>());

        WindowScreen window;
        QCOMPARE(window.screen(), std::nullopt); // no session model: nothing shows
        QVERIFY(!window.showsLoading() && !window.showsSignIn() && !window.showsMain());

        QSignalSpy loading(&window, &WindowScreen::showsLoadingChanged);
        QSignalSpy signIn(&window, &WindowScreen::showsSignInChanged);
        QSignalSpy main(&window, &WindowScreen::showsMainChanged);
        const auto counts = [&] { return QList<qsizetype>{loading.size(), signIn.size(), main.size()}; };

        window.setAuth(&auth);
        QVERIFY(window.showsLoading());
        QCOMPARE(counts(), (QList<qsizetype>{1, 0, 0}));

        kov::test::runTask(auth.awaitRestore()); // nothing stored
        QVERIFY(window.showsSignIn());
        QCOMPARE(counts(), (QList<qsizetype>{2, 1, 0}));

        const auto answer = Coding::decodeBytes<AuthResponse>(kov::test::fixtureBytes(u"records/auth.json"_s));
        kov::test::runTask(auth.awaitAccept(answer, u"email"_s, std::nullopt));
        QVERIFY(window.showsMain());
        QCOMPARE(counts(), (QList<qsizetype>{2, 2, 1}));

        auth.sessionExpired();
        QVERIFY(window.showsSignIn());
        QCOMPARE(counts(), (QList<qsizetype>{2, 3, 2}));

        kov::test::runTask(auth.awaitSignOut(false)); // signed out after expired: the sign-in screen stays
        QCOMPARE(auth.stateKind(), AuthState::Kind::signedOut);
        QVERIFY(window.showsSignIn());
        QCOMPARE(counts(), (QList<qsizetype>{2, 3, 2}));
        kov::test::drainEventLoop();
    }
};

} // namespace tst_windowpresentation

KOVS_TEST_GUILESS_MAIN(tst_windowpresentation::TestWindowPresentation);
#include "tst_windowpresentation.moc"
