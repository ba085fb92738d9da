#pragma once

// Where the app finds its service and on which URL scheme sign-ins come back: the environment first, then
// the configuration file kovs.conf, then the built-in development defaults. Reading is a pure function of
// the environment and the file's keys, so every rule has a table test; only locating and reading the file
// touch the disk.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kov {

struct AppConfiguration
{
    QUrl baseURL;                        // the service's address, without the "/v1" root
    QString callbackScheme;              // lower case, as QUrl keeps schemes
    std::optional<QString> distribution; // "KovDistribution" of the file, unchanged; nothing when absent
    QStringList warnings;                // one sentence per value that was given but could not be used
    friend bool operator==(const AppConfiguration &, const AppConfiguration &) = default;

    // The variables and keys, and the defaults.
    static QString baseURLVariable();        // "KOV_API_URL"
    static QString callbackSchemeVariable(); // "KOV_CALLBACK_SCHEME"
    static QString baseURLKey();             // "KovAPIBaseURL"
    static QString callbackSchemeKey();      // "KovCallbackScheme"
    static QString distributionKey();        // "KovDistribution"
    static QUrl defaultBaseURL();            // http://localhost:8787
    static QString defaultCallbackScheme();  // "kovapp"
    static QString fileName();               // "kovs.conf"

    // The configuration from the environment's variables and the file's keys (empty maps when there are
    // none). For each value the first source that gives it wins; a value that is empty or blank counts as
    // not given; a value that cannot be used is passed over with a warning, and the next source decides.
    static AppConfiguration resolve(const QHash<QString, QString> &environment, const QHash<QString, QString> &file);

    // The places kovs.conf is looked for, in order: the executable's folder, then <prefix>/share/kovs, the
    // prefix being the folder above the executable's (an installed /usr/bin/kovs reads
    // /usr/share/kovs/kovs.conf).
    static QStringList fileCandidates(const QString &executableDir);
    // The first candidate that exists, if any.
    static std::optional<QString> findFile(const QStringList &candidates);
    // The keys of an INI file's top level; empty when it cannot be read, with a warning in `warning`.
    static QHash<QString, QString> readFile(const QString &path, QString *warning = nullptr);

    // The running process: its environment and the first kovs.conf found.
    static AppConfiguration load(const QString &executableDir);

    // An address the client can talk to: absolute http or https with a host, nothing after a "?" or "#".
    static bool isUsableBaseURL(const QUrl &url);
    // A URL scheme as RFC 3986 writes it: a letter, then letters, digits, "+", "-" or ".".
    static bool isUsableScheme(const QString &scheme);
};

} // namespace kov
