#include "account/systemwebauthenticator.h"
#include "asynctest.h"
#include "fakeclock.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

namespace tst_systemwebauthenticator {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace std::chrono_literals;

namespace {

const QUrl page(u"https://accounts.example.com/auth?state=s1"_s);

// The outcome of one authenticate call, run to its end.
struct Outcome
{
    std::optional<QUrl> url;
    std::optional<WebAuthError> webError;
    bool cancelled = false;
};

Outcome finish(QCoro::Task<QUrl> task)
{
    Outcome outcome;
    try {
        outcome.url = test::runTask(std::move(task));
    } catch (const WebAuthError &error) {
        outcome.webError = error;
    } catch (const CancelledError &) {
        outcome.cancelled = true;
    }
    return outcome;
}

struct Browser
{
    test::FakeClock clock;
    QList<QUrl> opened;
    bool opens = true;
    // What the opener calls should it learn later that the page did not open.
    std::function<void()> notOpened;
    std::unique_ptr<SystemWebAuthenticator> authenticator = std::make_unique<SystemWebAuthenticator>(
        [this](const QUrl &url, std::function<void()> report) {
            opened.append(url);
            notOpened = std::move(report);
            return opens;
        },
        clock.sleepFunction());
};

} // namespace

class TestSystemWebAuthenticator : public QObject
{
    Q_OBJECT

private slots:
    // How a wait ends, one way per row.
    void endings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("url");    // the address returned
        QTest::addColumn<int>("webError");   // -1: none; else the WebAuthError kind
        QTest::addColumn<QString>("text");   // its text
        QTest::addColumn<bool>("cancelled"); // CancelledError

        const QString notFinished = u"The browser sign-in did not finish."_s;
        QTest::newRow("callback") << u"callback"_s << u"kovapp://oauth?state=s1&code=c"_s << -1 << QString() << false;
        QTest::newRow("the page did not open after all")
            << u"not opened"_s << QString() << int(WebAuthError::Kind::failed) << u"The browser could not be opened."_s
            << false;
        // A late report of an opener changes nothing once the wait has ended.
        QTest::newRow("callback, then the page did not open")
            << u"callback, not opened"_s << u"kovapp://oauth?state=s1&code=c"_s << -1 << QString() << false;
        QTest::newRow("authenticator gone, then the page did not open")
            << u"gone, not opened"_s << QString() << int(WebAuthError::Kind::failed) << notFinished << false;
        QTest::newRow("callback, scheme in capitals")
            << u"capitals"_s << u"kovapp://oauth?state=s1&code=c"_s << -1 << QString() << false;
        QTest::newRow("Cancel") << u"cancel"_s << QString() << int(WebAuthError::Kind::cancelled) << QString() << false;
        QTest::newRow("expiry") << u"expiry"_s << QString() << int(WebAuthError::Kind::failed) << notFinished << false;
        QTest::newRow("a newer sign-in") << u"newer"_s << QString() << int(WebAuthError::Kind::cancelled) << QString()
                                         << false;
        QTest::newRow("caller's token") << u"token"_s << QString() << -1 << QString() << true;
        QTest::newRow("authenticator gone")
            << u"gone"_s << QString() << int(WebAuthError::Kind::failed) << notFinished << false;
        // What happens after the authenticator went leaves the ended wait as it was.
        QTest::newRow("authenticator gone, then the caller's token")
            << u"gone, token"_s << QString() << int(WebAuthError::Kind::failed) << notFinished << false;
        QTest::newRow("authenticator gone, then the expiry's time")
            << u"gone, expiry"_s << QString() << int(WebAuthError::Kind::failed) << notFinished << false;
    }
    void endings()
    {
        QFETCH(QString, ending);
        QFETCH(QString, url);
        QFETCH(int, webError);
        QFETCH(QString, text);
        QFETCH(bool, cancelled);

        Browser browser;
        QSignalSpy waiting(browser.authenticator.get(), &SystemWebAuthenticator::waitingChanged);
        CancelSource source;
        QCoro::Task<QUrl> task = browser.authenticator->authenticate(page, u"kovapp"_s, {}, source.token());
        QCOMPARE(browser.opened, QList<QUrl>{page});
        QVERIFY(browser.authenticator->isWaiting());
        QCOMPARE(waiting.count(), 1);

        std::optional<QCoro::Task<QUrl>> newer;
        if (ending.startsWith(u"callback"_s)) {
            QVERIFY(browser.authenticator->receive(QUrl(u"kovapp://oauth?state=s1&code=c"_s)));
            if (ending.endsWith(u"not opened"_s))
                browser.notOpened();
        } else if (ending == u"not opened"_s) {
            browser.notOpened();
            QVERIFY(!browser.authenticator->isWaiting());
        } else if (ending == u"capitals"_s)
            QVERIFY(browser.authenticator->receive(QUrl(u"KOVAPP://oauth?state=s1&code=c"_s)));
        else if (ending == u"cancel"_s)
            browser.authenticator->cancel();
        else if (ending == u"expiry"_s) {
            QCOMPARE(browser.clock.requestedSleeps(), QList<std::chrono::milliseconds>{10min});
            browser.clock.advance(10min - 1ms);
            QVERIFY(browser.authenticator->isWaiting());
            browser.clock.advance(1ms);
        } else if (ending == u"newer"_s)
            newer = browser.authenticator->authenticate(page, u"kovapp"_s);
        else if (ending == u"token"_s)
            source.cancel();
        else if (ending.startsWith(u"gone"_s)) {
            browser.authenticator.reset();
            if (ending.endsWith(u"token"_s))
                source.cancel();
            else if (ending.endsWith(u"expiry"_s))
                browser.clock.advance(10min);
            else if (ending.endsWith(u"not opened"_s))
                browser.notOpened();
        }

        const Outcome outcome = finish(std::move(task));
        QCOMPARE(outcome.url.value_or(QUrl()), QUrl(url));
        QCOMPARE(outcome.webError ? int(outcome.webError->kind()) : -1, webError);
        if (outcome.webError)
            QCOMPARE(outcome.webError->text(), text);
        QCOMPARE(outcome.cancelled, cancelled);

        if (newer) {
            // The newer sign-in still waits, and takes the next callback.
            QVERIFY(browser.authenticator->isWaiting());
            QVERIFY(browser.authenticator->receive(QUrl(u"kovapp://oauth?code=2"_s)));
            QCOMPARE(finish(std::move(*newer)).url, QUrl(u"kovapp://oauth?code=2"_s));
        }
        if (browser.authenticator) {
            QVERIFY(!browser.authenticator->isWaiting());
            QCOMPARE(waiting.count(), newer ? 4 : 2);
            // The expiry is over with the wait: time passing later changes nothing.
            browser.clock.advance(1h);
            QCOMPARE(browser.clock.pendingSleeps(), 0);
        }
        test::drainEventLoop();
    }

    void ignoredCallbacks_data()
    {
        QTest::addColumn<QString>("callback");
        QTest::newRow("another scheme") << u"otherapp://oauth?state=s1&code=c"_s;
        QTest::newRow("refused by the sign-in's filter") << u"kovapp://oauth?state=forged&error=access_denied"_s;
        QTest::newRow("web page") << u"https://accounts.example.com/?state=s1&code=c"_s;
    }
    void ignoredCallbacks()
    {
        QFETCH(QString, callback);

        Browser browser;
        const auto belongs = [](const QUrl &url) { return QUrlQuery(url).queryItemValue(u"state"_s) == u"s1"_s; };
        QCoro::Task<QUrl> task = browser.authenticator->authenticate(page, u"kovapp"_s, belongs);

        QVERIFY(!browser.authenticator->receive(QUrl(callback)));
        QVERIFY(browser.authenticator->isWaiting());

        QVERIFY(browser.authenticator->receive(QUrl(u"kovapp://oauth?state=s1&code=c"_s)));
        QCOMPARE(finish(std::move(task)).url, QUrl(u"kovapp://oauth?state=s1&code=c"_s));
    }

    void nothingWaiting()
    {
        Browser browser;
        QVERIFY(!browser.authenticator->receive(QUrl(u"kovapp://oauth?state=s1&code=c"_s)));
        browser.authenticator->cancel(); // nothing to cancel
        QVERIFY(!browser.authenticator->isWaiting());
    }

    void notOpened_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("tried"); // the browser was asked

        QTest::newRow("the browser refuses") << page.toString() << u"kovapp"_s << false << true;
        QTest::newRow("a file") << u"file:///etc/passwd"_s << u"kovapp"_s << true << false;
        QTest::newRow("the app's own scheme") << u"kovapp://oauth?code=c"_s << u"kovapp"_s << true << false;
        QTest::newRow("no callback scheme") << page.toString() << QString() << true << false;
    }
    void notOpened()
    {
        QFETCH(QString, url);
        QFETCH(QString, scheme);
        QFETCH(bool, opens);
        QFETCH(bool, tried);

        Browser browser;
        browser.opens = opens;
        QSignalSpy waiting(browser.authenticator.get(), &SystemWebAuthenticator::waitingChanged);

        const Outcome outcome = finish(browser.authenticator->authenticate(QUrl(url), scheme));
        QVERIFY(outcome.webError);
        QCOMPARE(*outcome.webError, WebAuthError::failed(u"The browser could not be opened."_s));
        QCOMPARE(browser.opened.size(), tried ? 1 : 0);
        QVERIFY(!browser.authenticator->isWaiting());
        QCOMPARE(waiting.count(), 0);
        QCOMPARE(browser.clock.pendingSleeps(), 0);
    }

    // A sign-in that would come back on a scheme the desktop never hands to the app fails at once, not
    // after the expiry; the schemes it receives still wait.
    void callbackSchemeTheAppReceives_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("waits");
        QTest::newRow("the app's scheme") << u"kovapp"_s << true;
        QTest::newRow("in capitals") << u"KovApp"_s << true;
        QTest::newRow("https") << u"https"_s << false;
        QTest::newRow("another app's") << u"com.example.app"_s << false;
    }
    void callbackSchemeTheAppReceives()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, waits);
        Browser browser;
        browser.authenticator->setReceivedSchemes({u"kovapp"_s});
        QCOMPARE(browser.authenticator->receives(scheme), waits);

        QCoro::Task<QUrl> task = browser.authenticator->authenticate(page, scheme);
        QCOMPARE(browser.authenticator->isWaiting(), waits);
        QCOMPARE(browser.opened.size(), waits ? 1 : 0);
        if (waits) {
            browser.authenticator->cancel();
            QCOMPARE(finish(std::move(task)).webError, std::optional(WebAuthError::cancelled()));
            return;
        }
        QCOMPARE(finish(std::move(task)).webError,
                 std::optional(WebAuthError::failed(SystemWebAuthenticator::notReceivedText())));
        QCOMPARE(browser.clock.pendingSleeps(), 0);
    }

    void expiryIsConfigurable()
    {
        test::FakeClock clock;
        SystemWebAuthenticator authenticator([](const QUrl &, const std::function<void()> &) { return true; },
                                             clock.sleepFunction(), 30s);
        QCoro::Task<QUrl> task = authenticator.authenticate(page, u"kovapp"_s);
        clock.advance(30s);
        QCOMPARE(finish(std::move(task)).webError,
                 std::optional(WebAuthError::failed(u"The browser sign-in did not finish."_s)));
    }
};

} // namespace tst_systemwebauthenticator

KOVS_TEST_GUILESS_MAIN(tst_systemwebauthenticator::TestSystemWebAuthenticator);
#include "tst_systemwebauthenticator.moc"
