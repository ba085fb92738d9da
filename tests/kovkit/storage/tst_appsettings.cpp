// The application's settings file (Kovs.conf: the installation id, the last sign-in's hint, the switches) is
// its user's alone from the first write on, whichever store writes it first, and keeps what an earlier one
// holds.

#include "modelchoice/displaypreferences.h"
#include "push/installationidstore.h"
#include "push/pushsettingsstore.h"
#include "storage/signinhintstore.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace kov::tst_appsettings {

using namespace Qt::StringLiterals;

namespace {

enum class Writer { installationId, signInHint, notifications, modelOnReplies };
// What the user's configuration folder holds before the app writes.
enum class Before { nothing, folder, file };

constexpr auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Writes through the store the app makes, over the application's own settings; gives the key written.
QString write(Writer writer)
{
    switch (writer) {
    case Writer::installationId: SettingsInstallationIDStore().installationId(); return u"kov.installationId"_s;
    case Writer::signInHint: {
        SignInHint hint;
        hint.method = u"email"_s;
        hint.email = u"june@example.com"_s;
        SettingsSignInHintStore().save(hint);
        return u"kov.signInHint"_s;
    }
    case Writer::notifications: SettingsPushSettings().setEnabled(true); return u"kov.push.enabled"_s;
    case Writer::modelOnReplies:
        SettingsDisplayPreferencesStore().setShowModelOnReplies(true);
        return DisplayPreferences::showModelKey();
    }
    return {};
}

} // namespace

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(u"Kovs"_s);
        QCoreApplication::setApplicationName(u"Kovs"_s);
    }

    void theFileIsItsUsersAlone_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Before>("before");
        const QList<std::pair<const char *, Writer>> writers{{"installation id", Writer::installationId},
                                                             {"sign-in hint", Writer::signInHint},
                                                             {"notifications", Writer::notifications},
                                                             {"model on replies", Writer::modelOnReplies}};
        const QList<std::pair<const char *, Before>> befores{
            {"first run", Before::nothing}, {"a folder", Before::folder}, {"a file others read", Before::file}};
        for (const auto &[writerName, writer] : writers)
            for (const auto &[beforeName, before] : befores)
                QTest::addRow("%s, %s", writerName, beforeName) << writer << before;
    }
    void theFileIsItsUsersAlone()
    {
        QFETCH(Writer, writer);
        QFETCH(Before, before);
        QTemporaryDir home;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
        const QString folder = home.path() + u"/Kovs"_s;
        const QString file = folder + u"/Kovs.conf"_s;
        QCOMPARE(QSettings().fileName(), file);
        const auto open = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (before != Before::nothing) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | open | QFileDevice::ExeGroup |
                                                      QFileDevice::ExeOther));
        }
        if (before == Before::file) {
            QFile earlier(file);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("[General]\nappearance=dark\n");
            earlier.close();
            QVERIFY(earlier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | open));
        }

        const QString key = write(writer);

        QCOMPARE(QFileInfo(folder).permissions() & everyone,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(QFileInfo(file).permissions() & everyone, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QSettings written(file, QSettings::IniFormat);
        QVERIFY(written.contains(key));
        QCOMPARE(written.value(u"appearance"_s).toString(), before == Before::file ? u"dark"_s : QString());
    }
};

} // namespace kov::tst_appsettings

KOVS_TEST_GUILESS_MAIN(kov::tst_appsettings::TestAppSettings);
#include "tst_appsettings.moc"
