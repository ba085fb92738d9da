#pragma once

#include "account/webauthenticator.h"
#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "quicktest.h"
#include "records/queue.h"
#include "shell/panelrouter.h"

#include "../kovkit/app/appfixture.h"

#include <QList>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace kov::test {

// Whether the keys are in the composer: its text box or an item inside it.
inline bool isComposer(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->objectName() == QStringLiteral("composerTextBox"))
            return true;
    }
    return false;
}

// The app signed in, in its root window with the main view up, and the window's model and panel router as
// the main view holds them. A test scripts what the account loads on `app.api` before open().
struct SignedInWindow
{
    SignedInWindow() = default;
    // With a browser for the sign-ins the account starts (connecting GitHub or a server).
    explicit SignedInWindow(std::shared_ptr<WebAuthenticator> browser)
        : app(std::nullopt, std::move(browser))
    {}

    AppFixture app;
    std::unique_ptr<RootWindow> view;
    MainWindowModel *window = nullptr;
    PanelRouter *panels = nullptr;

    QQuickItem *content() const { return view->content(); }

    // Signs in with `kovs` as the account's Kovs and waits until the window lists them. A failure is the
    // running test's (check QTest::currentTestFailed() after).
    void open(const QList<Kov> &kovs)
    {
        app.api->answer(QStringLiteral("listKovs"), kovs);
        app.startSignedIn();
        view = std::make_unique<RootWindow>(app.app.get());
        QVERIFY2(view->root, qPrintable(view->error));
        QVERIFY(QTest::qWaitForWindowActive(&view->window));
        QTRY_VERIFY(named(content(), QStringLiteral("mainView")));
        QQuickItem *main = named(content(), QStringLiteral("mainView"));
        window = main->property("window").value<MainWindowModel *>();
        panels = main->property("panels").value<PanelRouter *>();
        QVERIFY(window && panels);
        QTRY_COMPARE(app.app->session()->kovList()->kovs().size(), kovs.size());
    }
};

// The window signed in with two Kovs, Scout first; the keyboard's tests drive it through `quick()` and read where
// the keys are through `focused()`.
struct TwoKovsWindow : SignedInWindow
{
    using SignedInWindow::SignedInWindow;

    Kov scout = kovRecord(QStringLiteral("kov_1"), QStringLiteral("Scout"));
    Kov atlas = kovRecord(QStringLiteral("kov_2"), QStringLiteral("Atlas"));

    QQuickWindow *quick() const { return &view->window; }
    QQuickItem *focused() const { return view->window.activeFocusItem(); }

    // Signs in and opens Scout's empty conversation, the keys in its composer or the sidebar's list. A failure
    // is the running test's.
    void openScout()
    {
        app.api->answer(QStringLiteral("snapshot"), Snapshot{});
        open({scout, atlas});
        if (QTest::currentTestFailed())
            return;
        window->sidebar()->select(scout.id);
        QTRY_VERIFY(named(content(), QStringLiteral("welcomeView")));
        QTRY_VERIFY(isComposer(focused()) || named(content(), QStringLiteral("sidebarList"))->hasActiveFocus());
    }
};

} // namespace kov::test
