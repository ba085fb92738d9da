#include "app/appconfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>

#include <functional>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The warnings are read by people, so they go through the translation catalogue like every other text.
QString translated(const char *source)
{
    return QCoreApplication::translate("AppConfiguration", source);
}

struct Source
{
    QString description; // "The environment variable KOV_API_URL"
    QString value;       // trimmed; empty when not given
};

// The first usable value of `sources`, else the default; a warning for every given value passed over, with
// the reason `whyNot` gives for it ("which is not a URL scheme").
template <class T>
T firstUsable(const QList<Source> &sources, const std::function<std::optional<T>(const QString &)> &usable,
              const T &fallback, const std::function<QString(const T &)> &text,
              const std::function<QString(const QString &)> &whyNot, QStringList &warnings)
{
    QList<const Source *> passedOver;
    std::optional<T> chosen;
    for (const Source &source : sources) {
        if (source.value.isEmpty())
            continue;
        chosen = usable(source.value);
        if (chosen)
            break;
        passedOver.append(&source);
    }
    const T result = chosen.value_or(fallback);
    for (const Source *source : std::as_const(passedOver)) {
        warnings.append(
            translated(QT_TRANSLATE_NOOP("AppConfiguration", "%1 is \u201c%2\u201d, %3, so Kovs uses %4 instead."))
                .arg(source->description, source->value, whyNot(source->value), text(result)));
    }
    return result;
}

QString environmentSource(const QString &variable)
{
    return translated(QT_TRANSLATE_NOOP("AppConfiguration", "The environment variable %1")).arg(variable);
}

QString fileSource(const QString &key)
{
    return translated(QT_TRANSLATE_NOOP("AppConfiguration", "The key %1 of %2")).arg(key, AppConfiguration::fileName());
}

} // namespace

QString AppConfiguration::baseURLVariable()
{
    return u"KOV_API_URL"_s;
}

QString AppConfiguration::callbackSchemeVariable()
{
    return u"KOV_CALLBACK_SCHEME"_s;
}

QString AppConfiguration::baseURLKey()
{
    return u"KovAPIBaseURL"_s;
}

QString AppConfiguration::callbackSchemeKey()
{
    return u"KovCallbackScheme"_s;
}

QString AppConfiguration::distributionKey()
{
    return u"KovDistribution"_s;
}

QUrl AppConfiguration::defaultBaseURL()
{
    return QUrl(u"http://localhost:8787"_s);
}

QString AppConfiguration::defaultCallbackScheme()
{
    return u"kovapp"_s;
}

QString AppConfiguration::fileName()
{
    return u"kovs.conf"_s;
}

bool AppConfiguration::isUsableBaseURL(const QUrl &url)
{
    // The request pipeline replaces the query and drops the fragment, so an address with either would
    // silently reach another place than the one written.
    return url.isValid() && !url.isRelative() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) &&
           !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

bool AppConfiguration::isUsableScheme(const QString &scheme)
{
    if (scheme.isEmpty())
        return false;
    for (qsizetype i = 0; i < scheme.size(); ++i) {
        const char16_t c = scheme.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

AppConfiguration AppConfiguration::resolve(const QHash<QString, QString> &environment,
                                           const QHash<QString, QString> &file)
{
    AppConfiguration configuration;

    const QList<Source> baseSources{
        {environmentSource(baseURLVariable()), environment.value(baseURLVariable()).trimmed()},
        {fileSource(baseURLKey()), file.value(baseURLKey()).trimmed()},
    };
    configuration.baseURL = firstUsable<QUrl>(
        baseSources,
        [](const QString &text) -> std::optional<QUrl> {
            const QUrl url(text, QUrl::StrictMode);
            return isUsableBaseURL(url) ? std::optional(url) : std::nullopt;
        },
        defaultBaseURL(), [](const QUrl &url) { return url.toString(); },
        [](const QString &text) {
            // An address that is fine but for a "?" or "#" part: say so, since the fallback then fails in
            // ways (a refused connection) that point elsewhere.
            const QUrl url(text, QUrl::StrictMode);
            const bool web = url.isValid() && !url.isRelative() &&
                             (url.scheme() == u"http"_s || url.scheme() == u"https"_s) && !url.host().isEmpty();
            if (web && url.hasQuery())
                return translated(QT_TRANSLATE_NOOP(
                    "AppConfiguration",
                    "which has a query (the part after \u201c?\u201d) that every request would drop"));
            if (web && url.hasFragment())
                return translated(QT_TRANSLATE_NOOP(
                    "AppConfiguration",
                    "which has a fragment (the part after \u201c#\u201d) that every request would drop"));
            return translated(QT_TRANSLATE_NOOP("AppConfiguration", "which is not an absolute http or https address"));
        },
        configuration.warnings);

    const QList<Source> schemeSources{
        {environmentSource(callbackSchemeVariable()), environment.value(callbackSchemeVariable()).trimmed()},
        {fileSource(callbackSchemeKey()), file.value(callbackSchemeKey()).trimmed()},
    };
    configuration.callbackScheme = firstUsable<QString>(
        schemeSources,
        [](const QString &text) -> std::optional<QString> {
            // QUrl keeps schemes in lower case: so must the comparison of callbacks.
            return isUsableScheme(text) ? std::optional(text.toLower()) : std::nullopt;
        },
        defaultCallbackScheme(), [](const QString &scheme) { return u"\u201c"_s + scheme + u"\u201d"_s; },
        [](const QString &) { return translated(QT_TRANSLATE_NOOP("AppConfiguration", "which is not a URL scheme")); },
        configuration.warnings);

    const QString distribution = file.value(distributionKey()).trimmed();
    if (!distribution.isEmpty())
        configuration.distribution = distribution;
    return configuration;
}

QStringList AppConfiguration::fileCandidates(const QString &executableDir)
{
    const QDir dir(executableDir);
    return {
        QDir::cleanPath(dir.filePath(fileName())),
        QDir::cleanPath(dir.filePath(u"../share/kovs/"_s + fileName())),
    };
}

std::optional<QString> AppConfiguration::findFile(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return std::nullopt;
}

QHash<QString, QString> AppConfiguration::readFile(const QString &path, QString *warning)
{
    QHash<QString, QString> keys;
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        if (warning)
            *warning =
                translated(QT_TRANSLATE_NOOP("AppConfiguration",
                                             "The configuration file %1 could not be read, so Kovs leaves it aside."))
                    .arg(path);
        return keys;
    }
    // Top-level keys only: a group is no part of the format.
    for (const QString &key : settings.childKeys()) {
        // The INI reader splits an unquoted value at its commas; such a value is taken back whole.
        const QVariant value = settings.value(key);
        keys.insert(key,
                    value.userType() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString());
    }
    return keys;
}

AppConfiguration AppConfiguration::load(const QString &executableDir)
{
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> environment;
    for (const QString &variable : {baseURLVariable(), callbackSchemeVariable()}) {
        if (process.contains(variable))
            environment.insert(variable, process.value(variable));
    }
    QHash<QString, QString> file;
    QString fileWarning;
    if (const std::optional<QString> path = findFile(fileCandidates(executableDir)))
        file = readFile(*path, &fileWarning);
    AppConfiguration configuration = resolve(environment, file);
    if (!fileWarning.isEmpty())
        configuration.warnings.prepend(fileWarning);
    return configuration;
}

} // namespace kov
