#include "connections/toolpresentation.h"
#include "testmain.h"

#include <QTest>

namespace tst_toolpresentation {

using namespace Qt::StringLiterals;
using namespace kov;

class TestToolPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPatternCompiles()
    {
        QCOMPARE(Redactor::patterns().size(), 14);
        QVERIFY(Redactor::isReady());
    }

    void aPatternThatDoesNotCompileHidesEverything()
    {
        const QList<QRegularExpression> broken{QRegularExpression(u"ok"_s), QRegularExpression(u"(unclosed"_s)};
        QCOMPARE(Redactor::redactWith(broken, u"nothing secret here"_s), u"[hidden]"_s);
    }

    // A pattern the engine gives up on partway (here after a few steps, as it would on a long text that makes
    // a pattern backtrack too far) leaves the rest of the text unread: the whole text is hidden.
    void aPatternTheEngineGivesUpOnHidesEverything()
    {
        const QList<QRegularExpression> limited{QRegularExpression(u"(*NO_JIT)(*LIMIT_MATCH=8)(?:a|b)*c"_s)};
        QVERIFY(limited.first().isValid());
        QCOMPARE(Redactor::redactWith(limited, u"c xc"_s), u"[hidden] x[hidden]"_s);
        QCOMPARE(Redactor::redactWith(limited, u"c xc abababababababababababababababababababababababc"_s),
                 u"[hidden]"_s);
    }

    void redact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        const QString nbsp = QString(QChar(0x00A0));
        QTest::newRow("plain text") << u"Created issue #7"_s << u"Created issue #7"_s;
        QTest::newRow("fine-grained token") << u"use github_pat_ABCDEFGHIJ0123456789_x now"_s << u"use [hidden] now"_s;
        QTest::newRow("fine-grained token too short")
            << u"github_pat_ABCDEFGHIJ01234"_s << u"github_pat_ABCDEFGHIJ01234"_s;
        QTest::newRow("classic token") << u"ghp_abcdefghijklmnop1234"_s << u"[hidden]"_s;
        QTest::newRow("refresh token") << u"x ghr_abcdefghijklmnop1234 y"_s << u"x [hidden] y"_s;
        QTest::newRow("token prefix in capitals stays")
            << u"GHP_abcdefghijklmnop1234"_s << u"GHP_abcdefghijklmnop1234"_s;
        QTest::newRow("bearer in capitals, twelve") << u"BEARER abcdefghijkl"_s << u"[hidden]"_s;
        QTest::newRow("bearer, eleven stays") << u"Bearer abcdefghijk"_s << u"Bearer abcdefghijk"_s;
        QTest::newRow("bearer after a no-break space") << u"Bearer"_s + nbsp + u"abcdefghijkl"_s << u"[hidden]"_s;
        QTest::newRow("bearer after an ideographic space")
            << u"Bearer"_s + QString(QChar(0x3000)) + u"abcdefghijkl"_s << u"[hidden]"_s;
        QTest::newRow("authorization header") << u"Authorization: Bearer abcdefghijklmnop"_s << u"[hidden]"_s;
        QTest::newRow("password, six") << u"password = abcdef"_s << u"[hidden]"_s;
        QTest::newRow("password, five stays") << u"password = abcde"_s << u"password = abcde"_s;
        QTest::newRow("password after a no-break space") << u"password:"_s + nbsp + u"abcdef"_s << u"[hidden]"_s;
        QTest::newRow("client_secret from its first letter") << u"client_secret=abcdef12"_s << u"[hidden]"_s;
        // A quoted key word keeps the text's shape: only the value goes.
        QTest::newRow("JSON password") << u"{\"password\": \"hunter2x\"}"_s << u"{\"password\": \"[hidden]\"}"_s;
        QTest::newRow("JSON token without spaces") << u"{\"token\":\"abcdef123\"}"_s << u"{\"token\":\"[hidden]\"}"_s;
        QTest::newRow("JSON value of five stays") << u"\"password\": \"abcde\""_s << u"\"password\": \"abcde\""_s;
        QTest::newRow("single-quoted key and value") << u"{'password': 'hunter2x'}"_s << u"{'password': '[hidden]'}"_s;
        QTest::newRow("single-quoted value of five stays") << u"'secret': 'abcde'"_s << u"'secret': 'abcde'"_s;
        QTest::newRow("JSON value of six") << u"\"password\": \"abcdef\""_s << u"\"password\": \"[hidden]\""_s;
        QTest::newRow("JSON value with an apostrophe")
            << u"{\"password\": \"it's-a-secret\"}"_s << u"{\"password\": \"[hidden]\"}"_s;
        QTest::newRow("JSON value with spaces, and the next key")
            << u"{\"passphrase\": \"correct horse battery\", \"user\": \"ada\"}"_s
            << u"{\"passphrase\": \"[hidden]\", \"user\": \"ada\"}"_s;
        QTest::newRow("JSON value with an escaped quote")
            << u"{\"api_key\": \"ab\\\"cdefgh\"}"_s << u"{\"api_key\": \"[hidden]\"}"_s;
        QTest::newRow("JSON value cut short") << u"{\"token\": \"abcdefgh"_s << u"{\"token\": \"[hidden]"_s;
        QTest::newRow("JSON header map") << u"{\"headers\": {\"Authorization\": \"Bearer abcdefghi\"}}"_s
                                         << u"{\"headers\": {\"Authorization\": \"[hidden]\"}}"_s;
        QTest::newRow("JSON number") << u"{\"token\": 12345678}"_s << u"{\"token\": [hidden]}"_s;
        // A quoted value ends at its own closing quote, whatever other quotes it holds.
        QTest::newRow("double-quoted value with an apostrophe") << u"password=\"p'4ssw0rd!\""_s << u"[hidden]"_s;
        QTest::newRow("single-quoted value with a quote") << u"password: 'ab\"cdefgh'"_s << u"[hidden]"_s;
        QTest::newRow("escaped quote") << u"token=\"ab\\\"cdefghij\""_s << u"[hidden]"_s;
        QTest::newRow("quoted value with spaces")
            << u"password=\"correct horse battery\" user=ada"_s << u"[hidden] user=ada"_s;
        QTest::newRow("quoted value cut short") << u"password=\"abcdefgh"_s << u"[hidden]"_s;
        // An authorization's scheme and its credentials, whatever the scheme.
        QTest::newRow("Basic") << u"Authorization: Basic dXNlcjpwYXNz"_s << u"[hidden]"_s;
        QTest::newRow("token scheme") << u"Authorization: token abcdef123 sent"_s << u"[hidden] sent"_s;
        QTest::newRow("short Bearer") << u"Authorization: Bearer abcdefgh"_s << u"[hidden]"_s;
        QTest::newRow("Bearer outside the token set") << u"authorization=Bearer abc$defghijklmn"_s << u"[hidden]"_s;
        QTest::newRow("curl header") << u"curl -H \"Authorization: token abcdef123\" https://api.example.com"_s
                                     << u"curl -H \"[hidden]\" https://api.example.com"_s;
        QTest::newRow("curl header, long Bearer")
            << u"curl -H 'Authorization: Bearer abcdefghijklmnop' https://api.example.com"_s
            << u"curl -H '[hidden]' https://api.example.com"_s;
        QTest::newRow("curl API key") << u"curl -H \"X-Api-Key: abcdef12\" https://api.example.com"_s
                                      << u"curl -H \"[hidden]\" https://api.example.com"_s;
        // The other key words that name only secrets.
        QTest::newRow("api_key") << u"api_key=abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("apikey") << u"apikey: abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("api-key") << u"api-key = abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("x-api-key") << u"x-api-key: abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("private_key") << u"private_key=abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("passwd") << u"passwd: abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("passphrase") << u"passphrase=abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("key mid-sentence stays") << u"The key: abcdefgh"_s << u"The key: abcdefgh"_s;
        QTest::newRow("auth with a colon mid-sentence stays") << u"Use auth: abcdefgh"_s << u"Use auth: abcdefgh"_s;
        // The bare key word pwd, and key and auth as a whole key name in a key-value form.
        QTest::newRow("pwd") << u"pwd=abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("JSON pwd") << u"{\"pwd\": \"hunter2x\"}"_s << u"{\"pwd\": \"[hidden]\"}"_s;
        QTest::newRow("JSON key as the whole name") << u"{\"key\": \"dGhpcyBzZWNyZXQ\", \"user\": \"ada\"}"_s
                                                    << u"{\"key\": \"[hidden]\", \"user\": \"ada\"}"_s;
        QTest::newRow("single-quoted auth as the whole name")
            << u"{'auth': 'abcdef123'}"_s << u"{'auth': '[hidden]'}"_s;
        QTest::newRow("key= as the whole name") << u"key=abcdefgh12"_s << u"[hidden]"_s;
        QTest::newRow("auth= as the whole name") << u"auth=abcdefgh"_s << u"[hidden]"_s;
        QTest::newRow("a key in an address's query")
            << u"https://maps.example.com/v1?key=AIzaSyD123"_s << u"https://maps.example.com/v1?[hidden]"_s;
        QTest::newRow("a name that only ends in key stays") << u"monkey=bananas12"_s << u"monkey=bananas12"_s;
        QTest::newRow("a name that only starts with auth stays") << u"author=Lovelace"_s << u"author=Lovelace"_s;
        QTest::newRow("JSON name that only ends in key stays")
            << u"{\"monkey\": \"bananas12\"}"_s << u"{\"monkey\": \"bananas12\"}"_s;
        // Prose that merely mentions a key word stays as it is.
        QTest::newRow("prose: pwd") << u"Run pwd to print the folder"_s << u"Run pwd to print the folder"_s;
        QTest::newRow("prose: key") << u"The key is in the drawer"_s << u"The key is in the drawer"_s;
        QTest::newRow("prose: auth") << u"Auth failed for ada"_s << u"Auth failed for ada"_s;
        QTest::newRow("prose: token") << u"The token expired yesterday"_s << u"The token expired yesterday"_s;
        QTest::newRow("prose: an environment name")
            << u"Set GITHUB_TOKEN in the settings"_s << u"Set GITHUB_TOKEN in the settings"_s;
        // Environment variables whose names end in a key word.
        QTest::newRow("environment: secret access key")
            << u"export AWS_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG"_s << u"export [hidden]"_s;
        QTest::newRow("environment: database password") << u"DB_PASSWORD=hunter22 ./run"_s << u"[hidden] ./run"_s;
        QTest::newRow("environment: token after a colon") << u"GITHUB_TOKEN: abcdefgh123"_s << u"[hidden]"_s;
        // A private key's body.
        QTest::newRow("PEM after an unquoted private_key")
            << u"private_key: -----BEGIN RSA PRIVATE KEY-----\nMIIEowIBAAKCAQEA7\nabcDEF123\n"
               "-----END RSA PRIVATE KEY-----\ndone"_s
            << u"[hidden]\ndone"_s;
        QTest::newRow("PEM alone") << u"key file:\n-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXk\n"
                                      "-----END OPENSSH PRIVATE KEY-----"_s
                                   << u"key file:\n[hidden]"_s;
        QTest::newRow("PEM cut short") << u"-----BEGIN PRIVATE KEY-----\nMIIEvQIBADAN"_s << u"[hidden]"_s;
        QTest::newRow("a public key stays") << u"-----BEGIN PUBLIC KEY-----\nMIIBIjANBgkq\n-----END PUBLIC KEY-----"_s
                                            << u"-----BEGIN PUBLIC KEY-----\nMIIBIjANBgkq\n-----END PUBLIC KEY-----"_s;
        QTest::newRow("private key body under its name")
            << u"private_key: |\n  MIIEowIBAAKCAQEA7\n  abcDEF123\nuser: ada"_s << u"[hidden]\nuser: ada"_s;
        // A passphrase of several words, and a Bearer value of two words.
        QTest::newRow("passphrase of several words") << u"passphrase: correct horse battery staple"_s << u"[hidden]"_s;
        QTest::newRow("passphrase of several words, then a line")
            << u"passphrase=correct horse\nnext line"_s << u"[hidden]\nnext line"_s;
        QTest::newRow("two-word Bearer value") << u"token: Bearer abcdefgh"_s << u"[hidden]"_s;
        QTest::newRow("two-word Bearer value of an API key") << u"X-Api-Key: Bearer abc12 sent"_s << u"[hidden] sent"_s;
        // An option followed by its value, of any length.
        QTest::newRow("option and value")
            << u"login --password hunt2 --verbose"_s << u"login --password [hidden] --verbose"_s;
        QTest::newRow("option and quoted value")
            << u"login --password \"two words\" --verbose"_s << u"login --password [hidden] --verbose"_s;
        // An option whose name ends in a key word.
        QTest::newRow("option ending in token")
            << u"deploy --access_token abc123 --force"_s << u"deploy --access_token [hidden] --force"_s;
        QTest::newRow("option ending in password")
            << u"psql --db-password s3cret"_s << u"psql --db-password [hidden]"_s;
        QTest::newRow("option named as an environment variable")
            << u"run --GITHUB_TOKEN ghx1234"_s << u"run --GITHUB_TOKEN [hidden]"_s;
        QTest::newRow("option that only starts with a key word stays")
            << u"split --tokenizer simple"_s << u"split --tokenizer simple"_s;
        QTest::newRow("option followed by another stays")
            << u"login --no-password --verbose"_s << u"login --no-password --verbose"_s;
        // The password of an address's user part.
        QTest::newRow("address with a password") << u"cloned https://ada:s3cr3t@example.com/repo.git"_s
                                                 << u"cloned https://ada:[hidden]@example.com/repo.git"_s;
        QTest::newRow("address with a password only")
            << u"redis://:s3cr3t@cache:6379/0"_s << u"redis://:[hidden]@cache:6379/0"_s;
        QTest::newRow("address with an @ in its password") << u"cloned https://ada:p@ss@example.com/repo.git"_s
                                                           << u"cloned https://ada:[hidden]@example.com/repo.git"_s;
        QTest::newRow("address with a port stays")
            << u"https://example.com:8443/a?to=b@c"_s << u"https://example.com:8443/a?to=b@c"_s;
        // A name whose last word is key or auth, in any case, as an AWS credentials file writes it.
        QTest::newRow("name ending in _key")
            << u"aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"_s << u"[hidden]"_s;
        QTest::newRow("AWS credentials file")
            << u"[default]\naws_access_key_id = AKIAIOSFODNN7EXAMPLE\naws_secret_access_key = wJalrXUtnFEMI/K7MDENG\n"_s
            << u"[default]\naws_access_key_id = AKIAIOSFODNN7EXAMPLE\n[hidden]\n"_s;
        QTest::newRow("name ending in _key, with a colon") << u"secret_key: abcdef12"_s << u"[hidden]"_s;
        QTest::newRow("name ending in _key, mixed case") << u"config.Secret_Key=abcdef12"_s << u"config.[hidden]"_s;
        QTest::newRow("name ending in _auth")
            << u"//registry.npmjs.org/:_auth=dXNlcjpwYXNz"_s << u"//registry.npmjs.org/:[hidden]"_s;
        QTest::newRow("JSON name ending in _key")
            << u"{\"secret_key\": \"abcdef12\"}"_s << u"{\"secret_key\": \"[hidden]\"}"_s;
        QTest::newRow("name ending in _key, value of five stays") << u"sort_key: title"_s << u"sort_key: title"_s;
        // key and auth as YAML keys: a line that starts with them, lower case.
        QTest::newRow("YAML key") << u"key: abcdefgh"_s << u"[hidden]"_s;
        QTest::newRow("YAML auth") << u"auth: abcdefgh"_s << u"[hidden]"_s;
        QTest::newRow("YAML key, indented under a list's dash")
            << u"creds:\n  - key: dGhpcyBzZWNyZXQ\n    user: ada"_s << u"creds:\n  - [hidden]\n    user: ada"_s;
        QTest::newRow("YAML key, quoted") << u"auth: \"dXNlcjpwYXNz\""_s << u"[hidden]"_s;
        QTest::newRow("prose: key with a colon in a sentence")
            << u"The key: we ship Monday"_s << u"The key: we ship Monday"_s;
        QTest::newRow("prose: a legend's heading") << u"Key: checkmarks mean done"_s << u"Key: checkmarks mean done"_s;
        QTest::newRow("prose: the key to a plan") << u"the key to this plan"_s << u"the key to this plan"_s;
        // --key and --auth as options, and every such option with "=".
        QTest::newRow("option --key") << u"tool --key s3cr3t --verbose"_s << u"tool --key [hidden] --verbose"_s;
        QTest::newRow("option --key=") << u"tool --key=s3cr3t"_s << u"tool --key=[hidden]"_s;
        QTest::newRow("option --auth") << u"http --auth ada:pw example.com"_s << u"http --auth [hidden] example.com"_s;
        QTest::newRow("option --password= with a short value")
            << u"login --password=abc"_s << u"login --password=[hidden]"_s;
        QTest::newRow("prose: an option named in a sentence")
            << u"Use --password to pass the value"_s << u"Use --password to pass the value"_s;
        QTest::newRow("prose: an option's flag")
            << u"Set the --token flag instead"_s << u"Set the --token flag instead"_s;
        QTest::newRow("an option that only ends in key stays") << u"ssh --monkey abc"_s << u"ssh --monkey abc"_s;
        // An authorization's credentials of several words, up to plain words of a sentence.
        QTest::newRow("the second word of a Bearer value") << u"Authorization: Bearer first SECRET"_s << u"[hidden]"_s;
        QTest::newRow("the word after a long Bearer token")
            << u"Authorization: Bearer abcdefghijklmnop SECRET"_s << u"[hidden]"_s;
        QTest::newRow("the word after a key word's Bearer value")
            << u"token: Bearer abcdefghijklmnop SECRET"_s << u"[hidden]"_s;
        QTest::newRow("AWS signature")
            << u"Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20150830/us-east-1/iam/aws4_request, "
               "SignedHeaders=content-type;host;x-amz-date, "
               "Signature=5d672d79c15b13162d9279b0855cfba6789a8edb4c82c400e06b5924a6f2b5d7"_s
            << u"[hidden]"_s;
        QTest::newRow("Digest")
            << u"Authorization: Digest username=\"ada\", realm=\"Example Realm\", nonce=\"dcd98b7102dd2f0e\", "
               "uri=\"/\", response=\"6629fae49393a05397450978507c4ef1\", qop=auth"_s
            << u"[hidden]"_s;
        QTest::newRow("Digest in a quoted header")
            << u"curl -H 'Authorization: Digest username=\"ada\", response=\"6629fae49393a05397450978507c4ef1\"' "
               "https://api.example.com"_s
            << u"curl -H '[hidden]' https://api.example.com"_s;
        QTest::newRow("a sentence after the credentials stays")
            << u"Authorization: Bearer abcdefgh was sent."_s << u"[hidden] was sent."_s;
        // A user's password on a command line.
        QTest::newRow("curl -u") << u"curl -u ada:s3cr3t https://api.example.com"_s
                                 << u"curl -u ada:[hidden] https://api.example.com"_s;
        QTest::newRow("curl --user, quoted") << u"curl --user 'ada:s3 cr3t' https://api.example.com"_s
                                             << u"curl --user 'ada:[hidden]' https://api.example.com"_s;
        QTest::newRow("curl -u without a space")
            << u"curl -uada:s3cr3t example.com"_s << u"curl -uada:[hidden] example.com"_s;
        QTest::newRow("a user and group id stays")
            << u"docker run -u 1000:1000 alpine"_s << u"docker run -u 1000:1000 alpine"_s;
        QTest::newRow("mysql -p") << u"mysql -u root -pSECRET shop"_s << u"mysql -u root -p[hidden] shop"_s;
        QTest::newRow("mysqldump -p, quoted")
            << u"mysqldump -uroot -p's3 cret' shop > shop.sql"_s << u"mysqldump -uroot -p[hidden] shop > shop.sql"_s;
        QTest::newRow("mysql -p alone asks") << u"mysql -u root -p shop"_s << u"mysql -u root -p shop"_s;
        QTest::newRow("a compiler's -pthread stays") << u"gcc -pthread main.c"_s << u"gcc -pthread main.c"_s;
        QTest::newRow("docker login -p") << u"docker login -u ada -p SECRET registry.example.com"_s
                                         << u"docker login -u ada -p [hidden] registry.example.com"_s;
        QTest::newRow("prose: a registry login's -p in a sentence")
            << u"Use docker login -p to pass it"_s << u"Use docker login -p to pass it"_s;
        QTest::newRow("docker login from standard input stays")
            << u"docker login -u ada --password-stdin"_s << u"docker login -u ada --password-stdin"_s;
        // A .netrc entry's password.
        QTest::newRow(".netrc on one line") << u"machine api.example.com login ada password s3cr3t"_s
                                            << u"machine api.example.com login ada password [hidden]"_s;
        QTest::newRow(".netrc on lines") << u"machine api.example.com\n  login ada\n  password s3cr3t\n"_s
                                         << u"machine api.example.com\n  login ada\n  password [hidden]\n"_s;
        QTest::newRow(".netrc default") << u"default login anonymous password ada@example.com"_s
                                        << u"default login anonymous password [hidden]"_s;
        QTest::newRow("prose: password reset")
            << u"password reset emails were sent"_s << u"password reset emails were sent"_s;
        QTest::newRow("prose: a machine and a password")
            << u"a machine learning password checker"_s << u"a machine learning password checker"_s;
        QTest::newRow("prose: password by default")
            << u"By default password login is off"_s << u"By default password login is off"_s;
        // Cookies named like sessions.
        QTest::newRow("session cookie") << u"Cookie: sessionid=abc123def456; theme=dark"_s
                                        << u"Cookie: sessionid=[hidden]; theme=dark"_s;
        QTest::newRow("PHP session cookie set") << u"Set-Cookie: PHPSESSID=9k2j3h4g5f6d; Path=/; HttpOnly"_s
                                                << u"Set-Cookie: PHPSESSID=[hidden]; Path=/; HttpOnly"_s;
        QTest::newRow("Java session cookie") << u"JSESSIONID=1A2B3C4D5E6F"_s << u"JSESSIONID=[hidden]"_s;
        QTest::newRow("Express session cookie")
            << u"Cookie: connect.sid=s%3Aabc123def.xyz"_s << u"Cookie: connect.sid=[hidden]"_s;
        QTest::newRow("a session setting stays") << u"session_timeout=36000000"_s << u"session_timeout=36000000"_s;
        // Keys in connection strings.
        QTest::newRow("storage account key")
            << u"DefaultEndpointsProtocol=https;AccountName=acme;AccountKey=Eby8vdM02xNOcqFlq+UwJPLlmEtlCD/"
               u"XJ1OUzFT50uSRZ6IFs=="
               ";EndpointSuffix=core.windows.net"_s
            << u"DefaultEndpointsProtocol=https;AccountName=acme;AccountKey=[hidden];EndpointSuffix=core.windows.net"_s;
        QTest::newRow("service bus key")
            << u"Endpoint=sb://acme.servicebus.windows.net/;SharedAccessKeyName=RootManageSharedAccessKey;"
               "SharedAccessKey=abcDEF123+/="_s
            << u"Endpoint=sb://acme.servicebus.windows.net/;SharedAccessKeyName=RootManageSharedAccessKey;"
               "SharedAccessKey=[hidden]"_s;
        // JSON web tokens and GitLab tokens on their own.
        QTest::newRow("JSON web token")
            << u"id eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U sent"_s
            << u"id [hidden] sent"_s;
        QTest::newRow("JSON web token without a signature")
            << u"eyJhbGciOiJub25lIn0.eyJzdWIiOiIxMjM0In0."_s << u"[hidden]"_s;
        QTest::newRow("a token's header alone stays")
            << u"eyJhbGciOiJIUzI1NiJ9 is a header"_s << u"eyJhbGciOiJIUzI1NiJ9 is a header"_s;
        QTest::newRow("GitLab personal token")
            << u"cloned with glpat-Abc123def456ghi789jk"_s << u"cloned with [hidden]"_s;
        QTest::newRow("GitLab deploy token") << u"gldt-Abc123def456ghi789jk0"_s << u"[hidden]"_s;
        QTest::newRow("GitLab token too short stays") << u"glpat-abc"_s << u"glpat-abc"_s;
        // What command-line tools, configuration files and APIs print, hidden by the name their value goes by.
        QTest::newRow("aws sts assume-role")
            << u"{\n    \"Credentials\": {\n        \"AccessKeyId\": \"ASIAJEXAMPLEXEG2JICEA\",\n"
               "        \"SecretAccessKey\": \"9drTJvcXLB89EXAMPLELB8923FB892xMFI\",\n"
               "        \"SessionToken\": \"AQoXdzELDDY//////////wEaoAK1wvxJY12r2IrDFT2IvAzTCn3z==\",\n"
               "        \"Expiration\": \"2016-03-15T00:05:07Z\"\n    }\n}"_s
            << u"{\n    \"Credentials\": {\n        \"AccessKeyId\": \"ASIAJEXAMPLEXEG2JICEA\",\n"
               "        \"SecretAccessKey\": \"[hidden]\",\n        \"SessionToken\": \"[hidden]\",\n"
               "        \"Expiration\": \"2016-03-15T00:05:07Z\"\n    }\n}"_s;
        QTest::newRow("aws secretsmanager get-secret-value")
            << u"\"SecretString\": \"{\\\"username\\\":\\\"ada\\\",\\\"password\\\":\\\"hunter22\\\"}\""_s
            << u"\"SecretString\": \"[hidden]\""_s;
        QTest::newRow("kubeconfig client key")
            << u"  user:\n    client-certificate-data: LS0tLS1CRUdJTiBDRVJU\n"
               "    client-key-data: LS0tLS1CRUdJTiBSU0EgUFJJVkFURSBLRVk=\n"_s
            << u"  user:\n    client-certificate-data: LS0tLS1CRUdJTiBDRVJU\n    [hidden]\n"_s;
        QTest::newRow("TOML pass") << u"[database]\nuser = \"ada\"\npass = \"hunter22\"\n"_s
                                   << u"[database]\nuser = \"ada\"\n[hidden]\n"_s;
        QTest::newRow("YAML password under a section named credentials")
            << u"credentials:\n  username: ada\n  password: hunter22\n"_s
            << u"credentials:\n  username: ada\n  [hidden]\n"_s;
        QTest::newRow(".env, glued name") << u"export PGPASSWORD='s3cr3t!x'"_s << u"export [hidden]"_s;
        QTest::newRow(".env, password of a word of its own")
            << u"MYSQL_PWD=hunter22 mysql -u root"_s << u"[hidden] mysql -u root"_s;
        QTest::newRow(".env, Rails secret key base") << u"SECRET_KEY_BASE=8f4a1c2e9b7d6f3a0e5c"_s << u"[hidden]"_s;
        QTest::newRow(".env, Laravel app key")
            << u"APP_KEY=base64:2fl+Ktvkfl+Fuz4Qp/A75G2RTiWVA/ZoKZvp6fiiM10="_s << u"[hidden]"_s;
        QTest::newRow("docker compose environment list")
            << u"    environment:\n      - POSTGRES_PASSWORD=example123\n      - POSTGRES_DB=shop"_s
            << u"    environment:\n      - [hidden]\n      - POSTGRES_DB=shop"_s;
        QTest::newRow("docker inspect environment")
            << u"\"Env\": [\"POSTGRES_PASSWORD=example123\", \"PATH=/usr/bin\"]"_s
            << u"\"Env\": [\"[hidden]\", \"PATH=/usr/bin\"]"_s;
        QTest::newRow("Java properties, dotted")
            << u"spring.datasource.password=hunter22"_s << u"spring.datasource.[hidden]"_s;
        QTest::newRow("Java system property") << u"java -Djavax.net.ssl.keyStorePassword=changeit -jar app.jar"_s
                                              << u"java -Djavax.net.ssl.[hidden] -jar app.jar"_s;
        QTest::newRow("keytool store passwords")
            << u"keytool -importkeystore -srcstorepass changeit -deststorepass s3cret"_s
            << u"keytool -importkeystore -srcstorepass [hidden] -deststorepass [hidden]"_s;
        QTest::newRow("openssl pass:") << u"openssl pkcs12 -export -passout pass:s3cr3tpw -out cert.p12"_s
                                       << u"openssl pkcs12 -export -passout [hidden] -out cert.p12"_s;
        QTest::newRow("camelCase name in a script")
            << u"const config = { clientSecret: \"abc123xyz789\" };"_s << u"const config = { [hidden] };"_s;
        QTest::newRow("PHP array") << u"'password' => 'hunter22',"_s << u"'password' => '[hidden]',"_s;
        QTest::newRow("Python keyword arguments")
            << u"Credentials(token='ya29abcdefgh', refresh_token='1//0abcdefghijkl')"_s
            << u"Credentials([hidden], [hidden])"_s;
        QTest::newRow("Maven settings")
            << u"<server><id>central</id><username>ada</username><password>s3cr3t</password></server>"_s
            << u"<server><id>central</id><username>ada</username><password>[hidden]</password></server>"_s;
        QTest::newRow(".NET setting") << u"<add key=\"ClearTextPassword\" value=\"hunter22\" />"_s
                                      << u"<add key=\"ClearTextPassword\" value=\"[hidden]\" />"_s;
        QTest::newRow("SQL Server connection string") << u"Server=db;Database=shop;User Id=sa;Password=My$ecret1;"_s
                                                      << u"Server=db;Database=shop;User Id=sa;Password=[hidden];"_s;
        QTest::newRow("git credential fill") << u"protocol=https\nhost=github.com\nusername=ada\npassword=hunter22x\n"_s
                                             << u"protocol=https\nhost=github.com\nusername=ada\n[hidden]\n"_s;
        QTest::newRow("npmrc auth token")
            << u"//registry.npmjs.org/:_authToken=NpmT0ken1234"_s << u"//registry.npmjs.org/:[hidden]"_s;
        QTest::newRow("OAuth token response")
            << u"{\"access_token\": \"abc123def456\", \"token_type\": \"Bearer\", \"expires_in\": 3600, "
               "\"refresh_token\": \"xyz987654321\"}"_s
            << u"{\"access_token\": \"[hidden]\", \"token_type\": \"Bearer\", \"expires_in\": 3600, "
               "\"refresh_token\": \"[hidden]\"}"_s;
        QTest::newRow("access token in a query") << u"GET /v1/me?access_token=EAACEdEose0cBA1234&fields=id,name"_s
                                                 << u"GET /v1/me?[hidden]&fields=id,name"_s;
        QTest::newRow("client secret in a form body")
            << u"curl -d \"client_secret=s3cr3tvalue&grant_type=client_credentials\" https://auth.example.com"_s
            << u"curl -d \"[hidden]&grant_type=client_credentials\" https://auth.example.com"_s;
        QTest::newRow("S3 presigned address")
            << u"https://acme.s3.amazonaws.com/report.pdf?X-Amz-Algorithm=AWS4-HMAC-SHA256"
               "&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20240101%2Fus-east-1%2Fs3%2Faws4_request"
               "&X-Amz-Date=20240101T000000Z&X-Amz-Expires=3600&X-Amz-SignedHeaders=host"
               "&X-Amz-Signature=fe5f80f77d5fa3beca038a248ff027d0445342fe2855ddc963176630326f1024"_s
            << u"https://acme.s3.amazonaws.com/report.pdf?X-Amz-Algorithm=AWS4-HMAC-SHA256&[hidden]"
               "&X-Amz-Date=20240101T000000Z&X-Amz-Expires=3600&X-Amz-SignedHeaders=host&[hidden]"_s;
        QTest::newRow("Azure shared access signature")
            << u"https://acme.blob.core.windows.net/c/f.txt?sv=2021-08-06&sr=b&sp=r&sig=abc%2Bdef%3D1234"_s
            << u"https://acme.blob.core.windows.net/c/f.txt?sv=2021-08-06&sr=b&sp=r&[hidden]"_s;
        QTest::newRow("header X-Auth-Token") << u"X-Auth-Token: 5f4dcc3b5aa765d61d83"_s << u"[hidden]"_s;
        QTest::newRow("GitLab's header in curl")
            << u"curl -H \"PRIVATE-TOKEN: abcdef1234567890\" https://gitlab.example.com/api/v4/projects"_s
            << u"curl -H \"[hidden]\" https://gitlab.example.com/api/v4/projects"_s;
        QTest::newRow("proxy authorization")
            << u"Proxy-Authorization: Basic YWxhZGRpbjpvcGVuc2VzYW1l"_s << u"[hidden]"_s;
        QTest::newRow("curl --oauth2-bearer") << u"curl --oauth2-bearer abcdef123 https://api.example.com"_s
                                              << u"curl --oauth2-bearer [hidden] https://api.example.com"_s;
        QTest::newRow("wget --http-password=")
            << u"wget --http-user=ada --http-password=s3cret https://example.com/f"_s
            << u"wget --http-user=ada --http-password=[hidden] https://example.com/f"_s;
        QTest::newRow("kubectl secret from a literal")
            << u"kubectl create secret generic db --from-literal=password=s3cr3tpw"_s
            << u"kubectl create secret generic db --from-literal=[hidden]"_s;
        QTest::newRow("helm --set") << u"helm install app ./chart --set auth.rootPassword=s3cr3tpw"_s
                                    << u"helm install app ./chart --set auth.[hidden]"_s;
        QTest::newRow("curl -u, an escaped quote in the password")
            << u"curl -u \"admin:pa\\\"ss\" https://api.example.com"_s
            << u"curl -u \"admin:[hidden]\" https://api.example.com"_s;
        // Commands that take a password by a short option of their own.
        QTest::newRow("redis-cli -a") << u"redis-cli -h cache.internal -a s3cr3tpass --no-auth-warning ping"_s
                                      << u"redis-cli -h cache.internal -a [hidden] --no-auth-warning ping"_s;
        QTest::newRow("sshpass -p") << u"sshpass -p 'S3cr3t!' ssh deploy@web1 uptime"_s
                                    << u"sshpass -p [hidden] ssh deploy@web1 uptime"_s;
        QTest::newRow("mongosh -p") << u"mongosh -u admin -p s3cr3tpw --authenticationDatabase admin"_s
                                    << u"mongosh -u admin -p [hidden] --authenticationDatabase admin"_s;
        QTest::newRow("ldapsearch -w") << u"ldapsearch -x -D cn=admin,dc=example -w s3cr3tpw -b dc=example"_s
                                       << u"ldapsearch -x -D cn=admin,dc=example -w [hidden] -b dc=example"_s;
        QTest::newRow("sqlcmd -P") << u"sqlcmd -S db -U sa -P 'My$ecret1' -Q \"SELECT 1\""_s
                                   << u"sqlcmd -S db -U sa -P [hidden] -Q \"SELECT 1\""_s;
        QTest::newRow("zip -P") << u"zip -P s3cr3tpw backup.zip notes.txt"_s
                                << u"zip -P [hidden] backup.zip notes.txt"_s;
        QTest::newRow("7z -p") << u"7z a -ps3cr3tpw backup.7z notes"_s << u"7z a -p[hidden] backup.7z notes"_s;
        QTest::newRow("az login -p") << u"az login --service-principal -u 1b2c3d4e -p s3cr3tpw --tenant acme"_s
                                     << u"az login --service-principal -u 1b2c3d4e -p [hidden] --tenant acme"_s;
        QTest::newRow("the next command's -p after a pipe stays")
            << u"mysqldump shop | pigz -p4 > shop.sql.gz"_s << u"mysqldump shop | pigz -p4 > shop.sql.gz"_s;
        // Tokens of well-known formats, on their own.
        QTest::newRow("Stripe secret key")
            << u"charged with sk_live_4eC39HqLyjWDarjtT1zdp7dc"_s << u"charged with [hidden]"_s;
        QTest::newRow("Slack bot token") << u"xoxb-123456789012-1234567890123-AbCdEfGhIjKlMnOpQrStUvWx ok"_s
                                         << u"[hidden] ok"_s;
        QTest::newRow("Google API key") << u"key AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY used"_s
                                        << u"key [hidden] used"_s;
        QTest::newRow("Google OAuth access token")
            << u"ya29.a0AfH6SMBx7Yk9qLmN3pQr5sTuVwXyZ01234 (gcloud auth print-access-token)"_s
            << u"[hidden] (gcloud auth print-access-token)"_s;
        QTest::newRow("npm token") << u"npm_abcdefghijklmnopqrstuvwxyz0123456789"_s << u"[hidden]"_s;
        QTest::newRow("OpenAI key") << u"sk-proj-Ab3dEf6hIj9kLm2nOp5qRs8tUv1wXy4z"_s << u"[hidden]"_s;
        QTest::newRow("Vault token in its table")
            << u"token                hvs.CAESIJlWh1H7xg3abcdefghijklmnop"_s << u"token                [hidden]"_s;
        QTest::newRow("Slack webhook")
            << u"posted to https://hooks.slack.com/services/T0001/B0002/XXXXXXXXXXXXXXXXXXXXXXXX"_s
            << u"posted to https://hooks.slack.com/services/[hidden]"_s;
        // Prose and settings that only mention a secret's word stay as they are.
        QTest::newRow("prose: token economy") << u"The token economy grew fast"_s << u"The token economy grew fast"_s;
        QTest::newRow("prose: a flag that is documented") << u"The --password flag is documented in the manual"_s
                                                          << u"The --password flag is documented in the manual"_s;
        QTest::newRow("prose: the secret to bread")
            << u"The secret to good bread is patience"_s << u"The secret to good bread is patience"_s;
        QTest::newRow("prose: a forgotten password") << u"Forgot your password? Reset it from the sign-in page"_s
                                                     << u"Forgot your password? Reset it from the sign-in page"_s;
        QTest::newRow("prose: a mountain pass")
            << u"We took the pass: beautiful views"_s << u"We took the pass: beautiful views"_s;
        QTest::newRow("prose: an API key mentioned")
            << u"The API key: see your dashboard"_s << u"The API key: see your dashboard"_s;
        QTest::newRow("prose: authentication")
            << u"Authentication: succeeded for ada"_s << u"Authentication: succeeded for ada"_s;
        QTest::newRow("a count of tokens stays") << u"Tokens: 1,234 in, 567 out"_s << u"Tokens: 1,234 in, 567 out"_s;
        QTest::newRow("token counts stay") << u"usage: prompt_tokens=1234567 completion_tokens=89012"_s
                                           << u"usage: prompt_tokens=1234567 completion_tokens=89012"_s;
        QTest::newRow("a name that only starts with a secret's word stays")
            << u"password_reset_url=https://example.com/reset"_s << u"password_reset_url=https://example.com/reset"_s;
        QTest::newRow("a name that only ends in pass stays")
            << u"proxy_bypass=localhost,127.0.0.1"_s << u"proxy_bypass=localhost,127.0.0.1"_s;
        QTest::newRow("a key that opens nothing stays")
            << u"partition_key: customer_id"_s << u"partition_key: customer_id"_s;
        QTest::newRow("an OAuth client id stays") << u"client_id=abcdef123456"_s << u"client_id=abcdef123456"_s;
        QTest::newRow("a slug that starts like a key stays") << u"see sk-learn-style-pipelines-and-estimators-guide"_s
                                                             << u"see sk-learn-style-pipelines-and-estimators-guide"_s;
        // A password joined to its user in a login's one argument: Samba's user%password, Oracle's
        // user/password@database (SQL*Plus, Data Pump, JDBC's thin driver).
        QTest::newRow("smbclient -U user%password")
            << u"smbclient //fs1/share -U ada%s3cr3tpw -c ls"_s << u"smbclient //fs1/share -U ada%[hidden] -c ls"_s;
        QTest::newRow("smbclient --user=, a domain's user") << u"smbclient --user=ACME\\ada%s3cr3tpw //fs1/share"_s
                                                            << u"smbclient --user=ACME\\ada%[hidden] //fs1/share"_s;
        QTest::newRow("sqlplus user/password@database")
            << u"sqlplus scott/tiger@orcl @report.sql"_s << u"sqlplus scott/[hidden]@orcl @report.sql"_s;
        QTest::newRow("sqlplus, a quoted password and an address")
            << u"sqlplus -s sys/\"p@ss w0rd\"@//db.example.com:1521/ORCLPDB1 as sysdba"_s
            << u"sqlplus -s sys/[hidden]@//db.example.com:1521/ORCLPDB1 as sysdba"_s;
        QTest::newRow("Data Pump userid=") << u"expdp userid=system/Manager1@10.0.0.5:1521/orcl schemas=shop"_s
                                           << u"expdp userid=system/[hidden]@10.0.0.5:1521/orcl schemas=shop"_s;
        QTest::newRow("JDBC thin user/password@")
            << u"url: jdbc:oracle:thin:scott/tiger@//db.example.com:1521/orcl"_s
            << u"url: jdbc:oracle:thin:scott/[hidden]@//db.example.com:1521/orcl"_s;
        // A header whose name says key, however it names what the key opens.
        QTest::newRow("header ending in -Key")
            << u"curl -H \"Ocp-Apim-Subscription-Key: 0123456789abcdef\" https://api.example.com"_s
            << u"curl -H \"[hidden]\" https://api.example.com"_s;
        QTest::newRow("header ending in -KEY") << u"DD-APPLICATION-KEY: 0123456789abcdef"_s << u"[hidden]"_s;
        QTest::newRow("JSON header ending in -Key") << u"{\"Ocp-Apim-Subscription-Key\": \"0123456789abcdef\"}"_s
                                                    << u"{\"Ocp-Apim-Subscription-Key\": \"[hidden]\"}"_s;
        // Private keys in the other formats of their files.
        QTest::newRow("PuTTY key file")
            << u"PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nComment: ed25519-key-20240101\n"
               "Public-Lines: 2\nAAAAC3NzaC1lZDI1NTE5AAAAIHv8d0dJ\nZXhhbXBsZQ==\nPrivate-Lines: 2\n"
               "AAAAIBbWn0aG0wZXhhbXBs\nZXNlY3JldA==\nPrivate-MAC: 8f1c4f7fd2c6b3a1\n"_s
            << u"PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nComment: ed25519-key-20240101\n"
               "Public-Lines: 2\nAAAAC3NzaC1lZDI1NTE5AAAAIHv8d0dJ\nZXhhbXBsZQ==\nPrivate-Lines: 2\n"
               "[hidden]\nPrivate-MAC: 8f1c4f7fd2c6b3a1\n"_s;
        QTest::newRow("PuTTY key file cut short")
            << u"Private-Lines: 14\r\nAAAAIBbWn0aG0wZXhhbXBs"_s << u"Private-Lines: 14\r\n[hidden]"_s;
        QTest::newRow("SSH.com private key")
            << u"---- BEGIN SSH2 ENCRYPTED PRIVATE KEY ----\nComment: \"ada\"\nP2/56wAAAi4AAAA3aWYtbW9k\n"
               "---- END SSH2 ENCRYPTED PRIVATE KEY ----\ndone"_s
            << u"[hidden]\ndone"_s;
        // key and auth as the last part of a dotted name, before a colon as YAML and properties write it.
        QTest::newRow("dotted name ending in key") << u"api.key: 8f14e45fceea167a"_s << u"api.[hidden]"_s;
        QTest::newRow("dotted name ending in auth, indented")
            << u"registry:\n  registry.auth: dXNlcjpwYXNz\n"_s << u"registry:\n  registry.[hidden]\n"_s;
        QTest::newRow("Kubernetes secret's tls.key")
            << u"data:\n  tls.crt: LS0tLS1CRUdJTg==\n  tls.key: LS0tLS1CRUdJTg==\n"_s
            << u"data:\n  tls.crt: LS0tLS1CRUdJTg==\n  tls.[hidden]\n"_s;
        // Commands that take a password by an option of their own: after it, or as the command's last word.
        QTest::newRow("htpasswd -b") << u"htpasswd -b /etc/nginx/.htpasswd ada s3cr3tpw"_s
                                     << u"htpasswd -b /etc/nginx/.htpasswd ada [hidden]"_s;
        QTest::newRow("htpasswd -nbB, then a pipe")
            << u"htpasswd -nbB ada 'two words' | tee -a users"_s << u"htpasswd -nbB ada [hidden] | tee -a users"_s;
        QTest::newRow("ssh-keygen -N") << u"ssh-keygen -t ed25519 -N 'correct horse' -f ~/.ssh/id_ed25519"_s
                                       << u"ssh-keygen -t ed25519 -N [hidden] -f ~/.ssh/id_ed25519"_s;
        QTest::newRow("ssh-keygen -P and -N")
            << u"ssh-keygen -p -P oldpass1 -N newpass2 -f key"_s << u"ssh-keygen -p -P [hidden] -N [hidden] -f key"_s;
        QTest::newRow("openssl enc -k") << u"openssl enc -aes-256-cbc -salt -in notes.txt -out notes.enc -k s3cr3tpw"_s
                                        << u"openssl enc -aes-256-cbc -salt -in notes.txt -out notes.enc -k [hidden]"_s;
        QTest::newRow("openssl enc -K")
            << u"openssl enc -aes-128-cbc -K 000102030405060708090a0b0c0d0e0f -iv 00 -in f"_s
            << u"openssl enc -aes-128-cbc -K [hidden] -iv 00 -in f"_s;
        QTest::newRow("security -w") << u"security add-generic-password -a ada -s api -w s3cr3tpw -U"_s
                                     << u"security add-generic-password -a ada -s api -w [hidden] -U"_s;
        // A value that is itself a setting is that setting's to hide, and a word that says what went wrong is
        // no secret: the name before either stays.
        QTest::newRow("an action error naming its setting")
            << u"Bad credentials: token=abcdef123456"_s << u"Bad credentials: [hidden]"_s;
        QTest::newRow("an action error naming a token of a known format")
            << u"Bad credentials: token=ghp_abcdefghijklmnop1234"_s << u"Bad credentials: [hidden]"_s;
        QTest::newRow("a missing credential stays") << u"credentials: missing"_s << u"credentials: missing"_s;
        QTest::newRow("an expired token stays") << u"Error: token: expired."_s << u"Error: token: expired."_s;
        QTest::newRow("JSON, a key that is none stays") << u"{\"api_key\": \"none\", \"password\": \"REDACTED\"}"_s
                                                        << u"{\"api_key\": \"none\", \"password\": \"REDACTED\"}"_s;
        QTest::newRow("an option given none stays") << u"deploy --token none"_s << u"deploy --token none"_s;
        QTest::newRow("a value that only starts like such a word") << u"password: expired2024!"_s << u"[hidden]"_s;
        // What only looks like those forms stays.
        QTest::newRow("prose: bad credentials") << u"Bad credentials"_s << u"Bad credentials"_s;
        QTest::newRow("an action's version stays") << u"uses: actions/checkout@v4 and actions/setup-node@3.8.1"_s
                                                   << u"uses: actions/checkout@v4 and actions/setup-node@3.8.1"_s;
        QTest::newRow("a branch and a commit stay") << u"deployed acme/site@main, then acme/site@4f2c9e1"_s
                                                    << u"deployed acme/site@main, then acme/site@4f2c9e1"_s;
        QTest::newRow("an image's digest stays")
            << u"docker pull library/nginx@sha256:0d17b565c37bcbd895e9d92315a05c1c3c9a29f762b011a10c54a66cd53c9b31"_s
            << u"docker pull library/nginx@sha256:0d17b565c37bcbd895e9d92315a05c1c3c9a29f762b011a10c54a66cd53c9b31"_s;
        QTest::newRow("a scoped package stays") << u"npm i @angular/core@17.0.0"_s << u"npm i @angular/core@17.0.0"_s;
        QTest::newRow("an image at twice the size stays")
            << u"icons/logo@2x.png was added"_s << u"icons/logo@2x.png was added"_s;
        QTest::newRow("a login without a password stays")
            << u"sqlplus scott@orcl; psql -U postgres -d shop"_s << u"sqlplus scott@orcl; psql -U postgres -d shop"_s;
        QTest::newRow("a date's format stays") << u"date -u +%Y-%m-%dT%H:%M:%SZ"_s << u"date -u +%Y-%m-%dT%H:%M:%SZ"_s;
        QTest::newRow("pip -U stays") << u"pip install -U git+https://github.com/acme/tool"_s
                                      << u"pip install -U git+https://github.com/acme/tool"_s;
        QTest::newRow("an idempotency header's name in prose stays")
            << u"Send an Idempotency-Key with each retry"_s << u"Send an Idempotency-Key with each retry"_s;
        QTest::newRow("prose: a file named api.key")
            << u"Put it in api.key: the app reads it"_s << u"Put it in api.key: the app reads it"_s;
        QTest::newRow("prose: PuTTY's lines named")
            << u"Private-Lines: counts the lines after it"_s << u"Private-Lines: counts the lines after it"_s;
        QTest::newRow("ssh-keygen with an empty passphrase stays")
            << u"ssh-keygen -t ed25519 -N '' -f key"_s << u"ssh-keygen -t ed25519 -N '' -f key"_s;
        QTest::newRow("openssl enc -kfile stays") << u"openssl enc -d -aes-256-cbc -kfile pass.txt -in notes.enc"_s
                                                  << u"openssl enc -d -aes-256-cbc -kfile pass.txt -in notes.enc"_s;
        QTest::newRow("security -w that prints stays")
            << u"security find-generic-password -s api -w"_s << u"security find-generic-password -s api -w"_s;
        QTest::newRow("prose: htpasswd's batch flag")
            << u"htpasswd -b is the batch flag for scripts"_s << u"htpasswd -b is the batch flag for scripts"_s;
        QTest::newRow("htpasswd that asks stays")
            << u"htpasswd -c /etc/nginx/.htpasswd ada"_s << u"htpasswd -c /etc/nginx/.htpasswd ada"_s;
    }

    void redact()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Redactor::redact(text), expected);
    }

    // Long tool output read to its end: a value of many parts is hidden, not the whole text for want of an
    // engine that could follow it.
    void longValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("a JSON value of many escaped quotes")
            << u"{\"token\": \""_s + u"\\\""_s.repeated(100'000) + u"\", \"user\": \"ada\"}"_s
            << u"{\"token\": \"[hidden]\", \"user\": \"ada\"}"_s;
        QTest::newRow("a quoted value of many escaped quotes")
            << u"password=\""_s + u"\\\""_s.repeated(100'000) + u"\" user=ada"_s << u"[hidden] user=ada"_s;
        QTest::newRow("an authorization of many parameters")
            << u"Authorization: Digest "_s + u"a=\"b\", "_s.repeated(50'000) + u"qop=auth\nnext"_s
            << u"[hidden]\nnext"_s;
        QTest::newRow("a private key of many lines")
            << u"private_key: |\n"_s + u"  MIIEowIBAAK\n"_s.repeated(100'000) + u"user: ada"_s
            << u"[hidden]\nuser: ada"_s;
        QTest::newRow("a .netrc entry of many logins")
            << u"default"_s + u" login ada"_s.repeated(100'000) + u" password s3cret"_s
            << u"default"_s + u" login ada"_s.repeated(100'000) + u" password [hidden]"_s;
    }

    void longValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString shown = Redactor::redact(text);
        QVERIFY2(shown == expected, qPrintable(shown.left(80)));
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("expected");

        QTest::newRow("create issue") << u"create_issue"_s << u"Create issue"_s;
        QTest::newRow("list repositories") << u"list_repositories"_s << u"List repositories"_s;
        QTest::newRow("MCP tool") << u"linear__create_ticket"_s << u"linear · create_ticket"_s;
        QTest::newRow("leading __ is ordinary") << u"__search"_s << u"  Search"_s;
        QTest::newRow("snake case") << u"close_PULL_request"_s << u"Close Pull Request"_s;
    }

    void displayName()
    {
        QFETCH(QString, tool);
        QFETCH(QString, expected);
        QCOMPARE(ToolNames::displayName(tool), expected);
    }

    void summaries_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<std::optional<QString>>("expected");

        QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("empty") << std::optional(QString()) << std::optional<QString>();
        QTest::newRow("240 whole") << std::optional(QString(240, u'a')) << std::optional(QString(240, u'a'));
        QTest::newRow("241 cut") << std::optional(QString(241, u'a')) << std::optional(QString(240, u'a') + u"…"_s);
        QTest::newRow("long only before redaction")
            << std::optional(QString(230, u'a') + u" ghp_abcdefghijklmnop1234"_s)
            << std::optional(QString(230, u'a') + u" [hidden]"_s);
    }

    void summaries()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(std::optional<QString>, expected);
        ToolCallSummary call;
        call.tool = u"create_issue"_s;
        call.summary = summary;
        QCOMPARE(ToolText::safeSummary(call), expected);
        call.target = QString();
        QCOMPARE(ToolText::safeTarget(call), std::optional(QString()));
    }

    // What a screen reader hears: label, status, account, target (not for an MCP call, whose target is its
    // server) and summary, with every tool text redacted.
    void accessibilityText_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<ToolCallStatus>("status");
        QTest::addColumn<std::optional<QString>>("account");
        QTest::addColumn<std::optional<QString>>("target");
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<QString>("expected");

        const std::optional<QString> none;
        QTest::newRow("running, account only")
            << u"create_issue"_s << ToolCallStatus::running << std::optional(u"octocat"_s) << none << none
            << u"Create issue. Running. account octocat"_s;
        QTest::newRow("target and summary redacted")
            << u"get_issue"_s << ToolCallStatus::succeeded << none << std::optional(u"acme/site token=abcdef123"_s)
            << std::optional(u"Bearer abcdefghijklmnop"_s) << u"Get issue. Done. target acme/site [hidden]. [hidden]"_s;
        QTest::newRow("MCP names its server once")
            << u"linear__search"_s << ToolCallStatus::awaitingApproval << none << std::optional(u"Linear"_s) << none
            << u"Linear · search. Waiting for your approval"_s;
        QTest::newRow("MCP target redacted in the label")
            << u"linear__search"_s << ToolCallStatus::succeeded << none << std::optional(u"Linear token=abcdef123"_s)
            << none << u"Linear [hidden] · search. Done"_s;
        QTest::newRow("MCP without target uses the account")
            << u"linear__search"_s << ToolCallStatus::failed << std::optional(u"Work"_s) << none << none
            << u"Work · search. Failed. account Work"_s;
        QTest::newRow("MCP with neither uses the name's server")
            << u"linear__search"_s << ToolCallStatus::declined << none << none << none
            << u"linear · search. Declined"_s;
        QTest::newRow("unknown status") << u"list_issues"_s << ToolCallStatus::unknown << none << none << none
                                        << u"List issues. Unknown"_s;
    }

    void accessibilityText()
    {
        QFETCH(QString, tool);
        QFETCH(ToolCallStatus, status);
        QFETCH(std::optional<QString>, account);
        QFETCH(std::optional<QString>, target);
        QFETCH(std::optional<QString>, summary);
        QFETCH(QString, expected);
        ToolCallSummary call;
        call.tool = tool;
        call.status = status;
        call.accountLabel = account;
        call.target = target;
        call.summary = summary;
        QCOMPARE(ToolText::accessibilityText(call), expected);
    }
};

} // namespace tst_toolpresentation

KOVS_TEST_GUILESS_MAIN(tst_toolpresentation::TestToolPresentation);
#include "tst_toolpresentation.moc"
