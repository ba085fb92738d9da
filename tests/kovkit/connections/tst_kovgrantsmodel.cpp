#include "asynctest.h"
#include "connections/kovgrantsmodel.h"
#include "fakeconnectionsapi.h"
#include "testmain.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace tst_kovgrantsmodel {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Connection connection(const QString &id, qint64 createdMinutes = 0,
                      ConnectionStatus status = ConnectionStatus::connected)
{
    Connection c;
    c.id = id;
    c.provider = u"github"_s;
    c.accountLabel = id;
    c.status = status;
    c.createdAt = start.addSecs(createdMinutes * 60);
    c.updatedAt = start;
    return c;
}

KovConnectionGrant grant(const QString &connectionId, QList<QString> repositories, QList<QString> operations)
{
    KovConnectionGrant g;
    g.kovId = u"kov-1"_s;
    g.connectionId = connectionId;
    g.repositories = std::move(repositories);
    g.operations = std::move(operations);
    g.updatedAt = start;
    return g;
}

Repository repository(const QString &fullName)
{
    return {fullName, false, u"https://github.com/"_s + fullName};
}

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &entry : value.toArray())
        list.append(entry.toString());
    return list;
}

struct Harness
{
    std::shared_ptr<kov::test::FakeConnectionsAPI> api = std::make_shared<kov::test::FakeConnectionsAPI>();
    std::unique_ptr<KovGrantsModel> model;

    Harness() { model = std::make_unique<KovGrantsModel>(AccountContext(), KovGrantsModel::Services{api}, u"kov-1"_s); }

    void load(QList<Connection> connections, QList<KovConnectionGrant> grants = {})
    {
        api->answer(u"connections"_s, connections);
        api->answer(u"kovGrants"_s, grants);
        kov::test::runTask(model->awaitLoad());
    }

    bool save(const QString &id)
    {
        bool ok = false;
        kov::test::runTask([](KovGrantsModel *model, QString id, bool *ok) -> QCoro::Task<> {
            *ok = co_await model->awaitSave(id);
        }(model.get(), id, &ok));
        return ok;
    }
};

using Edit = std::function<void(KovGrantsModel &)>;

} // namespace

class TestKovGrantsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadSortsAndBuildsDrafts()
    {
        Harness h;
        h.load({connection(u"b"_s, 1), connection(u"c"_s, 0), connection(u"a"_s, 1)},
               {grant(u"a"_s, {u"o/x"_s}, {u"get_issue"_s}), grant(u"a"_s, {u"o/y"_s}, {u"list_issues"_s}),
                grant(u"gone"_s, {u"o/z"_s}, {u"get_issue"_s})});
        QStringList ids;
        for (const Connection &c : h.model->connections())
            ids.append(c.id);
        QCOMPARE(ids, (QStringList{u"c"_s, u"a"_s, u"b"_s}));
        // The later of two grants for one connection decides its draft.
        QCOMPARE(h.model->draft(u"a"_s), (KovGrantsModel::Draft{true, {u"o/y"_s}, {u"list_issues"_s}}));
        // An ungranted connection starts disabled with every read; it is no change and needs no message.
        QCOMPARE(h.model->draft(u"b"_s), (KovGrantsModel::Draft{false, {}, KovGrantsModel::defaultOperations()}));
        QVERIFY(!h.model->hasChanges(u"b"_s));
        QVERIFY(!h.model->validationMessage(u"b"_s));
        QVERIFY(h.model->grant(u"gone"_s).has_value());

        // A reload discards unsaved edits.
        h.model->toggleRepository(u"a"_s, u"o/new"_s);
        QVERIFY(h.model->hasChanges(u"a"_s));
        h.load({connection(u"a"_s)}, {grant(u"a"_s, {u"o/y"_s}, {u"list_issues"_s})});
        QVERIFY(!h.model->hasChanges(u"a"_s));

        // A failed load keeps what was loaded and says why.
        h.api->fail(u"connections"_s, APIError::network(u"offline"_s));
        h.api->answer(u"kovGrants"_s, QList<KovConnectionGrant>());
        kov::test::runTask(h.model->awaitLoad());
        QCOMPARE(h.model->connections().size(), 1);
        QCOMPARE(h.model->loadError(), APIError::network(u"offline"_s).userMessage());
    }

    void validation_data()
    {
        QTest::addColumn<ConnectionStatus>("status");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("canSave");

        const QString reconnect = u"Reconnect this account before the Kov can use it."_s;
        const QString chooseRepository = u"Choose at least one repository. The Kov can use only the ones you choose."_s;
        const QString chooseOperation = u"Choose at least one operation."_s;
        const auto enable = [](KovGrantsModel &m) { m.setEnabled(u"c"_s, true); };
        const auto withRepository = [enable](KovGrantsModel &m) {
            enable(m);
            m.toggleRepository(u"c"_s, u"o/x"_s);
        };
        const auto noOperation = [withRepository](KovGrantsModel &m) {
            withRepository(m);
            for (const GitHubOperation operation :
                 {GitHubOperation::listRepositories, GitHubOperation::listIssues, GitHubOperation::getIssue})
                m.toggleOperation(u"c"_s, operation);
        };

        QTest::newRow("disabled is always valid")
            << ConnectionStatus::expired << Edit([](KovGrantsModel &) {}) << QString() << false;
        QTest::newRow("enabled without a repository")
            << ConnectionStatus::connected << Edit(enable) << chooseRepository << false;
        QTest::newRow("enabled with a repository")
            << ConnectionStatus::connected << Edit(withRepository) << QString() << true;
        QTest::newRow("no operation") << ConnectionStatus::connected << Edit(noOperation) << chooseOperation << false;
        // The connection's state is checked before anything the user chose.
        for (const ConnectionStatus status : {ConnectionStatus::expired, ConnectionStatus::revoked,
                                              ConnectionStatus::needsAttention, ConnectionStatus::unknown}) {
            QTest::addRow("%s and ready", wireText(status).toUtf8().constData())
                << status << Edit(withRepository) << reconnect << false;
            QTest::addRow("%s and empty", wireText(status).toUtf8().constData())
                << status << Edit(enable) << reconnect << false;
        }
        QTest::newRow("repository check before operations")
            << ConnectionStatus::connected << Edit([](KovGrantsModel &m) {
                   m.setEnabled(u"c"_s, true);
                   m.toggleOperation(u"c"_s, GitHubOperation::listIssues);
                   m.toggleOperation(u"c"_s, GitHubOperation::listRepositories);
                   m.toggleOperation(u"c"_s, GitHubOperation::getIssue);
               })
            << chooseRepository << false;
    }

    void validation()
    {
        QFETCH(ConnectionStatus, status);
        QFETCH(Edit, edit);
        QFETCH(QString, message);
        QFETCH(bool, canSave);

        Harness h;
        h.load({connection(u"c"_s, 0, status)});
        edit(*h.model);
        QCOMPARE(h.model->validationMessage(u"c"_s).value_or(QString()), message);
        QCOMPARE(h.model->canSave(u"c"_s), canSave);
        if (!canSave)
            QVERIFY(!h.save(u"c"_s));
        QCOMPARE(h.api->callCount(u"setGrant"_s) + h.api->callCount(u"removeGrant"_s), 0);
    }

    // Repositories go sorted, operations in their fixed order, and operations this client does not know go
    // back as they came, after the known ones.
    void savePayload_data()
    {
        QTest::addColumn<QList<QString>>("savedOperations"); // empty: no saved grant
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("repositories");
        QTest::addColumn<QStringList>("operations");

        QTest::newRow("new grant, toggled out of order")
            << QList<QString>() << Edit([](KovGrantsModel &m) {
                   m.setEnabled(u"c"_s, true);
                   m.toggleRepository(u"c"_s, u"zeta/b"_s);
                   m.toggleRepository(u"c"_s, u"Alpha/a"_s);
                   m.toggleRepository(u"c"_s, u"alpha/a"_s);
                   m.toggleOperation(u"c"_s, GitHubOperation::createIssue);
                   m.toggleOperation(u"c"_s, GitHubOperation::listRepositories);
               })
            << QStringList{u"Alpha/a"_s, u"alpha/a"_s, u"zeta/b"_s}
            << QStringList{u"list_issues"_s, u"get_issue"_s, u"create_issue"_s};
        QTest::newRow("unknown operations kept as they came")
            << QList<QString>{u"zz_future"_s, u"get_issue"_s, u"aa_future"_s}
            << Edit([](KovGrantsModel &m) { m.toggleOperation(u"c"_s, GitHubOperation::createIssue); })
            << QStringList{u"o/x"_s} << QStringList{u"get_issue"_s, u"create_issue"_s, u"zz_future"_s, u"aa_future"_s};
        QTest::newRow("known ones off, unknown ones alone are no grant")
            << QList<QString>{u"zz_future"_s, u"get_issue"_s}
            << Edit([](KovGrantsModel &m) { m.toggleOperation(u"c"_s, GitHubOperation::getIssue); }) << QStringList()
            << QStringList();
    }

    void savePayload()
    {
        QFETCH(QList<QString>, savedOperations);
        QFETCH(Edit, edit);
        QFETCH(QStringList, repositories);
        QFETCH(QStringList, operations);

        Harness h;
        QList<KovConnectionGrant> grants;
        if (!savedOperations.isEmpty())
            grants.append(grant(u"c"_s, {u"o/x"_s}, savedOperations));
        h.load({connection(u"c"_s)}, grants);
        edit(*h.model);
        KovConnectionGrant stored = grant(u"c"_s, repositories, operations);
        h.api->answer(u"setGrant"_s, stored);
        const bool ok = h.save(u"c"_s);
        QCOMPARE(ok, !operations.isEmpty());
        const auto calls = h.api->callsOf(u"setGrant"_s);
        if (operations.isEmpty()) {
            // Never sent as a grant of nothing the user can see.
            QCOMPARE(calls.size(), 0);
            QCOMPARE(h.model->validationMessage(u"c"_s).value_or(QString()), u"Choose at least one operation."_s);
            return;
        }
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().arguments.value(u"kovId"_s).toString(), u"kov-1"_s);
        QCOMPARE(calls.first().arguments.value(u"connectionId"_s).toString(), u"c"_s);
        QCOMPARE(strings(calls.first().arguments.value(u"repositories"_s)), repositories);
        QCOMPARE(strings(calls.first().arguments.value(u"operations"_s)), operations);
        // The draft is the grant as the service stored it.
        QVERIFY(!h.model->hasChanges(u"c"_s));
        QVERIFY(!h.model->isSaving(u"c"_s));
    }

    void repositoryNames()
    {
        Harness h;
        h.load({connection(u"c"_s)}, {grant(u"c"_s, {u"o/b"_s, u"o/gone"_s, u"O/old"_s}, {u"get_issue"_s})});
        using Name = KovGrantsModel::RepositoryName;
        // Before a fetch every chosen name shows, as not available.
        QCOMPARE(h.model->repositoryNames(u"c"_s),
                 (QList<Name>{{u"O/old"_s, false}, {u"o/b"_s, false}, {u"o/gone"_s, false}}));

        h.api->answer(u"repositories"_s, QList{repository(u"o/c"_s), repository(u"o/b"_s), repository(u"A/a"_s)});
        kov::test::runTask(h.model->awaitLoadRepositories(u"c"_s));
        QCOMPARE(h.model->repositoryNames(u"c"_s),
                 (QList<Name>{
                     {u"A/a"_s, true}, {u"o/b"_s, true}, {u"o/c"_s, true}, {u"O/old"_s, false}, {u"o/gone"_s, false}}));

        // A failed fetch keeps the list and says why; the next success clears the sentence.
        h.api->fail(u"repositories"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.model->awaitLoadRepositories(u"c"_s));
        QCOMPARE(h.model->repositoryNames(u"c"_s).size(), 5);
        QCOMPARE(h.model->error(u"c"_s), APIError::network(u"offline"_s).userMessage());
        h.api->answer(u"repositories"_s, QList<Repository>());
        kov::test::runTask(h.model->awaitLoadRepositories(u"c"_s));
        QVERIFY(h.model->error(u"c"_s).isEmpty());
    }

    void changesIgnoreOrderAndRepeats()
    {
        Harness h;
        h.load({connection(u"c"_s)},
               {grant(u"c"_s, {u"o/b"_s, u"o/a"_s, u"o/b"_s}, {u"get_issue"_s, u"list_issues"_s})});
        QVERIFY(!h.model->hasChanges(u"c"_s));
        // Off and on again brings the choice back.
        h.model->setEnabled(u"c"_s, false);
        QVERIFY(h.model->hasChanges(u"c"_s));
        h.model->setEnabled(u"c"_s, true);
        QVERIFY(!h.model->hasChanges(u"c"_s));
    }

    void removing_data()
    {
        QTest::addColumn<bool>("throughSave");
        QTest::addColumn<bool>("notFound");
        QTest::newRow("save of a disabled draft") << true << false;
        QTest::newRow("remove access") << false << false;
        QTest::newRow("already gone counts as removed") << false << true;
    }

    void removing()
    {
        QFETCH(bool, throughSave);
        QFETCH(bool, notFound);

        Harness h;
        h.load({connection(u"c"_s), connection(u"d"_s, 1)}, {grant(u"c"_s, {u"o/x"_s}, {u"create_issue"_s})});
        // Without a saved grant there is nothing to remove.
        bool removedNothing = true;
        kov::test::runTask([](KovGrantsModel *model, bool *ok) -> QCoro::Task<> {
            *ok = co_await model->awaitRemoveGrant(u"d"_s);
        }(h.model.get(), &removedNothing));
        QVERIFY(!removedNothing);

        if (notFound)
            h.api->fail(u"removeGrant"_s, APIError::server(APIErrorCode::notFound, u"gone"_s, std::nullopt,
                                                           std::nullopt, 404, std::nullopt));
        bool ok = false;
        if (throughSave) {
            h.model->setEnabled(u"c"_s, false);
            ok = h.save(u"c"_s);
        } else {
            kov::test::runTask([](KovGrantsModel *model, bool *ok) -> QCoro::Task<> {
                *ok = co_await model->awaitRemoveGrant(u"c"_s);
            }(h.model.get(), &ok));
        }
        QVERIFY(ok);
        QCOMPARE(h.api->callCount(u"removeGrant"_s), 1);
        QVERIFY(!h.model->grant(u"c"_s));
        QCOMPARE(h.model->draft(u"c"_s), (KovGrantsModel::Draft{false, {}, KovGrantsModel::defaultOperations()}));
        QVERIFY(h.model->error(u"c"_s).isEmpty());
    }

    void failedSaveKeepsTheDraft()
    {
        Harness h;
        h.load({connection(u"c"_s)});
        h.model->setEnabled(u"c"_s, true);
        h.model->toggleRepository(u"c"_s, u"o/x"_s);
        const KovGrantsModel::Draft edited = h.model->draft(u"c"_s);
        h.api->fail(u"setGrant"_s, APIError::network(u"offline"_s));
        QVERIFY(!h.save(u"c"_s));
        QCOMPARE(h.model->draft(u"c"_s), edited);
        QVERIFY(!h.model->grant(u"c"_s));
        QCOMPARE(h.model->error(u"c"_s), APIError::network(u"offline"_s).userMessage());
        QVERIFY(h.model->canSave(u"c"_s));
    }
};

} // namespace tst_kovgrantsmodel

KOVS_TEST_GUILESS_MAIN(tst_kovgrantsmodel::TestKovGrantsModel);
#include "tst_kovgrantsmodel.moc"
