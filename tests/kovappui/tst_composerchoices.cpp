// A choice in the composer's add menu leaves the keys in the text box, so that what the user types next is
// not lost: a file picked or the file dialog cancelled (Qt Quick's own dialog, opened through the keyboard), or
// a skill chosen. Apart from the keyboard walk because the dialog's leaks inside Qt need the slow unwinder for
// their suppressions, which would make the whole walk five times as costly under the sanitizers.

#include "app/appmodel.h"
#include "conversation/conversationmodel.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "quicktest.h"
#include "windowfixture.h"

#include "../kovkit/app/appfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QQuickItem>
#include <QTest>

namespace kov::tst_composerchoices {

using namespace Qt::StringLiterals;
using kov::test::isComposer;
using kov::test::named;
using kov::test::shownPopupObjects;

namespace {

// Lets what a key started finish: replies of the fakes, deferred deletes, later turns. No real time.
void settle()
{
    for (int i = 0; i < 4; ++i)
        kov::test::drainEventLoop();
}

// Where the keys are, for a failure's message.
QString where(const QQuickItem *item)
{
    return item ? u"%1 %2"_s.arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
                : u"(nothing)"_s;
}

} // namespace

class TestComposerChoices : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void theComposerKeepsTheKeysAfterAChoice_data();
    void theComposerKeepsTheKeysAfterAChoice();

private:
    using Window = kov::test::TwoKovsWindow;
};

void TestComposerChoices::theComposerKeepsTheKeysAfterAChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("a file picked") << u"accepted"_s;
    QTest::newRow("the file dialog cancelled") << u"rejected"_s;
    QTest::newRow("a skill chosen") << u"noSkillEntry"_s;
}

void TestComposerChoices::theComposerKeepsTheKeysAfterAChoice()
{
    QFETCH(QString, choice);
    Window w;
    w.openScout();
    if (QTest::currentTestFailed())
        return;
    QQuickItem *plus = named(w.content(), u"addButton"_s);
    QVERIFY(plus);
    plus->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w.quick(), Qt::Key_Space);
    auto *addMenu = plus->window()->contentItem()->findChild<QObject *>(u"addMenu"_s);
    if (!addMenu) {
        for (QObject *menu : shownPopupObjects(w.quick()))
            addMenu = menu->objectName() == u"addMenu"_s ? menu : addMenu;
    }
    QVERIFY(addMenu);
    QTRY_VERIFY(addMenu->property("opened").toBool());
    if (choice == u"noSkillEntry"_s) {
        QObject *entry = named(w.content(), choice);
        for (QQuickItem *item = plus; item && !entry; item = item->parentItem())
            entry = item->findChild<QObject *>(choice);
        QVERIFY(entry);
        QMetaObject::invokeMethod(entry, "triggered");
    } else {
        // The attach entry: its dialog opens, and the user picks a file or cancels.
        QTest::keyClick(w.quick(), Qt::Key_Return);
        QObject *dialog = nullptr;
        for (QQuickItem *item = plus; item && !dialog; item = item->parentItem())
            dialog = item->findChild<QObject *>(u"attachDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(!addMenu->property("visible").toBool());
        QMetaObject::invokeMethod(dialog, "close");
        QMetaObject::invokeMethod(dialog, qPrintable(choice));
    }
    settle();
    QTRY_VERIFY2(isComposer(w.focused()), qPrintable(where(w.focused())));
    QTest::keyClick(w.quick(), Qt::Key_H);
    QTest::keyClick(w.quick(), Qt::Key_I);
    QTRY_COMPARE(w.app.app->session()->kovs()->conversation(w.scout)->draft(), u"hi"_s);
}

} // namespace kov::tst_composerchoices

KOVS_TEST_MAIN(kov::tst_composerchoices::TestComposerChoices);

#include "tst_composerchoices.moc"
