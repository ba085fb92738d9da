#include "conversation/readactivitytracker.h"

#include "scenerenderer.h"
#include "testmain.h"

#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace tst_readactivitytracker {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

// Records what the screen tells it, as a conversation model would receive it.
class RecordingModel : public QObject
{
    Q_OBJECT

public:
    QStringList calls;

    Q_INVOKABLE void viewDidAppear() { calls.append(u"appear"_s); }
    Q_INVOKABLE void viewDidDisappear() { calls.append(u"disappear"_s); }
    Q_INVOKABLE void setWindowActive(bool active) { calls.append(active ? u"key"_s : u"not key"_s); }
};

// What the QML engine does once it has made the item.
void complete(QQmlParserStatus *item)
{
    item->classBegin();
    item->componentComplete();
}

} // namespace

class TestReadActivityTracker : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private slots:
    // Shown in a window that is not key: it says so at once, and then follows the window.
    void followsTheWindow()
    {
        RecordingModel model;
        QQuickWindow window;
        window.resize(200, 200);
        auto tracker = std::make_unique<ReadActivityTracker>();
        tracker->setModel(&model);
        complete(tracker.get());
        QCOMPARE(model.calls, QStringList{}); // in no window: not shown

        tracker->setParentItem(window.contentItem());
        QCOMPARE(model.calls, (QStringList{u"appear"_s, u"not key"_s}));

        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(model.calls.last(), u"key"_s);

        // Another window of the app takes the keyboard: the conversation's window is no longer key.
        QQuickWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(model.calls.last(), u"not key"_s);

        model.calls.clear();
        tracker->setVisible(false);
        QCOMPARE(model.calls, QStringList{u"disappear"_s});
        tracker->setVisible(true);
        QCOMPARE(model.calls, (QStringList{u"disappear"_s, u"appear"_s, u"not key"_s}));

        model.calls.clear();
        tracker.reset();
        QCOMPARE(model.calls, QStringList{u"disappear"_s});
    }

    // A new model for the same screen: the old one hears the screen went, the new one that it came.
    void changingTheModel()
    {
        RecordingModel first;
        RecordingModel second;
        QQuickWindow window;
        ReadActivityTracker tracker(window.contentItem());
        tracker.setModel(&first);
        complete(&tracker);
        tracker.setModel(&second);
        QCOMPARE(first.calls, (QStringList{u"appear"_s, u"not key"_s, u"disappear"_s}));
        QCOMPARE(second.calls, (QStringList{u"appear"_s, u"not key"_s}));
        tracker.setModel(nullptr);
        QCOMPARE(second.calls.last(), u"disappear"_s);
    }
};

} // namespace tst_readactivitytracker

KOVS_TEST_MAIN(tst_readactivitytracker::TestReadActivityTracker);

#include "tst_readactivitytracker.moc"
