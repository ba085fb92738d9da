#include "asynctest.h"
#include "fakegroupsapi.h"
#include "groups/groupeditormodel.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_groupeditormodel {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Kov kov(const QString &id, const QString &name, bool archived = false)
{
    Kov k;
    k.id = id;
    k.name = name;
    k.configVersion = 1;
    k.createdAt = start;
    k.updatedAt = start;
    if (archived)
        k.archivedAt = start;
    return k;
}

KovGroup groupOf(const QStringList &members, const QString &lead, const QString &name = u"Writers"_s)
{
    KovGroup g;
    g.id = u"grp_1"_s;
    g.workspaceId = u"wsp_1"_s;
    g.name = name;
    g.leadKovId = lead;
    g.memberKovIds = members;
    g.conversationId = u"gcv_1"_s;
    g.createdAt = start;
    g.updatedAt = start;
    return g;
}

APIError serverError(APIErrorCode code, int status = 400)
{
    return APIError::server(code, u"Refused."_s, std::nullopt, std::nullopt, status, std::nullopt);
}

QStringList strings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &item : value.toArray())
        out.append(item.toString());
    return out;
}

// An editor over a fake service and a Kov list that a test may change.
struct Fixture
{
    explicit Fixture(GroupEditorModel::Mode mode = GroupEditorModel::Mode::create())
    {
        AccountContext context = AccountContext::watchedBy(session);
        context.queries.kovs = [this] { return kovs; };
        editor = std::make_unique<GroupEditorModel>(std::move(context), GroupEditorModel::Services{api, u"op-1"_s},
                                                    std::move(mode));
        tester = std::make_unique<QAbstractItemModelTester>(editor->candidateRows(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    QStringList candidateIds() const
    {
        QStringList out;
        for (const Kov &k : editor->candidates())
            out.append(k.id);
        return out;
    }

    // Members k1..kN chosen in order.
    void choose(int count)
    {
        for (int i = 1; i <= count; ++i)
            editor->toggleMember(u"k%1"_s.arg(i));
    }

    QList<Kov> kovs{kov(u"k1"_s, u"Ada"_s), kov(u"k2"_s, u"bob"_s),      kov(u"k3"_s, u"Cy"_s),
                    kov(u"k4"_s, u"Dee"_s), kov(u"k5"_s, u"Eve"_s),      kov(u"k6"_s, u"Fay"_s),
                    kov(u"k7"_s, u"Gus"_s), kov(u"k8"_s, u"Old"_s, true)};
    std::shared_ptr<test::FakeGroupsAPI> api = std::make_shared<test::FakeGroupsAPI>();
    int sessionEnded = 0;
    std::shared_ptr<SessionWatch> session = std::make_shared<SessionWatch>([this] { ++sessionEnded; });
    std::unique_ptr<GroupEditorModel> editor;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

class TestGroupEditorModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void name_data();
    void name();
    void candidates();
    void members_data();
    void members();
    void memberLimit();
    void lead();
    void hasChanges_data();
    void hasChanges();
    void createSends();
    void updateSendsOnlyChanges_data();
    void updateSendsOnlyChanges();
    void failedSave_data();
    void failedSave();
    void cleanup() { test::drainEventLoop(); }
};

void TestGroupEditorModel::name_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("error"); // what the form shows under the field

    QTest::newRow("empty: no error shown yet") << QString() << QString() << 0 << QString();
    QTest::newRow("only spaces and line breaks") << u"  \n\t "_s << QString() << 0 << u"Enter a name."_s;
    QTest::newRow("trimmed at both ends") << u"  Writers\n"_s << u"Writers"_s << 7 << QString();
    QTest::newRow("80 characters") << QString(80, u'a') << QString(80, u'a') << 80 << QString();
    QTest::newRow("81 characters") << QString(81, u'a') << QString(81, u'a') << 81
                                   << u"The name can have at most 80 characters."_s;
    // A flag is two code points (four UTF-16 units) but one character.
    const QString flag = u"\U0001F1EB\U0001F1F7"_s;
    QTest::newRow("80 flags") << flag.repeated(80) << flag.repeated(80) << 80 << QString();
    QTest::newRow("81 flags") << flag.repeated(81) << flag.repeated(81) << 81
                              << u"The name can have at most 80 characters."_s;
}

void TestGroupEditorModel::name()
{
    QFETCH(QString, typed);
    QFETCH(QString, trimmed);
    QFETCH(int, length);
    QFETCH(QString, error);

    Fixture f;
    f.choose(2);
    f.editor->setName(typed);
    QCOMPARE(f.editor->trimmedName(), trimmed);
    QCOMPARE(f.editor->nameLength(), length);
    QCOMPARE(f.editor->nameErrorText(), error);
    QCOMPARE(f.editor->isValid(), !trimmed.isEmpty() && error.isEmpty());
    QCOMPARE(f.editor->canSave(), f.editor->isValid());
}

void TestGroupEditorModel::candidates()
{
    // Active Kovs and archived members, by name without regard to case; equal names keep the list's order.
    Fixture f(GroupEditorModel::Mode::edit(groupOf({u"k1"_s, u"k8"_s}, u"k1"_s)));
    f.kovs.append(kov(u"k9"_s, u"ada"_s));
    f.editor->refreshCandidates();
    QCOMPARE(f.candidateIds(),
             (QStringList{u"k1"_s, u"k9"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s, u"k6"_s, u"k7"_s, u"k8"_s}));
    QCOMPARE(f.editor->candidateRows()->rowCount(), 9);
    QCOMPARE(f.editor->candidateRows()->value(8, GroupCandidatesModel::IsArchivedRole).toBool(), true);
    QCOMPARE(f.editor->candidateRows()->value(8, GroupCandidatesModel::IsMemberRole).toBool(), true);

    // Once removed, the archived Kov is no longer offered and cannot come back.
    QVERIFY(f.editor->toggleMember(u"k8"_s));
    QVERIFY(!f.candidateIds().contains(u"k8"_s));
    QCOMPARE(f.editor->candidateRows()->rowCount(), 8);
    QVERIFY(!f.editor->toggleMember(u"k8"_s));
    QVERIFY(!f.editor->toggleMember(u"unknown"_s));
    QCOMPARE(f.editor->memberIds(), QStringList{u"k1"_s});
}

void TestGroupEditorModel::members_data()
{
    QTest::addColumn<QStringList>("toggles");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("membersError");

    QTest::newRow("none") << QStringList{} << QStringList{} << QString() << QString();
    QTest::newRow("the first chosen leads")
        << QStringList{u"k2"_s} << QStringList{u"k2"_s} << u"k2"_s << u"Choose at least 2 Kovs."_s;
    QTest::newRow("a second keeps the lead")
        << QStringList{u"k2"_s, u"k1"_s} << QStringList{u"k2"_s, u"k1"_s} << u"k2"_s << QString();
    QTest::newRow("removing the lead passes it on in choice order")
        << QStringList{u"k3"_s, u"k1"_s, u"k2"_s, u"k3"_s} << QStringList{u"k1"_s, u"k2"_s} << u"k1"_s << QString();
    QTest::newRow("removing the only member leaves no lead")
        << QStringList{u"k3"_s, u"k3"_s} << QStringList{} << QString() << QString();
}

void TestGroupEditorModel::members()
{
    QFETCH(QStringList, toggles);
    QFETCH(QStringList, members);
    QFETCH(QString, lead);
    QFETCH(QString, membersError);

    Fixture f;
    for (const QString &id : toggles)
        QVERIFY(f.editor->toggleMember(id));
    QCOMPARE(f.editor->memberIds(), members);
    QCOMPARE(f.editor->leadIdText(), lead);
    QCOMPARE(f.editor->membersErrorText(), membersError);
    QCOMPARE(f.editor->leadError().has_value(), lead.isEmpty());
    QCOMPARE(f.editor->memberCountText(), u"%1 of 6 Kovs chosen"_s.arg(members.size()));
    QCOMPARE(f.editor->isUntouched(), members.isEmpty());
}

void TestGroupEditorModel::memberLimit()
{
    Fixture f;
    f.api->fail(u"createGroup"_s, serverError(APIErrorCode::validationFailed));
    f.editor->setName(u"Six"_s);
    f.choose(6);
    runTask(f.editor->awaitSave());
    QVERIFY(!f.editor->errorMessage().isEmpty());
    QVERIFY(f.editor->atMemberLimit());
    QCOMPARE(f.editor->candidateRows()->value(6, GroupCandidatesModel::IsDimmedRole).toBool(), true);
    QCOMPARE(f.editor->candidateRows()->value(0, GroupCandidatesModel::IsDimmedRole).toBool(), false);

    // A seventh is refused without a message; the earlier failure's sentence goes all the same.
    QVERIFY(!f.editor->toggleMember(u"k7"_s));
    QCOMPARE(f.editor->memberIds().size(), 6);
    QCOMPARE(f.editor->leadIdText(), u"k1"_s);
    QCOMPARE(f.editor->errorMessage(), QString());
}

void TestGroupEditorModel::lead()
{
    Fixture f;
    f.choose(3);
    f.editor->setLead(u"k7"_s); // no member: nothing
    QCOMPARE(f.editor->leadIdText(), u"k1"_s);
    f.editor->setLead(u"k3"_s);
    QCOMPARE(f.editor->leadIdText(), u"k3"_s);
    QVERIFY(f.editor->isLead(u"k3"_s));
    QCOMPARE(f.editor->candidateRows()->value(2, GroupCandidatesModel::IsLeadRole).toBool(), true);
    QCOMPARE(f.editor->candidateRows()->value(0, GroupCandidatesModel::IsLeadRole).toBool(), false);
}

void TestGroupEditorModel::hasChanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("toggles");
    QTest::addColumn<QString>("lead"); // empty: left alone
    QTest::addColumn<bool>("changes");

    QTest::newRow("untouched") << u"Writers"_s << QStringList{} << QString() << false;
    QTest::newRow("same name with spaces") << u" Writers "_s << QStringList{} << QString() << false;
    QTest::newRow("renamed") << u"Editors"_s << QStringList{} << QString() << true;
    QTest::newRow("same members reordered") << u"Writers"_s << QStringList{u"k2"_s, u"k2"_s} << QString() << false;
    QTest::newRow("a member added") << u"Writers"_s << QStringList{u"k4"_s} << QString() << true;
    QTest::newRow("another lead") << u"Writers"_s << QStringList{} << u"k3"_s << true;
}

void TestGroupEditorModel::hasChanges()
{
    QFETCH(QString, name);
    QFETCH(QStringList, toggles);
    QFETCH(QString, lead);
    QFETCH(bool, changes);

    Fixture f(GroupEditorModel::Mode::edit(groupOf({u"k1"_s, u"k2"_s, u"k3"_s}, u"k1"_s)));
    f.editor->setName(name);
    for (const QString &id : toggles)
        f.editor->toggleMember(id);
    if (!lead.isEmpty())
        f.editor->setLead(lead);
    QCOMPARE(f.editor->hasChanges(), changes);
    QCOMPARE(f.editor->canSave(), changes);

    // A new group always has something to save.
    Fixture create;
    QVERIFY(create.editor->hasChanges());
}

void TestGroupEditorModel::createSends()
{
    Fixture f;
    f.editor->setName(u"  Writers "_s);
    f.choose(3);
    f.editor->setLead(u"k2"_s);
    QSignalSpy saving(f.editor.get(), &GroupEditorModel::isSavingChanged);

    // A failed create and its retry carry the same operation id.
    f.api->fail(u"createGroup"_s, serverError(APIErrorCode::internal, 500));
    QCOMPARE(runTask(f.editor->awaitSave()), std::nullopt);
    const KovGroup made = groupOf({u"k1"_s, u"k2"_s, u"k3"_s}, u"k2"_s);
    f.api->answer(u"createGroup"_s, made);
    QCOMPARE(runTask(f.editor->awaitSave()), std::optional(made));
    QCOMPARE(f.editor->savedGroup(), std::optional(made));
    QCOMPARE(saving.count(), 4);
    QVERIFY(!f.editor->isSaving());

    const auto calls = f.api->callsOf(u"createGroup"_s);
    QCOMPARE(calls.size(), 2);
    for (const auto &call : calls) {
        QCOMPARE(call.arguments.value(u"operationId"_s).toString(), u"op-1"_s);
        QCOMPARE(call.arguments.value(u"name"_s).toString(), u"Writers"_s);
        QCOMPARE(strings(call.arguments.value(u"memberKovIds"_s)), (QStringList{u"k1"_s, u"k2"_s, u"k3"_s}));
        QCOMPARE(call.arguments.value(u"leadKovId"_s).toString(), u"k2"_s);
    }

    // Nothing is sent while the form is not valid.
    Fixture invalid;
    invalid.choose(2);
    QCOMPARE(runTask(invalid.editor->awaitSave()), std::nullopt);
    QCOMPARE(invalid.api->callCount(u"createGroup"_s), 0);
}

void TestGroupEditorModel::updateSendsOnlyChanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("toggles");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QJsonValue>("sentName");
    QTest::addColumn<QJsonValue>("sentMembers");
    QTest::addColumn<QJsonValue>("sentLead");

    QTest::newRow("rename only") << u"Editors "_s << QStringList{} << QString() << QJsonValue(u"Editors"_s)
                                 << QJsonValue() << QJsonValue();
    QTest::newRow("lead only") << u"Writers"_s << QStringList{} << u"k2"_s << QJsonValue() << QJsonValue()
                               << QJsonValue(u"k2"_s);
    QTest::newRow("a member added") << u"Writers"_s << QStringList{u"k3"_s} << QString() << QJsonValue()
                                    << QJsonValue(QJsonArray{u"k1"_s, u"k2"_s, u"k3"_s}) << QJsonValue();
}

void TestGroupEditorModel::updateSendsOnlyChanges()
{
    QFETCH(QString, name);
    QFETCH(QStringList, toggles);
    QFETCH(QString, lead);
    QFETCH(QJsonValue, sentName);
    QFETCH(QJsonValue, sentMembers);
    QFETCH(QJsonValue, sentLead);

    const KovGroup group = groupOf({u"k1"_s, u"k2"_s}, u"k1"_s);
    Fixture f(GroupEditorModel::Mode::edit(group));
    f.editor->setName(name);
    for (const QString &id : toggles)
        f.editor->toggleMember(id);
    if (!lead.isEmpty())
        f.editor->setLead(lead);
    KovGroup updated = group;
    updated.name = u"Editors"_s;
    f.api->answer(u"updateGroup"_s, updated);
    QCOMPARE(runTask(f.editor->awaitSave()), std::optional(updated));
    QCOMPARE(f.editor->savedGroup(), std::nullopt);

    const auto call = f.api->callsOf(u"updateGroup"_s).value(0);
    QCOMPARE(call.arguments.value(u"id"_s).toString(), u"grp_1"_s);
    QCOMPARE(call.arguments.value(u"name"_s), sentName);
    QCOMPARE(call.arguments.value(u"memberKovIds"_s), sentMembers);
    QCOMPARE(call.arguments.value(u"leadKovId"_s), sentLead);
}

void TestGroupEditorModel::failedSave_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message"); // empty: the error's own sentence
    QTest::addColumn<int>("sessionEnded");

    QTest::newRow("not accepted")
        << int(APIErrorCode::validationFailed)
        << u"The server did not accept this group. Check the name, the members and the lead."_s << 0;
    QTest::newRow("changed elsewhere") << int(APIErrorCode::conflict)
                                       << u"This group changed. Close the panel and open it again."_s << 0;
    QTest::newRow("too many groups") << int(APIErrorCode::limitReached)
                                     << u"You can have at most 20 groups. Archive or delete one first."_s << 0;
    QTest::newRow("signed out elsewhere") << int(APIErrorCode::unauthorized) << QString() << 1;
    QTest::newRow("anything else") << int(APIErrorCode::internal) << QString() << 0;
}

void TestGroupEditorModel::failedSave()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(int, sessionEnded);

    Fixture f;
    f.editor->setName(u"Writers"_s);
    f.choose(2);
    const APIError error = serverError(APIErrorCode(code), code == int(APIErrorCode::unauthorized) ? 401 : 400);
    f.api->fail(u"createGroup"_s, error);
    QCOMPARE(runTask(f.editor->awaitSave()), std::nullopt);
    test::drainEventLoop(); // the session hears of an expiry on a later turn
    QCOMPARE(f.editor->errorMessage(), message.isEmpty() ? error.userMessage() : message);
    QCOMPARE(f.sessionEnded, sessionEnded);
    // Everything typed stays for another try.
    QCOMPARE(f.editor->name(), u"Writers"_s);
    QCOMPARE(f.editor->memberIds(), (QStringList{u"k1"_s, u"k2"_s}));
    QVERIFY(!f.editor->isSaving());
    QVERIFY(f.editor->canSave());
    QCOMPARE(f.editor->savedGroup(), std::nullopt);
}

} // namespace tst_groupeditormodel

KOVS_TEST_GUILESS_MAIN(tst_groupeditormodel::TestGroupEditorModel);
#include "tst_groupeditormodel.moc"
