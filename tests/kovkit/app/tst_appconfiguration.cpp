#include "app/appconfiguration.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tst_appconfiguration {

using namespace Qt::StringLiterals;
using namespace kov;

using Values = QHash<QString, QString>;

class TestAppConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void baseURL_data()
    {
        QTest::addColumn<Values>("environment");
        QTest::addColumn<Values>("file");
        QTest::addColumn<QUrl>("expected");
        QTest::addColumn<QStringList>("warnings");

        const QString env = u"KOV_API_URL"_s;
        const QString key = u"KovAPIBaseURL"_s;
        const QUrl local(u"http://localhost:8787"_s);
        QTest::newRow("nothing given: the development default") << Values{} << Values{} << local << QStringList();
        QTest::newRow("the environment wins over the file")
            << Values{{env, u"https://env.example.com"_s}} << Values{{key, u"https://file.example.com"_s}}
            << QUrl(u"https://env.example.com"_s) << QStringList();
        QTest::newRow("the file without the variable") << Values{} << Values{{key, u" https://file.example.com/api "_s}}
                                                       << QUrl(u"https://file.example.com/api"_s) << QStringList();
        QTest::newRow("an empty variable counts as unset")
            << Values{{env, u"  "_s}} << Values{{key, u"https://file.example.com"_s}}
            << QUrl(u"https://file.example.com"_s) << QStringList();
        QTest::newRow("a relative variable falls back to the file, with a warning")
            << Values{{env, u"kovs.example.com"_s}} << Values{{key, u"https://file.example.com"_s}}
            << QUrl(u"https://file.example.com"_s)
            << QStringList{u"The environment variable KOV_API_URL is \u201ckovs.example.com\u201d, which is not an "
                           u"absolute http or https address, so Kovs uses https://file.example.com instead."_s};
        QTest::newRow("both unusable: the default, a warning each")
            << Values{{env, u"ftp://kovs.example.com"_s}} << Values{{key, u"https:///no-host"_s}} << local
            << QStringList{
                   u"The environment variable KOV_API_URL is \u201cftp://kovs.example.com\u201d, which is not an "
                   u"absolute http or https address, so Kovs uses http://localhost:8787 instead."_s,
                   u"The key KovAPIBaseURL of kovs.conf is \u201chttps:///no-host\u201d, which is not an absolute "
                   u"http or https address, so Kovs uses http://localhost:8787 instead."_s};
        // The real reason is named: the address is fine but for the part every request would drop.
        QTest::newRow("a query would be dropped by every request")
            << Values{{env, u"https://kovs.example.com/?tenant=a"_s}} << Values{} << local
            << QStringList{u"The environment variable KOV_API_URL is \u201chttps://kovs.example.com/?tenant=a\u201d, "
                           u"which has a query (the part after \u201c?\u201d) that every request would drop, so Kovs "
                           u"uses http://localhost:8787 instead."_s};
        QTest::newRow("a fragment would be dropped by every request")
            << Values{} << Values{{key, u"http://127.0.0.1:8787/#dev"_s}} << local
            << QStringList{u"The key KovAPIBaseURL of kovs.conf is \u201chttp://127.0.0.1:8787/#dev\u201d, which has a "
                           u"fragment (the part after \u201c#\u201d) that every request would drop, so Kovs uses "
                           u"http://localhost:8787 instead."_s};
        QTest::newRow("an empty query still counts")
            << Values{{env, u"https://kovs.example.com/?"_s}} << Values{} << local
            << QStringList{u"The environment variable KOV_API_URL is \u201chttps://kovs.example.com/?\u201d, which "
                           u"has a query (the part after \u201c?\u201d) that every request would drop, so Kovs uses "
                           u"http://localhost:8787 instead."_s};
        QTest::newRow("not a URL at all")
            << Values{{env, u"http://exa mple.com"_s}} << Values{} << local
            << QStringList{u"The environment variable KOV_API_URL is \u201chttp://exa mple.com\u201d, which is not "
                           u"an absolute http or https address, so Kovs uses http://localhost:8787 instead."_s};
    }
    void baseURL()
    {
        QFETCH(Values, environment);
        QFETCH(Values, file);
        QFETCH(QUrl, expected);
        QFETCH(QStringList, warnings);

        const AppConfiguration configuration = AppConfiguration::resolve(environment, file);
        QCOMPARE(configuration.baseURL, expected);
        QCOMPARE(configuration.warnings, warnings);
    }

    void callbackScheme_data()
    {
        QTest::addColumn<Values>("environment");
        QTest::addColumn<Values>("file");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("warnings");

        const QString env = u"KOV_CALLBACK_SCHEME"_s;
        const QString key = u"KovCallbackScheme"_s;
        QTest::newRow("nothing given") << Values{} << Values{} << u"kovapp"_s << QStringList();
        QTest::newRow("the environment wins")
            << Values{{env, u"kovapp-dev"_s}} << Values{{key, u"kovapp-file"_s}} << u"kovapp-dev"_s << QStringList();
        QTest::newRow("the file, lower-cased as URLs keep schemes")
            << Values{} << Values{{key, u"KovApp.Beta+1"_s}} << u"kovapp.beta+1"_s << QStringList();
        QTest::newRow("a scheme cannot start with a digit")
            << Values{{env, u"1kov"_s}} << Values{{key, u"kovfile"_s}} << u"kovfile"_s
            << QStringList{u"The environment variable KOV_CALLBACK_SCHEME is \u201c1kov\u201d, which is not a URL "
                           u"scheme, so Kovs uses \u201ckovfile\u201d instead."_s};
        QTest::newRow("a full address is no scheme")
            << Values{} << Values{{key, u"kovapp://callback"_s}} << u"kovapp"_s
            << QStringList{u"The key KovCallbackScheme of kovs.conf is \u201ckovapp://callback\u201d, which is not a "
                           u"URL scheme, so Kovs uses \u201ckovapp\u201d instead."_s};
    }
    void callbackScheme()
    {
        QFETCH(Values, environment);
        QFETCH(Values, file);
        QFETCH(QString, expected);
        QFETCH(QStringList, warnings);

        const AppConfiguration configuration = AppConfiguration::resolve(environment, file);
        QCOMPARE(configuration.callbackScheme, expected);
        QCOMPARE(configuration.warnings, warnings);
    }

    void distribution_data()
    {
        QTest::addColumn<Values>("environment");
        QTest::addColumn<Values>("file");
        QTest::addColumn<std::optional<QString>>("expected");

        QTest::newRow("absent") << Values{} << Values{} << std::optional<QString>();
        QTest::newRow("from the file, as written")
            << Values{} << Values{{u"KovDistribution"_s, u" Direct "_s}} << std::optional(u"Direct"_s);
        QTest::newRow("only the file says it")
            << Values{{u"KovDistribution"_s, u"direct"_s}} << Values{} << std::optional<QString>();
    }
    void distribution()
    {
        QFETCH(Values, environment);
        QFETCH(Values, file);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(AppConfiguration::resolve(environment, file).distribution, expected);
    }

    void fileCandidates()
    {
        QCOMPARE(AppConfiguration::fileCandidates(u"/usr/bin"_s),
                 (QStringList{u"/usr/bin/kovs.conf"_s, u"/usr/share/kovs/kovs.conf"_s}));
        QCOMPARE(AppConfiguration::fileCandidates(u"/opt/kovs/bin/"_s),
                 (QStringList{u"/opt/kovs/bin/kovs.conf"_s, u"/opt/kovs/share/kovs/kovs.conf"_s}));
    }

    // The file next to the executable wins; the installed one serves when there is none.
    void findsTheFirstFileThatExists()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(u"bin"_s));
        QVERIFY(QDir(root.path()).mkpath(u"share/kovs"_s));
        const QStringList candidates = AppConfiguration::fileCandidates(root.filePath(u"bin"_s));
        QCOMPARE(AppConfiguration::findFile(candidates), std::optional<QString>());

        const auto touch = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly);
        };
        QVERIFY(touch(candidates.at(1)));
        QCOMPARE(AppConfiguration::findFile(candidates), std::optional(candidates.at(1)));
        QVERIFY(touch(candidates.at(0)));
        QCOMPARE(AppConfiguration::findFile(candidates), std::optional(candidates.at(0)));
    }

    void readsTheFilesKeys()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString path = root.filePath(u"kovs.conf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("; Kovs\n"
                   "KovAPIBaseURL=https://kovs.example.com/a,b\n"
                   "KovCallbackScheme = kovapp-dev\n"
                   "KovDistribution=direct\n"
                   "[Other]\n"
                   "KovAPIBaseURL=https://ignored.example.com\n");
        file.close();

        QString warning;
        const Values keys = AppConfiguration::readFile(path, &warning);
        QCOMPARE(warning, QString());
        // A comma does not split the value.
        QCOMPARE(keys.value(u"KovAPIBaseURL"_s), u"https://kovs.example.com/a,b"_s);
        QCOMPARE(keys.value(u"KovCallbackScheme"_s), u"kovapp-dev"_s);
        QCOMPARE(keys.value(u"KovDistribution"_s), u"direct"_s);
        QCOMPARE(keys.size(), 3);

        const AppConfiguration configuration = AppConfiguration::resolve({}, keys);
        QCOMPARE(configuration.baseURL, QUrl(u"https://kovs.example.com/a,b"_s));
        QCOMPARE(configuration.callbackScheme, u"kovapp-dev"_s);
    }

    void aFileThatDoesNotReadIsLeftAside()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString path = root.filePath(u"kovs.conf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[unterminated\nKovAPIBaseURL=https://kovs.example.com\n");
        file.close();

        QString warning;
        QCOMPARE(AppConfiguration::readFile(path, &warning), Values());
        QCOMPARE(warning, u"The configuration file %1 could not be read, so Kovs leaves it aside."_s.arg(path));
    }
};

} // namespace tst_appconfiguration

KOVS_TEST_GUILESS_MAIN(tst_appconfiguration::TestAppConfiguration);
#include "tst_appconfiguration.moc"
