#include "conversation/composertextrules.h"
#include "scenerenderer.h"
#include "testmain.h"
#include "theme/theme.h"

#include <QAbstractEventDispatcher>
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_composertextbox {

using namespace Qt::StringLiterals;
using namespace kov;

using KeyAction = ComposerTextRules::KeyAction;

namespace {

// QTest types strings only into widgets; a window takes its keys one by one.
void type(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

} // namespace

class TestComposerTextBox : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private slots:
    void returnKey_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<bool>("canSend");
        QTest::addColumn<KeyAction>("action");

        const int none = Qt::NoModifier;
        QTest::newRow("Return sends when it may") << none << false << true << KeyAction::Send;
        QTest::newRow("Return does nothing when it may not send")
            << none << false << false << KeyAction::IgnoreShortcut;
        QTest::newRow("Shift adds a line, sending possible")
            << int(Qt::ShiftModifier) << false << true << KeyAction::Newline;
        QTest::newRow("Shift adds a line, sending impossible")
            << int(Qt::ShiftModifier) << false << false << KeyAction::Newline;
        QTest::newRow("Alt adds a line") << int(Qt::AltModifier) << false << true << KeyAction::Newline;
        QTest::newRow("a composition is never sent") << none << true << true << KeyAction::Newline;
        QTest::newRow("Control is not consulted") << int(Qt::ControlModifier) << false << true << KeyAction::Send;
        QTest::newRow("keypad Return counts the same") << int(Qt::KeypadModifier) << false << true << KeyAction::Send;
    }
    void returnKey()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, composing);
        QFETCH(bool, canSend);
        QFETCH(KeyAction, action);
        QCOMPARE(ComposerTextRules::returnKey(modifiers, composing, canSend), action);
    }

    // Home, End, Page Up and Down move the transcript when the box has nothing to do with them: with no draft,
    // and the page keys with a draft of one line. A draft of several lines keeps them; Shift selects.
    void movesTranscript_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<bool>("moves");

        const int none = Qt::NoModifier;
        for (const auto &[name, key] :
             {std::pair{"End", int(Qt::Key_End)}, std::pair{"Home", int(Qt::Key_Home)},
              std::pair{"Page Up", int(Qt::Key_PageUp)}, std::pair{"Page Down", int(Qt::Key_PageDown)}}) {
            QTest::addRow("%s, no draft", name) << key << none << 0 << 1 << false << true;
            QTest::addRow("Ctrl+%s, no draft", name) << key << int(Qt::ControlModifier) << 0 << 1 << false << true;
            QTest::addRow("%s on the keypad, no draft", name)
                << key << int(Qt::KeypadModifier) << 0 << 1 << false << true;
            QTest::addRow("Shift+%s, no draft", name) << key << int(Qt::ShiftModifier) << 0 << 1 << false << false;
            QTest::addRow("Alt+%s, no draft", name) << key << int(Qt::AltModifier) << 0 << 1 << false << false;
            QTest::addRow("%s while composing", name) << key << none << 0 << 1 << true << false;
            QTest::addRow("%s, a draft of three lines", name) << key << none << 20 << 3 << false << false;
        }
        QTest::newRow("End, a draft of one line") << int(Qt::Key_End) << none << 5 << 1 << false << false;
        QTest::newRow("Home, a draft of one line") << int(Qt::Key_Home) << none << 5 << 1 << false << false;
        QTest::newRow("Page Up, a draft of one line") << int(Qt::Key_PageUp) << none << 5 << 1 << false << true;
        QTest::newRow("Page Down, a draft of one line") << int(Qt::Key_PageDown) << none << 5 << 1 << false << true;
        QTest::newRow("Up, no draft") << int(Qt::Key_Up) << none << 0 << 1 << false << false;
        QTest::newRow("a letter, no draft") << int(Qt::Key_A) << none << 0 << 1 << false << false;
    }
    void movesTranscript()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, length);
        QFETCH(int, lines);
        QFETCH(bool, composing);
        QFETCH(bool, moves);
        QCOMPARE(ComposerTextRules::movesTranscript(key, modifiers, length, lines, composing), moves);
    }

    // The box hands such a key on and keeps the others: End with no draft goes to the transcript; in a draft
    // it moves the caret.
    void theBoxHandsOnTheTranscriptsKeys()
    {
        Box box(true);
        QVERIFY(box.root);
        QSignalSpy handed(box.root, SIGNAL(transcriptKey(int)));
        QTest::keyClick(box.window.get(), Qt::Key_End);
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.last().at(0).toInt(), int(Qt::Key_End));
        type(box.window.get(), "abc");
        QTest::keyClick(box.window.get(), Qt::Key_Home);
        QCOMPARE(handed.size(), 1);
        QCOMPARE(box.editor()->property("cursorPosition").toInt(), 0);
        QTest::keyClick(box.window.get(), Qt::Key_PageUp);
        QCOMPARE(handed.size(), 2);
        QCOMPARE(handed.last().at(0).toInt(), int(Qt::Key_PageUp));
    }

    void height_data()
    {
        QTest::addColumn<qreal>("used");
        QTest::addColumn<qreal>("line");
        QTest::addColumn<qreal>("height");

        QTest::newRow("empty text: one line") << 0.0 << 17.0 << 17.0;
        QTest::newRow("a line's fraction rounds up to a whole line height") << 16.2 << 16.2 << 17.0;
        QTest::newRow("two lines") << 34.0 << 17.0 << 34.0;
        QTest::newRow("a used height is rounded up") << 33.1 << 17.0 << 34.0;
        QTest::newRow("four lines: the most") << 68.0 << 17.0 << 68.0;
        QTest::newRow("a fifth line scrolls") << 85.0 << 17.0 << 68.0;
        QTest::newRow("far more") << 1700.0 << 17.0 << 68.0;
    }
    void height()
    {
        QFETCH(qreal, used);
        QFETCH(qreal, line);
        QFETCH(qreal, height);
        QCOMPARE(ComposerTextRules::measuredHeight(used, line, ComposerTextRules::maxLines()), height);
    }

    void smallChangesKeepTheHeight_data()
    {
        QTest::addColumn<qreal>("current");
        QTest::addColumn<qreal>("measured");
        QTest::addColumn<qreal>("next");

        QTest::newRow("half a point more: kept") << 34.0 << 34.5 << 34.0;
        QTest::newRow("half a point less: kept") << 34.0 << 33.5 << 34.0;
        QTest::newRow("more than half a point: taken") << 34.0 << 34.6 << 34.6;
        QTest::newRow("shrinking a line: taken") << 34.0 << 17.0 << 17.0;
    }
    void smallChangesKeepTheHeight()
    {
        QFETCH(qreal, current);
        QFETCH(qreal, measured);
        QFETCH(qreal, next);
        QCOMPARE(ComposerTextRules::nextHeight(current, measured), next);
    }

    void stillLikeness_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");

        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("a word") << u"word"_s << 1;
        QTest::newRow("a word and a line feed") << u"word\n"_s << 2;
        QTest::newRow("three lines") << u"a\nb\nc"_s << 3;
        QTest::newRow("six lines: at most four") << u"1\n2\n3\n4\n5\n6"_s << 4;
        QTest::newRow("empty lines count") << u"\n\n"_s << 3;
    }
    void stillLikeness()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QCOMPARE(ComposerTextRules::stillLines(text), lines);
    }

    void paddingBesideButtons_data()
    {
        QTest::addColumn<qreal>("row");
        QTest::addColumn<qreal>("line");
        QTest::addColumn<qreal>("padding");

        QTest::newRow("a taller row centres one line") << 30.0 << 17.0 << 6.5;
        QTest::newRow("a lower row gives no negative padding") << 12.0 << 17.0 << 0.0;
        QTest::newRow("the line height is rounded up first") << 30.0 << 16.3 << 6.5;
    }
    void paddingBesideButtons()
    {
        QFETCH(qreal, row);
        QFETCH(qreal, line);
        QFETCH(qreal, padding);
        QCOMPARE(ComposerTextRules::verticalPadding(row, line), padding);
    }

    // The box itself: keys reach the rule, and only Return with sending possible reports a send.
    void keysInTheBox_data()
    {
        QTest::addColumn<bool>("canSend");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("text");

        QTest::newRow("Return sends once and adds nothing") << true << int(Qt::NoModifier) << 1 << u"hi"_s;
        QTest::newRow("Return that may not send does nothing") << false << int(Qt::NoModifier) << 0 << u"hi"_s;
        QTest::newRow("Shift+Return adds a line") << true << int(Qt::ShiftModifier) << 0 << u"hi\n"_s;
        QTest::newRow("Alt+Return adds a line") << false << int(Qt::AltModifier) << 0 << u"hi\n"_s;
    }
    void keysInTheBox()
    {
        QFETCH(bool, canSend);
        QFETCH(int, modifiers);
        QFETCH(int, sends);
        QFETCH(QString, text);

        Box box(canSend);
        QVERIFY(box.root);
        type(box.window.get(), "hi");
        QCOMPARE(box.editorText(), u"hi"_s);
        QSignalSpy submitted(box.root, SIGNAL(submitted()));
        QTest::keyClick(box.window.get(), Qt::Key_Return, Qt::KeyboardModifiers::fromInt(modifiers));
        QCOMPARE(submitted.size(), sends);
        QCOMPARE(box.editorText(), text);
    }

    // An input method's open composition takes Return as its own: no send, whatever the box may do.
    void aCompositionIsNeverSent()
    {
        Box box(true);
        QVERIFY(box.root);
        QInputMethodEvent compose(u"ka"_s, {});
        QCoreApplication::sendEvent(box.editor(), &compose);
        QCOMPARE(box.editor()->property("preeditText").toString(), u"ka"_s);
        QSignalSpy submitted(box.root, SIGNAL(submitted()));
        QTest::keyClick(box.window.get(), Qt::Key_Return);
        QCOMPARE(submitted.size(), 0);
    }

    // Grows line by line to four lines, then stays; emptied from outside, it is one line again.
    void growsToFourLinesThenScrolls()
    {
        Box box(true);
        QVERIFY(box.root);
        const qreal line = box.root->property("lineHeight").toReal();
        QVERIFY(line > 0);
        const auto boxHeight = [&] { return box.root->property("boxHeight").toReal(); };
        QCOMPARE(boxHeight(), line);

        QStringList lines{u"one"_s};
        for (int count = 2; count <= 6; ++count) {
            lines.append(u"line"_s);
            box.root->setProperty("text", lines.join(u'\n'));
            QCOMPARE(box.editorText(), lines.join(u'\n'));
            QCOMPARE(boxHeight(), line * std::min(count, 4));
        }
        box.root->setProperty("text", QString());
        QCOMPARE(box.editorText(), QString());
        QCOMPARE(boxHeight(), line);
    }

    // Typing reports each edit; the same text set from outside leaves the caret where the user put it.
    void theSameTextKeepsTheSelection()
    {
        Box box(true);
        QVERIFY(box.root);
        QSignalSpy edited(box.root, SIGNAL(edited(QString)));
        type(box.window.get(), "abc");
        QCOMPARE(edited.size(), 3);
        QCOMPARE(edited.last().at(0).toString(), u"abc"_s);
        QTest::keyClick(box.window.get(), Qt::Key_Left);
        QCOMPARE(box.editor()->property("cursorPosition").toInt(), 2);
        box.root->setProperty("text", u"abc"_s);
        QCOMPARE(box.editor()->property("cursorPosition").toInt(), 2);
    }

    // A box waiting with the keyboard shows a steady caret and runs no timer, so the window is not drawn
    // again while nothing changes: not when focused, after typing, after a click, or once focus comes back.
    void aWaitingBoxRunsNoTimer_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("focused") << u"focus"_s;
        QTest::newRow("after typing") << u"type"_s;
        QTest::newRow("after a click") << u"click"_s;
        QTest::newRow("focus gone and back") << u"refocus"_s;
    }
    void aWaitingBoxRunsNoTimer()
    {
        QFETCH(QString, step);
        Box box(true);
        QVERIFY(box.root);
        if (step == u"type"_s) {
            type(box.window.get(), "abc");
        } else if (step == u"click"_s) {
            const QPointF inside = box.editor()->mapToScene(QPointF(4, 4));
            QTest::mouseClick(box.window.get(), Qt::LeftButton, {}, inside.toPoint());
        } else if (step == u"refocus"_s) {
            box.editor()->setFocus(false);
            QCoreApplication::processEvents();
            box.editor()->forceActiveFocus();
        }
        QCoreApplication::processEvents();
        QVERIFY(box.editor()->hasActiveFocus());

        QList<QObject *> objects{box.root};
        for (qsizetype i = 0; i < objects.size(); ++i) {
            for (QObject *child : objects.at(i)->children())
                if (!objects.contains(child))
                    objects.append(child);
            if (auto *item = qobject_cast<QQuickItem *>(objects.at(i)))
                for (QQuickItem *child : item->childItems())
                    if (!objects.contains(child))
                        objects.append(child);
        }
        QStringList ticking;
        for (QObject *object : std::as_const(objects))
            if (!QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty())
                ticking.append(QString::fromLatin1(object->metaObject()->className()));
        QCOMPARE(ticking, QStringList());
        QQuickItem *caret = box.editor()->findChild<QQuickItem *>(u"composerCaret"_s);
        QVERIFY(caret);
        QVERIFY(caret->isVisible());
    }

private:
    struct Box
    {
        explicit Box(bool canSend)
        {
            theme = std::make_unique<Theme>(nullptr);
            Theme::provideInstance(theme.get());
            engine = std::make_unique<QQmlEngine>();
            engine->addImportPath(u"qrc:/"_s);
            QQmlComponent component(engine.get(), QUrl(u"qrc:/Kovs/Conversation/ComposerTextBox.qml"_s));
            created.reset(
                component.createWithInitialProperties({{u"canSend"_s, canSend}, {u"placeholder"_s, u"Message Ada"_s}}));
            if (!created) {
                qWarning() << component.errorString();
                return;
            }
            window = std::make_unique<QQuickWindow>();
            root = qobject_cast<QQuickItem *>(created.get());
            root->setParentItem(window->contentItem());
            root->setSize(QSizeF(400, 200));
            window->resize(400, 200);
            window->show();
            window->requestActivate();
            editor()->forceActiveFocus();
            window->grabWindow();
            QCoreApplication::processEvents();
        }
        ~Box()
        {
            created.reset();
            window.reset();
            engine.reset();
            Theme::provideInstance(nullptr);
        }

        QQuickItem *editor() const { return root->property("editor").value<QQuickItem *>(); }
        QString editorText() const { return editor()->property("text").toString(); }

        std::unique_ptr<Theme> theme;
        std::unique_ptr<QQmlEngine> engine;
        std::unique_ptr<QQuickWindow> window;
        std::unique_ptr<QObject> created;
        QQuickItem *root = nullptr;
    };
};

} // namespace tst_composertextbox

KOVS_TEST_MAIN(tst_composertextbox::TestComposerTextBox);

#include "tst_composertextbox.moc"
