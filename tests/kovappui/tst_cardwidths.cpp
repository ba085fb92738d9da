#include "approvalcardfixture.h"
#include "asynctest.h"
#include "conversation/conversationscreen.h"
#include "quicktest.h"
#include "testmain.h"
#include "theme/theme.h"

#include <QQuickItem>
#include <QTest>

namespace tst_cardwidths {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;
using namespace kov::test::approvalcard;

// The cards of a conversation at its least width (a side panel open beside it in a narrow window): everything
// they draw stays within the card, wrapping rather than running past its edge.
class TestCardWidths : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareWindowTests(); }

private slots:
    void initTestCase() { startWindowTests(); }
    void cleanupTestCase() { QmlProblems::uninstall(); }
    void init() { QmlProblems::list().clear(); }
    void cleanup() { drainEventLoop(); }

    void anApprovalCardKeepsWithinItsWidth_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<std::optional<Action>>("heldAction");
        QTest::addColumn<bool>("opensLinkForm");

        const auto none = std::optional<Action>();
        const Approval approved = issue(1, ApprovalStatus::approved);
        const auto uncertain = std::optional(action(ActionStatus::uncertain));
        QTest::newRow("an issue to decide") << issue() << none << false;
        QTest::newRow("an issue to review") << approved << uncertain << false;
        QTest::newRow("an issue's link asked for") << approved << uncertain << true;
        QTest::newRow("an MCP call to decide") << mcpCall() << none << false;
        QTest::newRow("an MCP call to review") << mcpCall(ApprovalStatus::approved) << uncertain << false;
    }

    void anApprovalCardKeepsWithinItsWidth()
    {
        QFETCH(Approval, held);
        QFETCH(std::optional<Action>, heldAction);
        QFETCH(bool, opensLinkForm);

        Card c(held, heldAction);
        // The conversation's least width, less its margins.
        ApprovalCardOnScreen shown(c.approvals.get(), held.id,
                                   Theme::conversationMinWidth() - 2 * Theme::spacingLarge());
        QVERIFY2(shown.card, qPrintable(shown.error));
        QQuickItem *card = shown.card;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        if (opensLinkForm) {
            QQuickItem *created = named(card, u"approvalCreatedButton"_s);
            QTRY_VERIFY(created && created->isVisible());
            QMetaObject::invokeMethod(created, "clicked");
            QTRY_VERIFY(named(card, u"approvalLinkField"_s)->isVisible());
        }
        shown.window.grabWindow();
        const QStringList past = drawnPastRightEdge(card);
        QVERIFY2(past.isEmpty(), qPrintable(past.join(u'\n')));
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join(u'\n')));
    }

    // The heading's state goes under the heading when the heading would not fit on one line beside it: beside
    // it, "Waiting for your approval" took half the row and squeezed the heading into five lines, and a short
    // state of a finished card ("Rejected") left the heading three lines and split its repository's name. Where
    // there is room the two stay side by side.
    void anApprovalCardsStateGoesUnderItsHeadingWhenNarrow_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<ApprovalStatus>("status");
        QTest::addColumn<bool>("under");
        const qreal least = Theme::conversationMinWidth() - 2 * Theme::spacingLarge();
        // The conversation of a 640 pixel window, beside the sidebar.
        const qreal narrowWindow = 640 - Theme::sidebarWidth() - 2 * Theme::spacingLarge();
        const qreal column = ConversationScreen::columnWidth();
        QTest::newRow("waiting, the conversation's least width") << least << ApprovalStatus::pending << true;
        QTest::newRow("waiting, the conversation's column") << column << ApprovalStatus::pending << false;
        QTest::newRow("rejected, the conversation's least width") << least << ApprovalStatus::rejected << true;
        QTest::newRow("rejected, a 640 pixel window") << narrowWindow << ApprovalStatus::rejected << true;
        QTest::newRow("rejected, the conversation's column") << column << ApprovalStatus::rejected << false;
        QTest::newRow("expired, a 640 pixel window") << narrowWindow << ApprovalStatus::expired << true;
    }

    void anApprovalCardsStateGoesUnderItsHeadingWhenNarrow()
    {
        QFETCH(qreal, width);
        QFETCH(ApprovalStatus, status);
        QFETCH(bool, under);

        Card c(issue(1, status));
        ApprovalCardOnScreen shown(c.approvals.get(), u"apr_1"_s, width);
        QVERIFY2(shown.card, qPrintable(shown.error));
        shown.card->setProperty("askerName", u"Research Assistant"_s);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        shown.window.grabWindow();
        QQuickItem *heading = named(shown.card, u"approvalHeader"_s);
        QQuickItem *state = named(shown.card, u"approvalPhase"_s);
        QVERIFY(heading && state && state->isVisible());
        const QRectF headingBox = heading->mapRectToScene(QRectF(0, 0, heading->width(), heading->height()));
        const QRectF stateBox = state->mapRectToScene(QRectF(0, 0, state->width(), state->height()));
        QVERIFY2(heading->property("lineCount").toInt() <= 2, qPrintable(heading->property("text").toString()));
        if (under) {
            QVERIFY(stateBox.top() >= headingBox.bottom() - 0.5);
            QCOMPARE(stateBox.left(), headingBox.left());
        } else {
            QVERIFY(stateBox.left() >= headingBox.right() - 0.5);
            QVERIFY(stateBox.top() < headingBox.bottom());
        }
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join(u'\n')));
    }
};

} // namespace tst_cardwidths

KOVS_TEST_MAIN(tst_cardwidths::TestCardWidths);
#include "tst_cardwidths.moc"
