#include "conversation/composerkeys.h"
#include "testmain.h"

#include <QTest>

namespace tst_composerkeys {

using namespace kov;

class TestComposerKeys : public QObject
{
    Q_OBJECT

private slots:
    void returnKey_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<bool>("canSend");
        QTest::addColumn<bool>("sendsWithKeyboard");
        QTest::addColumn<int>("action");
        const int send = int(ComposerKeyAction::send);
        const int ignore = int(ComposerKeyAction::ignoreShortcut);
        const int newline = int(ComposerKeyAction::newline);
        QTest::newRow("Return sends") << false << false << true << true << send;
        QTest::newRow("Return with nothing to send does nothing") << false << false << false << true << ignore;
        QTest::newRow("Shift+Return breaks the line, even when sendable") << true << false << true << true << newline;
        QTest::newRow("an input method composing never sends") << false << true << true << true << newline;
        QTest::newRow("keyboard sending off") << false << false << true << false << newline;
    }
    void returnKey()
    {
        QFETCH(bool, shift);
        QFETCH(bool, composing);
        QFETCH(bool, canSend);
        QFETCH(bool, sendsWithKeyboard);
        QFETCH(int, action);
        QCOMPARE(int(ComposerKeys::action(shift, composing, canSend, sendsWithKeyboard)), action);
    }
};

} // namespace tst_composerkeys

KOVS_TEST_GUILESS_MAIN(tst_composerkeys::TestComposerKeys);
#include "tst_composerkeys.moc"
