#include "approvalcardfixture.h"
#include "asynctest.h"
#include "quicktest.h"
#include "scenerenderer.h"
#include "testmain.h"
#include "theme/theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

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
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private slots:
    void init() { QmlProblems::install(); }
    void cleanup()
    {
        drainEventLoop();
        QmlProblems::uninstall();
    }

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
        Theme theme(nullptr);
        Theme::provideInstance(&theme);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine, QUrl(u"qrc:/Kovs/Connections/ApprovalCard.qml"_s));
        std::unique_ptr<QObject> created(component.createWithInitialProperties(
            {{u"approvals"_s, QVariant::fromValue(c.approvals.get())}, {u"approvalId"_s, held.id}}));
        QVERIFY2(created, qPrintable(component.errorString()));
        QQuickWindow window;
        auto *card = qobject_cast<QQuickItem *>(created.get());
        card->setParentItem(window.contentItem());
        // The conversation's least width, less its margins.
        const qreal width = Theme::conversationMinWidth() - 2 * Theme::spacingLarge();
        card->setWidth(width);
        window.resize(int(width) + 100, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (opensLinkForm) {
            QQuickItem *created = named(card, u"approvalCreatedButton"_s);
            QTRY_VERIFY(created && created->isVisible());
            QMetaObject::invokeMethod(created, "clicked");
            QTRY_VERIFY(named(card, u"approvalLinkField"_s)->isVisible());
        }
        window.grabWindow();
        const QStringList past = drawnPastRightEdge(card);
        QVERIFY2(past.isEmpty(), qPrintable(past.join(u'\n')));
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join(u'\n')));

        created.reset();
        Theme::provideInstance(nullptr);
    }
};

} // namespace tst_cardwidths

KOVS_TEST_MAIN(tst_cardwidths::TestCardWidths);
#include "tst_cardwidths.moc"
