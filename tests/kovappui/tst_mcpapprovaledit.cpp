// An MCP call whose inputs are all text, edited on its approval card as a user does: Edit opens one field
// per argument with the keyboard in the first, typing changes only that argument, and Save sends the new
// values as a new version.

#include "connections/approvalcardpresentation.h"
#include "connections/approvalsmodel.h"
#include "quicktest.h"

#include "asynctest.h"
#include "fakeapprovalsapi.h"
#include "fakeclock.h"
#include "testmain.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tst_mcpapprovaledit {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::click;
using kov::test::named;
using kov::test::visibleNamed;

namespace {

const QDateTime start(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

Approval call()
{
    Approval a;
    a.id = u"apr_1"_s;
    a.actionId = u"act_1"_s;
    a.kovId = u"kov_1"_s;
    a.conversationId = u"cnv_1"_s;
    a.connectionId = u"mcp_1"_s;
    a.tool = u"notes__create_page"_s;
    a.target = u"Team notes"_s;
    a.inputs = {{u"body"_s, JSONValue::string(u"Draft"_s)}, {u"title"_s, JSONValue::string(u"Plan"_s)}};
    a.version = 1;
    a.status = ApprovalStatus::pending;
    a.expiresAt = start.addSecs(600);
    return a;
}

} // namespace

class TestMcpApprovalEdit : public QObject
{
    Q_OBJECT

public:
    static void initMain() { kov::test::prepareWindowTests(); }

private Q_SLOTS:
    void initTestCase() { kov::test::startWindowTests(); }
    void cleanupTestCase() { kov::test::QmlProblems::uninstall(); }
    void init() { kov::test::QmlProblems::list().clear(); }
    void cleanup() { kov::test::drainEventLoop(); }

    void editAndSave()
    {
        kov::test::FakeClock clock{start};
        auto api = std::make_shared<kov::test::FakeApprovalsAPI>();
        AccountContext context;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        ApprovalsModel approvals(std::move(context), ApprovalsModel::Services{api, false});
        approvals.apply(call(), false);

        kov::test::ApprovalCardOnScreen shown(&approvals, u"apr_1"_s, 520);
        QVERIFY2(shown.card, qPrintable(shown.error));
        QQuickWindow &window = shown.window;
        QQuickItem *card = shown.card;

        click(&window, named(card, u"approvalEditButton"_s));
        QTRY_VERIFY(named(card, u"approvalMcpEditForm"_s)->isVisible());
        const QList<QQuickItem *> editors = visibleNamed(card, u"approvalArgumentEditor"_s);
        QCOMPARE(editors.size(), 2); // body, then title: keys ascending
        // The read-only rows give way to the fields.
        QCOMPARE(named(card, u"approvalArguments"_s)->property("count").toInt(), 0);
        QTRY_COMPARE(window.activeFocusItem(), editors.first()->property("textArea").value<QQuickItem *>());
        QTest::keyClick(&window, Qt::Key_End);
        for (const char c : QByteArray(" two"))
            QTest::keyClick(&window, c);

        Approval next = call();
        next.version = 2;
        next.inputs.insert(u"body"_s, JSONValue::string(u"Draft two"_s));
        api->answer(u"updateDraft"_s, next);
        click(&window, named(card, u"approvalSaveButton"_s));
        QTRY_COMPARE(api->callCount(u"updateDraft"_s), 1);
        const QJsonObject inputs = api->callsOf(u"updateDraft"_s).first().arguments.value(u"inputs"_s).toObject();
        QCOMPARE(inputs.value(u"body"_s).toString(), u"Draft two"_s);
        QCOMPARE(inputs.value(u"title"_s).toString(), u"Plan"_s);
        QTRY_VERIFY(!named(card, u"approvalMcpEditForm"_s)->isVisible());
        QVERIFY2(kov::test::QmlProblems::list().isEmpty(), qPrintable(kov::test::QmlProblems::list().join(u'\n')));
    }
};

} // namespace tst_mcpapprovaledit

KOVS_TEST_MAIN(tst_mcpapprovaledit::TestMcpApprovalEdit);
#include "tst_mcpapprovaledit.moc"
