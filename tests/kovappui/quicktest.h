#pragma once

// Helpers for tests that drive the window's QML.

#include <QList>
#include <QPointF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <memory>

namespace kov::test {

// The popups shown over the window (menus, dialogs, confirmations): each visible item under its overlay.
inline QList<QObject *> shownPopupObjects(QQuickWindow *window)
{
    QList<QObject *> shown;
    for (QQuickItem *child : window->contentItem()->childItems()) {
        if (!child->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *popupItem : child->childItems()) {
            if (popupItem->isVisible() && popupItem->parent())
                shown.append(popupItem->parent());
        }
    }
    return shown;
}

// By object name, through the visual tree (popups hang under the window's overlay).
inline QQuickItem *named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->objectName() == name)
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

// Every visible item below `root` (and `root` itself) with that object name, nearest first.
inline QList<QQuickItem *> visibleNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->isVisible() && item->objectName() == name)
            found.append(item);
        items.append(item->childItems());
    }
    return found;
}

// A click at the middle of `item`, which must be shown and enabled; a frame is drawn first, so every layout
// has been polished. A failure is the running test's.
inline void click(QQuickWindow *window, QQuickItem *item)
{
    window->grabWindow();
    QVERIFY(item);
    QVERIFY2(item->isVisible(), qPrintable(item->objectName()));
    QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// The first visible item, below `root` and nearest to it, that shows `text`.
inline QQuickItem *showing(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->isVisible() && item->property("text").toString() == text)
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

// What `frame` draws past its right edge, a line each ("ChoiceBox#repeatPicker > ... ends at 630"): only what
// paints counts (a container wider than its children shows nothing), and a text editor's scrolled text does
// not. Read after a frame is drawn.
inline QStringList drawnPastRightEdge(QQuickItem *frame)
{
    const qreal edge = frame->mapToScene(QPointF(frame->width(), 0)).x();
    QStringList past;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() == 0 || item->width() <= 0)
            return;
        const QRectF drawn = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (item->flags().testFlag(QQuickItem::ItemHasContents) && drawn.right() > edge + 0.5 && drawn.left() < edge) {
            QStringList chain;
            for (QQuickItem *step = item; step && step != frame; step = step->parentItem())
                chain.prepend(QString::fromLatin1(step->metaObject()->className()).section(u'_', 0, 0) +
                              (step->objectName().isEmpty() ? QString() : QStringLiteral("#") + step->objectName()));
            past.append(QStringLiteral("%1 ends at %2, the frame at %3")
                            .arg(chain.join(QStringLiteral(" > ")))
                            .arg(drawn.right())
                            .arg(edge));
            return;
        }
        if (item->clip() && item != frame) {
            const auto children = item->childItems();
            const bool scrollsText = item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput") ||
                                     std::any_of(children.begin(), children.end(), [](const QQuickItem *child) {
                                         const auto inner = child->childItems();
                                         return std::any_of(inner.begin(), inner.end(), [](const QQuickItem *edit) {
                                             return edit->inherits("QQuickTextEdit");
                                         });
                                     });
            if (scrollsText)
                return;
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(frame);
    return past;
}

// QML's own complaints about the module's files, gathered while installed; a test fails on any of them.
namespace QmlProblems {

inline QStringList &list()
{
    static QStringList problems;
    return problems;
}

inline QtMessageHandler &previous()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QStringLiteral("qrc:/Kovs/")))
        list().append(message);
    if (previous())
        previous()(type, context, message);
}

inline void install()
{
    previous() = qInstallMessageHandler(&capture);
}
inline void uninstall()
{
    qInstallMessageHandler(previous());
}

} // namespace QmlProblems

// A window test draws offscreen with the software scene graph, as the scenes do: call from initMain(), before
// the application is made.
inline void prepareWindowTests()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// Until the window has drawn a frame asked for now: the layouts a change scheduled are polished before a frame,
// not by the event loop alone, so a height read after this is the one the user sees.
inline bool waitForFrame(QQuickWindow *window, int milliseconds = 5000)
{
    bool drawn = false;
    const QMetaObject::Connection connection =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&drawn] { drawn = true; });
    window->update();
    const bool done = QTest::qWaitFor([&drawn] { return drawn; }, milliseconds);
    QObject::disconnect(connection);
    return done;
}

// Moves a transcript's view by `distance` pixels, down when positive, as a touchpad's wheel does: through the
// list's own move, which its anchor measures on what shows; then draws a frame.
inline void scrollTranscript(QQuickItem *list, qreal distance)
{
    QMetaObject::invokeMethod(list, "scrollBy", Q_ARG(double, distance));
    list->window()->grabWindow();
}

// From initTestCase(): the Basic style the app uses, and QML's complaints gathered so that a test fails on
// them (QmlProblems::uninstall() in cleanupTestCase()).
inline void startWindowTests()
{
    QmlProblems::install();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

// The app's root view in a window of its own, as the user gets it. The window is shown; a test waits for it
// to become active. `root` is null when the view failed to load, and `error` says why.
struct RootWindow
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QString error;
    QQuickWindow window; // goes before the view it holds

    template <class App>
    explicit RootWindow(App *app, QSize size = QSize(1240, 760))
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Kovs/RootView.qml")));
        root.reset(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(app)}}));
        auto *item = qobject_cast<QQuickItem *>(root.get());
        if (!item) {
            error = component.errorString();
            root.reset();
            return;
        }
        item->setParentItem(window.contentItem());
        item->setSize(size);
        window.resize(size);
        window.show();
        window.requestActivate();
    }

    QQuickItem *content() const { return window.contentItem(); }

    // The window and its view at `size`, as the user resizes it.
    void resize(QSize size)
    {
        window.resize(size);
        if (auto *item = qobject_cast<QQuickItem *>(root.get()))
            item->setSize(size);
    }
};

// An approval card over `approvals`, `width` wide, alone in a window of its own, which is shown. `card` is null
// when the card failed to load, and `error` says why.
struct ApprovalCardOnScreen
{
    QQmlEngine engine;
    std::unique_ptr<QObject> created;
    QQuickItem *card = nullptr;
    QString error;
    QQuickWindow window; // goes before the card it holds

    template <class Approvals>
    ApprovalCardOnScreen(Approvals *approvals, const QString &approvalId, qreal width)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Kovs/Connections/ApprovalCard.qml")));
        created.reset(
            component.createWithInitialProperties({{QStringLiteral("approvals"), QVariant::fromValue(approvals)},
                                                   {QStringLiteral("approvalId"), approvalId}}));
        card = qobject_cast<QQuickItem *>(created.get());
        if (!card) {
            error = component.errorString();
            created.reset();
            return;
        }
        card->setParentItem(window.contentItem());
        card->setWidth(width);
        window.resize(int(width) + 40, 900);
        window.show();
        window.requestActivate();
    }
};

} // namespace kov::test
