#include "asynctest.h"
#include "fixtures.h"
#include "roundtrip.h"
#include "storage/pendingemailflowstore.h"
#include "storage/sessionstore.h"
#include "storage/signinhintstore.h"
#include "testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_stores {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::roundTrip;
using kov::test::runTask;

namespace {

const QDateTime usedAt = QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30, 123), Qt::UTC);

using Text = std::optional<QString>;

StoredSession session(const QString &userId)
{
    return {u"token-"_s + userId, userId, u"wsp-"_s + userId};
}

PendingEmailFlow flow()
{
    return {u"flw_01"_s, u"verifier"_s, u"jane@example.com"_s, usedAt.addSecs(900)};
}

// Every file below `path`, for checking that nothing was written in plain text.
QStringList filesUnder(const QString &path)
{
    QStringList out;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    return out;
}

} // namespace

class TestStores : public QObject
{
    Q_OBJECT

    QTemporaryDir m_configHome;

private slots:
    void initTestCase()
    {
        // No keyring can answer in this process (nor can a developer's own keyring be touched): the session
        // bus address leads nowhere. Settings that a plaintext fallback would write land in a folder we watch.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kovs-test-bus");
        QVERIFY(m_configHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
        QCoreApplication::setOrganizationName(u"KovsTest"_s);
        QCoreApplication::setApplicationName(u"tst_stores"_s);
    }

    // ---- records -------------------------------------------------------------------------------------

    void fixtures()
    {
        const StoredSession stored = roundTrip<StoredSession>(fixtureBytes(u"records/stored-session.json"_s));
        QCOMPARE(stored, (StoredSession{u"kov_sess_4f9a2c"_s, u"usr_01"_s, u"wsp_01"_s}));

        const SignInHint full = roundTrip<SignInHint>(fixtureBytes(u"records/signin-hint-full.json"_s));
        QCOMPARE(full, (SignInHint{u"email"_s, usedAt, u"jane.doe@example.com"_s, u"j•••@example.com"_s}));
        const SignInHint minimal = roundTrip<SignInHint>(fixtureBytes(u"records/signin-hint-minimal.json"_s));
        QCOMPARE(minimal, (SignInHint{u"google"_s, usedAt.addMSecs(-123), std::nullopt, std::nullopt}));
        QCOMPARE(Coding::encodeBytes(minimal), fixtureBytes(u"records/signin-hint-minimal.json"_s).trimmed());

        const PendingEmailFlow pending =
            roundTrip<PendingEmailFlow>(fixtureBytes(u"records/pending-email-flow.json"_s));
        QCOMPARE(pending.flowId, u"flw_01"_s);
        QCOMPARE(pending.verifier, u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s);
        QCOMPARE(pending.expiresAt, QDateTime(QDate(2025, 3, 4), QTime(10, 35, 30), Qt::UTC));
    }

    void storedSessionNeedsAllThreeTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::newRow("any key order") << R"({"workspaceId":"w","userId":"u","sessionToken":"t"})"_ba << true;
        QTest::newRow("no workspace") << R"({"sessionToken":"t","userId":"u"})"_ba << false;
        QTest::newRow("null token") << R"({"sessionToken":null,"userId":"u","workspaceId":"w"})"_ba << false;
        QTest::newRow("number id") << R"({"sessionToken":"t","userId":7,"workspaceId":"w"})"_ba << false;
    }
    void storedSessionNeedsAllThreeTexts()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        bool decoded = true;
        try {
            Coding::decodeBytes<StoredSession>(json);
        } catch (const DecodingError &) {
            decoded = false;
        }
        QCOMPARE(decoded, reads);
    }

    void hintDerivedMembers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<Text>("email");
        QTest::addColumn<Text>("maskedLabel");
        QTest::addColumn<std::optional<SignInProvider>>("kind");
        QTest::addColumn<Text>("maskedAddress");
        QTest::addColumn<Text>("maskedLabelAfterMasking");

        using P = std::optional<SignInProvider>;
        QTest::newRow("address") << u"email"_s << Text(u"jane@example.com"_s) << Text(u"Jane's mail"_s)
                                 << P(SignInProvider::email) << Text(u"j•••@example.com"_s)
                                 << Text(u"j•••@example.com"_s);
        QTest::newRow("empty address, masked label")
            << u"email"_s << Text(u""_s) << Text(u"j•••@example.com"_s) << P(SignInProvider::email)
            << Text(u"j•••@example.com"_s) << Text(u"j•••@example.com"_s);
        QTest::newRow("label holding a full address")
            << u"google"_s << Text() << Text(u"Jane@Example.com"_s) << P(SignInProvider::google)
            << Text(u"J•••@Example.com"_s) << Text(u"Jane@Example.com"_s);
        QTest::newRow("label without @") << u"google"_s << Text() << Text(u"Jane Doe"_s) << P(SignInProvider::google)
                                         << Text() << Text(u"Jane Doe"_s);
        QTest::newRow("nothing") << u"invite"_s << Text() << Text() << P(SignInProvider::invite) << Text() << Text();
        QTest::newRow("unknown method") << u"dev"_s << Text() << Text() << P() << Text() << Text();
    }
    void hintDerivedMembers()
    {
        QFETCH(QString, method);
        QFETCH(Text, email);
        QFETCH(Text, maskedLabel);
        const SignInHint hint{method, usedAt, email, maskedLabel};
        QTEST(hint.kind(), "kind");
        QTEST(hint.maskedAddress(), "maskedAddress");

        const SignInHint masked = hint.masked();
        QCOMPARE(masked.method, method);
        QCOMPARE(masked.usedAt, usedAt);
        QCOMPARE(masked.email, Text());
        QTEST(masked.maskedLabel, "maskedLabelAfterMasking");
    }

    void unknownMethodTravelsUnchanged()
    {
        const SignInHint hint{u"dev"_s, usedAt, std::nullopt, u"Dev"_s};
        QCOMPARE(Coding::decodeBytes<SignInHint>(Coding::encodeBytes(hint)), hint);
    }

    // ---- in-memory twins -----------------------------------------------------------------------------

    void inMemorySessionStore()
    {
        InMemorySessionStore store(session(u"a"_s));
        QCOMPARE(runTask(store.load()), session(u"a"_s));
        QCOMPARE(runTask(store.load()), session(u"a"_s)); // loading leaves the session in place
        QCOMPARE(runTask(store.save(session(u"b"_s))), SessionPersistence::remembered);
        QCOMPARE(runTask(store.load()), session(u"b"_s));
        runTask(store.clear());
        QCOMPARE(runTask(store.load()), std::optional<StoredSession>());
        runTask(store.clear()); // clearing nothing is fine
    }

    void inMemoryPendingEmailFlowStore()
    {
        InMemoryPendingEmailFlowStore store;
        QCOMPARE(runTask(store.load()), std::optional<PendingEmailFlow>());
        runTask(store.save(flow()));
        QCOMPARE(runTask(store.load()), flow());
        QCOMPARE(runTask(store.load()), flow());
        runTask(store.clear());
        QCOMPARE(runTask(store.load()), std::optional<PendingEmailFlow>());
    }

    void inMemoryHintStore()
    {
        const SignInHint hint{u"google"_s, usedAt, std::nullopt, u"Jane"_s};
        InMemorySignInHintStore store(hint);
        QCOMPARE(store.load(), hint);
        const SignInHint other{u"invite"_s, usedAt, std::nullopt, std::nullopt};
        store.save(other);
        QCOMPARE(store.load(), other);
        store.clear();
        QCOMPARE(store.load(), std::optional<SignInHint>());
    }

    // ---- the settings hint store ---------------------------------------------------------------------

    void settingsHintStore()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"settings.ini"_s);
        const auto settings = [&] { return std::make_unique<QSettings>(path, QSettings::IniFormat); };

        const SignInHint hint{u"email"_s, usedAt, u"jane@example.com"_s, u"j•••@example.com"_s};
        {
            SettingsSignInHintStore store(settings());
            QCOMPARE(store.load(), std::optional<SignInHint>());
            store.save(hint);
        }
        {
            // Another store over the same file, as at the next launch; the value sits under the one key.
            QCOMPARE(settings()->value(u"kov.signInHint"_s).toByteArray(), Coding::encodeBytes(hint));
            SettingsSignInHintStore store(settings());
            QCOMPARE(store.load(), hint);
            store.clear();
            QCOMPARE(store.load(), std::optional<SignInHint>());
            QVERIFY(!settings()->contains(u"kov.signInHint"_s));
        }
        {
            // A value that no longer reads gives nothing and stays until the next save.
            settings()->setValue(u"kov.signInHint"_s, "{\"method\":\"email\"}"_ba);
            SettingsSignInHintStore store(settings());
            QCOMPARE(store.load(), std::optional<SignInHint>());
            QVERIFY(settings()->contains(u"kov.signInHint"_s));
            store.save(hint);
            QCOMPARE(store.load(), hint);
        }
    }

    // ---- the keyring stores with no keyring ----------------------------------------------------------

    void sessionWithoutKeyringLivesForThisRunOnly()
    {
        KeychainSessionStore store;
        try {
            runTask(store.load());
            QFAIL("reading without a keyring must fail");
        } catch (const SessionStoreError &) {
        }

        QCOMPARE(runTask(store.save(session(u"a"_s))), SessionPersistence::thisRunOnly);
        QCOMPARE(runTask(store.load()), session(u"a"_s));
        QCOMPARE(runTask(store.load()), session(u"a"_s));
        QCOMPARE(runTask(store.save(session(u"b"_s))), SessionPersistence::thisRunOnly);
        QCOMPARE(runTask(store.load()), session(u"b"_s));

        QVERIFY(kov::test::errorOf<SessionStoreError>(store.clear()));
        QCOMPARE(runTask(store.load()), std::optional<StoredSession>()); // gone for this run all the same

        // Never a plaintext copy instead.
        QCOMPARE(filesUnder(m_configHome.path()), QStringList());
    }

    // A keyring that is missing, or whose prompt the user declined, is asked once in a run: the rest of an
    // e-mail sign-in (the waiting flow kept, then dropped, then the session saved) does not ask it again. One
    // that answers is asked each time.
    void anUnreachableKeyringIsAskedOnce_data()
    {
        QTest::addColumn<KeychainResult::Status>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<SessionPersistence>("persistence");
        QTest::newRow("unreachable") << KeychainResult::Status::unreachable << 1 << SessionPersistence::thisRunOnly;
        QTest::newRow("answering") << KeychainResult::Status::ok << 4 << SessionPersistence::remembered;
    }
    void anUnreachableKeyringIsAskedOnce()
    {
        QFETCH(KeychainResult::Status, answer);
        QFETCH(int, asked);
        QFETCH(SessionPersistence, persistence);
        int asks = 0;
        setKeychainBackend([&asks, answer](KeychainOperation, KeychainItem, QByteArray) {
            ++asks;
            KeychainResult result;
            result.status = answer;
            return [](KeychainResult value) -> QCoro::Task<KeychainResult> { co_return value; }(result);
        });
        KeychainPendingEmailFlowStore flows;
        KeychainSessionStore sessions;
        runTask(flows.save(flow()));
        runTask(flows.clear());
        QCOMPARE(runTask(sessions.save(session(u"a"_s))), persistence);
        QCOMPARE(runTask(sessions.load()), session(u"a"_s));
        QCOMPARE(asks, asked);
        setKeychainBackend({});
    }

    void pendingFlowWithoutKeyringIsNotKept()
    {
        KeychainPendingEmailFlowStore store;
        runTask(store.save(flow()));
        QCOMPARE(runTask(store.load()), std::optional<PendingEmailFlow>());
        runTask(store.clear());
        QCOMPARE(filesUnder(m_configHome.path()), QStringList());
    }
};

} // namespace tst_stores

KOVS_TEST_GUILESS_MAIN(tst_stores::TestStores);
#include "tst_stores.moc"
