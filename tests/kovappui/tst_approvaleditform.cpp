#include "connections/approvaleditformpresentation.h"

#include "approvalcardfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace tst_approvaleditform {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;
using namespace kov::test::approvalcard;

// An approval card's edit form: what it opens with, when it can save, and when it closes.
class TestApprovalEditForm : public QObject
{
    Q_OBJECT

private slots:
    void saveFollowsTheLimits_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("canSave");

        QTest::newRow("as drafted") << u"Crash"_s << u"Steps"_s << true;
        QTest::newRow("blank title") << u"  \n"_s << u"Steps"_s << false;
        QTest::newRow("256 characters") << QString(256, u't') << QString() << true;
        QTest::newRow("257 characters") << QString(257, u't') << QString() << false;
        QTest::newRow("body of 65536") << u"T"_s << QString(65536, u'b') << true;
        QTest::newRow("body of 65537") << u"T"_s << QString(65537, u'b') << false;
    }

    void saveFollowsTheLimits()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, canSave);

        Card c(issue());
        c.form().edit();
        QVERIFY(c.form().showsEditForm());
        QVERIFY(c.form().showsIssueForm());
        QVERIFY(!c.form().showsMcpForm());
        QCOMPARE(c.form().editTitle(), u"Crash"_s);
        QCOMPARE(c.form().editBody(), u"Steps"_s);
        c.form().setEditTitle(title);
        c.form().setEditBody(body);
        QCOMPARE(c.form().canSave(), canSave);
    }

    // The form closes by itself when what it edits is gone: a new version, or a phase that is no longer
    // pending; Cancel also clears the card's notice and error.
    void theFormCloses()
    {
        Card version(issue());
        version.form().edit();
        version.approvals->apply(issue(2), true);
        QVERIFY(!version.form().isEditing());
        QCOMPARE(version.outcome().notice(), u"This draft was edited (version 1 to 2). Review the new values."_s);

        Card decided(issue());
        decided.form().edit();
        decided.approvals->apply(issue(1, ApprovalStatus::approved), true);
        QVERIFY(!decided.form().isEditing());
        QVERIFY(!decided.form().showsEditForm());

        Card cancelled(issue());
        cancelled.api->answer(u"approval"_s, issue(1, ApprovalStatus::pending));
        cancelled.form().edit();
        cancelled.form().setEditTitle(u" "_s);
        QVERIFY(!runTask(cancelled.approvals->awaitSaveEdit(u"apr_1"_s, u" "_s, u"x"_s)));
        QCOMPARE(cancelled.outcome().error(), u"Enter a title."_s);
        cancelled.form().cancelEdit();
        QVERIFY(!cancelled.form().isEditing());
        QCOMPARE(cancelled.outcome().error(), QString());
        QCOMPARE(cancelled.outcome().notice(), QString());
    }

    // An MCP call is edited only when every input is text: the form starts from the call's own values and
    // its save sends the typed ones as a new version.
    void mcpEdit_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<bool>("editable");
        Approval text = mcpCall();
        text.inputs = {{u"title"_s, JSONValue::string(u"Crash"_s)}, {u"team"_s, JSONValue::string(u"web"_s)}};
        QTest::newRow("text only") << text << true;
        QTest::newRow("a list among the inputs") << mcpCall() << false;
        Approval none = mcpCall();
        none.inputs = {};
        QTest::newRow("no inputs") << none << false;
    }

    void mcpEdit()
    {
        QFETCH(Approval, held);
        QFETCH(bool, editable);

        Card c(held);
        QCOMPARE(c.form().editable(), editable);
        c.form().edit();
        QCOMPARE(c.form().showsEditForm(), editable);
        QCOMPARE(c.form().showsMcpForm(), editable);
        QVERIFY(!c.form().showsIssueForm());
        if (!editable) {
            QVERIFY(!c.form().isEditing()); // no form opens for inputs that are not all text
            return;
        }
        const QVariantList fields = argumentRows(c.form().mcpEditFields());
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0).toMap().value(u"key"_s).toString(), u"team"_s); // keys ascending
        QCOMPARE(fields.at(0).toMap().value(u"text"_s).toString(), u"web"_s);
        // A typed argument changes its own row only: the field being typed in keeps its focus.
        QSignalSpy typed(c.form().mcpEditFields(), &QAbstractItemModel::dataChanged);
        QSignalSpy removed(c.form().mcpEditFields(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(c.form().mcpEditFields(), &QAbstractItemModel::modelReset);
        c.form().setMcpField(u"title"_s, u"Crash on start"_s);
        QCOMPARE(argumentRows(c.form().mcpEditFields()).at(1).toMap().value(u"text"_s).toString(), u"Crash on start"_s);
        QCOMPARE(typed.size(), 1);
        QCOMPARE(typed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(typed.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(removed.size() + reset.size(), 0);
        QVERIFY(c.form().canSave());
        Approval next = held;
        next.version = 2;
        next.inputs.insert(u"title"_s, JSONValue::string(u"Crash on start"_s));
        c.api->answer(u"updateDraft"_s, next);
        c.form().save();
        drainEventLoop();
        QCOMPARE(c.api->callCount(u"updateDraft"_s), 1);
        const QJsonObject inputs = c.api->callsOf(u"updateDraft"_s).first().arguments.value(u"inputs"_s).toObject();
        QCOMPARE(inputs.value(u"title"_s).toString(), u"Crash on start"_s);
        QCOMPARE(inputs.value(u"team"_s).toString(), u"web"_s);
        QVERIFY(!c.form().isEditing());
    }

    // Editing that outlives the pending phase shows the approval's own values, not the unsaved edits.
    void mcpEditOutlivedByADecision()
    {
        Approval held = mcpCall();
        held.inputs = {{u"title"_s, JSONValue::string(u"Crash"_s)}};
        Card c(held);
        c.form().edit();
        c.form().setMcpField(u"title"_s, u"Typed"_s);
        Approval decided = held;
        decided.status = ApprovalStatus::approved;
        c.approvals->apply(decided, true);
        QVERIFY(!c.form().showsEditForm());
        QCOMPARE(argumentRows(c.request().mcpArguments()).first().toMap().value(u"text"_s).toString(), u"Crash"_s);
    }

    // A save the service refuses keeps the form open; one the card does not outlive still reaches the store.
    void aSaveEndsWithTheStore_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("cardGoes");
        QTest::newRow("taken") << false << false;
        QTest::newRow("refused") << true << false;
        QTest::newRow("the card goes first") << false << true;
    }

    void aSaveEndsWithTheStore()
    {
        QFETCH(bool, refused);
        QFETCH(bool, cardGoes);

        Card c(issue());
        c.form().edit();
        c.form().setEditTitle(u"Crash on launch"_s);
        c.api->hold(u"updateDraft"_s);
        if (refused)
            c.api->fail(u"updateDraft"_s, APIError::server(APIErrorCode::validationFailed, u"no"_s, {}, {}, 422, {}));
        else
            c.api->answer(u"updateDraft"_s, issue(2));
        c.form().save();
        if (cardGoes)
            c.owned.reset();
        c.api->release(u"updateDraft"_s);
        QTRY_VERIFY(!c.approvals->isBusy(u"apr_1"_s));
        drainEventLoop();
        QCOMPARE(c.api->callCount(u"updateDraft"_s), 1);
        QCOMPARE(c.approvals->approval(u"apr_1"_s)->version, refused ? 1 : 2);
        if (!cardGoes)
            QCOMPARE(c.form().isEditing(), refused);
    }
};

} // namespace tst_approvaleditform

KOVS_TEST_GUILESS_MAIN(tst_approvaleditform::TestApprovalEditForm);
#include "tst_approvaleditform.moc"
