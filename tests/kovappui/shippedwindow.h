#pragma once

// The window the user gets: the app's own window file (src/app/Main.qml) over the app model, made as main.cpp
// makes it and taken down as main.cpp takes it down once its event loop has ended. The window's view is one of
// the window's own children there, not a view placed in a window as the other window tests have it, so it goes
// only after the window itself. Nothing turns the event loop for the app after that but what main.cpp runs:
// a task the app's end left suspended stays so, which the sanitized run's leak check reports.

#include "app/accountsession.h"
#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "main/mainwindowmodel.h"
#include "quicktest.h"
#include "shell/panelrouter.h"

#include "../kovkit/app/appfixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace kov::test {

// The app's window as main.cpp makes it: the engine, the app model, then the window from its file; taken down
// in the reverse order.
struct ShippedWindow
{
    AppFixture app;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    MainWindowModel *model = nullptr;
    PanelRouter *panels = nullptr;

    ~ShippedWindow() { takeDown(); }

    // Signs in with `kovs` and waits until the window lists them. A failure is the running test's.
    void open(const QList<Kov> &kovs)
    {
        app.api->answer(QStringLiteral("listKovs"), kovs);
        app.startSignedIn();
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent file(&engine, QUrl(QStringLiteral("qrc:/KovsApp/Main.qml")));
        root.reset(file.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(app.app.get())}}));
        window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY2(window, qPrintable(file.errorString()));
        engine.setIncubationController(window->incubationController());
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY(named(window->contentItem(), QStringLiteral("mainView")));
        QQuickItem *main = named(window->contentItem(), QStringLiteral("mainView"));
        model = main->property("window").value<MainWindowModel *>();
        panels = main->property("panels").value<PanelRouter *>();
        QVERIFY(model && panels);
        QTRY_COMPARE(app.app->session()->kovList()->kovs().size(), kovs.size());
    }

    QQuickItem *focused() const { return window->activeFocusItem(); }

    // What main.cpp does once its event loop has ended: the window goes, then the app model, and what they
    // cancelled ends.
    void takeDown()
    {
        window = nullptr;
        model = nullptr;
        panels = nullptr;
        if (root || app.app)
            AppModel::end(std::move(root), std::move(app.app));
    }
};

} // namespace kov::test
