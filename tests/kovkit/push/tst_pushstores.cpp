#include "asynctest.h"
#include "push/installationidstore.h"
#include "push/pushregistrar.h"
#include "push/pushsettingsstore.h"
#include "testmain.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace tst_pushstores {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::runTask;

class TestPushStores : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    int m_files = 0;

    // A settings file of its own for each use; the same path again reads what an earlier instance wrote.
    QString newPath() { return m_folder.filePath(u"settings-%1.ini"_s.arg(++m_files)); }
    static std::unique_ptr<QSettings> settingsAt(const QString &path)
    {
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    }

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void unavailableRegistrarNeverAsks()
    {
        UnavailablePushRegistrar registrar;
        QVERIFY(!registrar.isAvailable());
        QCOMPARE(runTask(registrar.authorizationStatus()), PushAuthorization::denied);
        QCOMPARE(runTask(registrar.requestAuthorization()), false);
        registrar.registerForRemoteNotifications(); // does nothing, and must not fail
    }

    void madeIdHasTheInstallationForm()
    {
        static const QRegularExpression form(u"^inst_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s);
        const QString id = InstallationIDStore::makeId();
        QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(id.size(), 41);
        QVERIFY(InstallationIDStore::makeId() != id);
    }

    void installationIdIsMadeOnceAndKept()
    {
        const QString path = newPath();
        SettingsInstallationIDStore store(settingsAt(path));
        const std::optional<QString> first = store.installationId();
        QVERIFY(first && first->startsWith(u"inst_"_s));
        QCOMPARE(store.installationId(), first);
        // Stored after the first call, under the key of the app, and read back by a later run.
        QCOMPARE(settingsAt(path)->value(u"kov.installationId"_s).toString(), *first);
        QCOMPARE(SettingsInstallationIDStore(settingsAt(path)).installationId(), first);
    }

    void storedIdIsGivenAndEmptyOneReplaced_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QVariant() << u"inst_made"_s;
        QTest::newRow("empty") << QVariant(QString()) << u"inst_made"_s;
        QTest::newRow("kept") << QVariant(u"inst_earlier"_s) << u"inst_earlier"_s;
    }
    void storedIdIsGivenAndEmptyOneReplaced()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        const QString path = newPath();
        if (stored.isValid())
            settingsAt(path)->setValue(u"kov.installationId"_s, stored);
        int made = 0;
        SettingsInstallationIDStore store(settingsAt(path), u"kov.installationId"_s, [&made] {
            ++made;
            return u"inst_made"_s;
        });
        QCOMPARE(store.installationId(), expected);
        QCOMPARE(store.installationId(), expected);
        QCOMPARE(made, expected == u"inst_made" ? 1 : 0);
        QCOMPARE(settingsAt(path)->value(u"kov.installationId"_s).toString(), expected);
    }

    void twoFirstCallsAtOnceGiveOneId()
    {
        std::atomic<int> made = 0;
        SettingsInstallationIDStore store(settingsAt(newPath()), u"kov.installationId"_s,
                                          [&made] { return u"inst_%1"_s.arg(++made); });
        QThreadPool pool;
        QList<std::optional<QString>> ids(8);
        for (auto &id : ids)
            pool.start([&store, &id] { id = store.installationId(); });
        pool.waitForDone();
        QCOMPARE(made.load(), 1);
        for (const auto &id : std::as_const(ids))
            QCOMPARE(id, u"inst_1"_s);
    }

    void inMemoryIdIsFixed()
    {
        QCOMPARE(InMemoryInstallationIDStore(u"inst_fixed"_s).installationId(), u"inst_fixed"_s);
    }

    void switchIsStoredUnderItsKey_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent is off") << QVariant() << false;
        QTest::newRow("true") << QVariant(u"true"_s) << true;
        QTest::newRow("false") << QVariant(u"false"_s) << false;
        QTest::newRow("not a Boolean") << QVariant(u"maybe"_s) << false;
    }
    void switchIsStoredUnderItsKey()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, expected);
        const QString path = newPath();
        if (stored.isValid())
            settingsAt(path)->setValue(u"kov.push.enabled"_s, stored);
        QCOMPARE(SettingsPushSettings(settingsAt(path)).isEnabled(), expected);
    }

    void switchSurvivesARestart()
    {
        const QString path = newPath();
        SettingsPushSettings(settingsAt(path)).setEnabled(true);
        QCOMPARE(SettingsPushSettings(settingsAt(path)).isEnabled(), true);
        SettingsPushSettings(settingsAt(path)).setEnabled(false);
        QCOMPARE(SettingsPushSettings(settingsAt(path)).isEnabled(), false);
    }

    void inMemorySwitch()
    {
        InMemoryPushSettings settings(true);
        QVERIFY(settings.isEnabled());
        settings.setEnabled(false);
        QVERIFY(!settings.isEnabled());
        QVERIFY(!InMemoryPushSettings().isEnabled());
    }
};

} // namespace tst_pushstores

KOVS_TEST_GUILESS_MAIN(tst_pushstores::TestPushStores);
#include "tst_pushstores.moc"
