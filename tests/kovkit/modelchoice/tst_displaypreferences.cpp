#include "modelchoice/displaypreferences.h"
#include "testmain.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace tst_displaypreferences {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

// The in-memory store, counting its writes.
class CountingStore : public InMemoryDisplayPreferencesStore
{
public:
    using InMemoryDisplayPreferencesStore::InMemoryDisplayPreferencesStore;

    void setShowModelOnReplies(bool value) override
    {
        ++writes;
        InMemoryDisplayPreferencesStore::setShowModelOnReplies(value);
    }

    int writes = 0;
};

} // namespace

class TestDisplayPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFreshInstallationShowsNoModel()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"settings.ini"_s);
        DisplayPreferences preferences(
            std::make_shared<SettingsDisplayPreferencesStore>(std::make_unique<QSettings>(path, QSettings::IniFormat)));
        QVERIFY(!preferences.showModelOnReplies());
        QVERIFY(!QSettings(path, QSettings::IniFormat).contains(u"kov.display.showModelOnReplies"_s));
    }

    void theSettingSurvivesARelaunch()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"settings.ini"_s);
        {
            DisplayPreferences preferences(std::make_shared<SettingsDisplayPreferencesStore>(
                std::make_unique<QSettings>(path, QSettings::IniFormat)));
            preferences.setShowModelOnReplies(true);
        }
        QCOMPARE(DisplayPreferences::showModelKey(), u"kov.display.showModelOnReplies"_s);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(u"kov.display.showModelOnReplies"_s).toBool(), true);

        DisplayPreferences relaunched(
            std::make_shared<SettingsDisplayPreferencesStore>(std::make_unique<QSettings>(path, QSettings::IniFormat)));
        QVERIFY(relaunched.showModelOnReplies());
        relaunched.setShowModelOnReplies(false);
        DisplayPreferences again(
            std::make_shared<SettingsDisplayPreferencesStore>(std::make_unique<QSettings>(path, QSettings::IniFormat)));
        QVERIFY(!again.showModelOnReplies());
    }

    void everyAssignmentWritesButOnlyAChangeNotifies()
    {
        auto store = std::make_shared<CountingStore>(true);
        DisplayPreferences preferences(store);
        QVERIFY(preferences.showModelOnReplies());
        QSignalSpy changed(&preferences, &DisplayPreferences::showModelOnRepliesChanged);

        preferences.setShowModelOnReplies(true);
        QCOMPARE(store->writes, 1);
        QCOMPARE(changed.count(), 0);

        preferences.setShowModelOnReplies(false);
        QCOMPARE(store->writes, 2);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!store->showModelOnReplies());
    }

    void theStoreIsReadOnlyAtStart()
    {
        auto store = std::make_shared<InMemoryDisplayPreferencesStore>(false);
        DisplayPreferences preferences(store);
        store->setShowModelOnReplies(true); // another writer, later
        QVERIFY(!preferences.showModelOnReplies());
    }
};

} // namespace tst_displaypreferences

KOVS_TEST_GUILESS_MAIN(tst_displaypreferences::TestDisplayPreferences);
#include "tst_displaypreferences.moc"
