#include "connections/toolpresentation.h"

#include "records/mcpconnection.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

namespace Redactor {

namespace {

// The characters inside quotes `q`: escaped quotes are among them, and so is a quote followed by a letter or
// digit (the apostrophe of "it's").
QString inside(QChar q)
{
    return uR"((?:[^%1\\\r\n]|\\.|%1(?=\w)))"_s.arg(q);
}

// A value in quotes `q`, the quotes taken with it, of at least `least` characters inside them. It ends at its
// own closing quote; one whose closing quote is missing runs to the end of its line, so that in doubt more is
// hidden rather than less.
QString quotedValue(QChar q, int least)
{
    return uR"(%1(?=%2{%3})%2*+(?:%1|(?=[\r\n])|$))"_s.arg(QString(q), inside(q), QString::number(least));
}

// Tokens of well-known formats, wherever they stand: each issuer gave its tokens a prefix so that they can be
// found, and a body long enough that prose and identifiers do not take the shape. The GitHub and GitLab
// prefixes are found inside words too; the others, shorter or more like words, only at a word's start.
constexpr const char16_t *anywhereTokens[] = {
    u"github_pat_[A-Za-z0-9_]{16,}",
    u"gh[pousr]_[A-Za-z0-9]{16,}",
    u"gl(?:pat|dt|rt|ptt|ft|imt|cbt|soat|oas|agent)-[A-Za-z0-9_-]{20,}(?:\\.[A-Za-z0-9_-]+)*",
    u"hooks\\.slack\\.com/services/\\K[A-Za-z0-9]+/[A-Za-z0-9]+/[A-Za-z0-9]+",
};
constexpr const char16_t *wordTokens[] = {
    u"(?:sk|rk)_(?:live|test)_[A-Za-z0-9]{16,}",                   // Stripe
    u"whsec_[A-Za-z0-9]{24,}",                                     // Stripe webhooks
    u"xox[a-z]-[A-Za-z0-9-]{10,}",                                 // Slack
    u"xapp-[A-Za-z0-9-]{10,}",                                     // Slack apps
    u"AIza[A-Za-z0-9_-]{35}",                                      // Google API keys
    u"ya29\\.[A-Za-z0-9_-]{20,}",                                  // Google OAuth
    u"npm_[A-Za-z0-9]{36}",                                        // npm
    u"pypi-AgE[A-Za-z0-9_-]{50,}",                                 // PyPI
    u"sk-(?=[A-Za-z0-9_-]{32})(?=[A-Za-z_-]*[0-9])[A-Za-z0-9_-]+", // OpenAI, Anthropic: never a slug's words
    u"(?:hf|gsk|r8)_[A-Za-z0-9]{30,}",                             // Hugging Face, Groq, Replicate
    u"(?:xai|pplx)-[A-Za-z0-9]{40,}",                              // xAI, Perplexity
    u"SG\\.[A-Za-z0-9_-]{16,}\\.[A-Za-z0-9_-]{16,}",               // SendGrid
    u"shp(?:at|ss|ca|pa)_[A-Fa-f0-9]{32}",                         // Shopify
    u"do[opr]_v1_[a-f0-9]{64}",                                    // DigitalOcean
    u"hv[sbr]\\.[A-Za-z0-9_-]{24,}",                               // HashiCorp Vault
    u"lin_(?:api|oauth)_[A-Za-z0-9]{32,}",                         // Linear
    u"dp\\.(?:pt|st|sa|ct|scim|audit)\\.[A-Za-z0-9]{40,}",         // Doppler
    u"(?:sbp|sb_secret)_[A-Za-z0-9_-]{30,}",                       // Supabase
    u"(?:glsa|glc)_[A-Za-z0-9_+/=]{32,}",                          // Grafana
    u"sntr[ysu]_[A-Za-z0-9_+/=-]{30,}",                            // Sentry
    u"PMAK-[a-f0-9]{24}-[a-f0-9]{34}",                             // Postman
    u"dapi[a-f0-9]{32}",                                           // Databricks
    u"sq0(?:atp|csp)-[A-Za-z0-9_-]{22,}",                          // Square
    u"AGE-SECRET-KEY-1[0-9A-Z]{50,}",                              // age
    u"(?:IQoJb3JpZ2luX2Vj|FwoGZXIvYXdz)[A-Za-z0-9+/=]{40,}",       // AWS session tokens
    u"eyJ[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]*", // JSON web tokens: header and claims are JSON objects
};

// Commands that take a password by a short option of their own, and how the value follows the option: glued,
// spaced (or after "="), or either. A command listed twice takes two (an old password and a new one).
enum class Joint { glued, spaced, either };
struct ShortOption
{
    const char16_t *command;
    const char16_t *option;
    Joint joint;
};
constexpr ShortOption shortOptions[] = {
    // MySQL's programs take it glued only: "-p" alone asks for it.
    {u"mysql(?:dump|admin|import|show|check|slap|binlog)?|mariadb(?:-dump|-admin)?", u"-p", Joint::glued},
    {u"(?:docker|podman|buildah|skopeo)\\h+login", u"-p", Joint::either},
    {u"az\\h+login", u"-p", Joint::spaced},
    {u"sshpass", u"-p", Joint::either},
    {u"redis-cli", u"-a", Joint::spaced},
    {u"mongo(?:sh|dump|restore|import|export)?", u"-p", Joint::either},
    {u"sqlcmd|bcp", u"-P", Joint::spaced},
    {u"ldap(?:search|add|modify|delete|whoami|passwd|compare|modrdn)", u"-w", Joint::spaced},
    {u"zip|unzip", u"-P", Joint::spaced},
    {u"7z[ar]?", u"-p", Joint::glued},
    {u"ssh-keygen", u"-N", Joint::either},
    {u"ssh-keygen", u"-P", Joint::either},
    // enc's password, and its key written out in hex
    {u"openssl", u"-[kK]", Joint::spaced},
    // The keychain's add-generic-password and its kin; find-generic-password's -w takes no value.
    {u"security", u"-w", Joint::either},
};

QString jointPattern(Joint joint)
{
    switch (joint) {
    case Joint::glued: return QString();
    case Joint::spaced: return uR"((?:\h+|=))"_s;
    case Joint::either: return uR"((?:\h+|=)?)"_s;
    }
    return QString();
}

QString joined(const auto &items)
{
    QStringList list;
    for (const char16_t *item : items)
        list.append(QString::fromUtf16(item));
    return list.join(u'|');
}

QList<QRegularExpression> compile()
{
    // Unicode properties: a no-break space between "Bearer" and a token is white space too.
    const auto unicode = QRegularExpression::UseUnicodePropertiesOption;

    // A name says its value is a secret by its last words, in any case and however its words are joined
    // (db_password, clientSecret, X-Api-Key, spring.datasource.password). These words say so glued to the
    // word before too (PGPASSWORD, _authToken, apikey); a key only with a word that says what it opens.
    const QString said =
        u"(?:password|passwd|passphrase|passcode|secret|token|credentials?|authorization|(?:store|key)pass|"
        u"(?:api|access|private|secret|client|account|app|auth|admin|master|encryption|signing)[_-]?key)"_s;
    // These say so only as a word of their own (db_pass, MYSQL_PWD, basicAuth, X-Amz-Signature): glued, they
    // are other words (bypass, oauth).
    const QString worded = u"(?:pass|pwd|auth|bearer|sig|signature)"_s;
    // What may follow: the form the value is written in (client-key-data, SecretString, private_key_pem).
    const QString tail = u"(?:[_-]?(?:data|value|string|base|b64|base64|pem|hex))?(?![\\w-])"_s;
    // A word of its own starts after "_" or "-", or at a capital after a small letter or digit.
    const QString wordStart = uR"((?:(?<=[_-])|(?-i:(?<=[a-z0-9])(?=[A-Z]))))"_s;
    // A header says so by its last word alone, whatever key it names (Ocp-Apim-Subscription-Key): its words
    // capitalised or in capitals, joined by "-", as HTTP writes them.
    const QString header = uR"((?-i:(?:[A-Z][A-Za-z0-9]*-)+(?:Key|KEY))(?![\w-]))"_s;
    const QString named = uR"((?:[\w-]*?(?:%1|%2%3)%4|%5))"_s.arg(said, wordStart, worded, tail, header);
    // A name that is only such a word, or key, says too little in a sentence ("The key: we ship", "Auth
    // failed"): it counts where text is laid out as settings, not in prose.
    const QString alone = u"(?:%1|key)%2"_s.arg(worded, tail);
    // Where a name starts: a word's start, and only when the word runs on to `separator`. Reading each word to
    // its end once first spares trying the words above at every letter of every other word.
    const auto nameStart = [](const QString &separator) { return uR"((?<![\w-])(?=[\w-]*+%1))"_s.arg(separator); };

    // A value's run, up to white space, a quote closing it ("…", ['…']), or the next setting of a query or a
    // list ("&state=", ";Path=").
    const QString run = uR"(\S+?(?=["']?(?:\s|$)|["'][,;)\]}]|[&;][\w.-]+=))"_s;
    // Words that say a value is missing or what is wrong with it, rather than give it ("credentials: missing",
    // "token: expired"), each the whole value.
    const QString plain =
        uR"((?:missing|expired|invalid|revoked|required|optional|provided|unknown|undefined|unset|none|null|nil|empty|disabled|enabled|redacted)(?=[.,;:!?]?(?:["'\s]|$)|["'][,;)\]}]))"_s;
    const QString value =
        u"(?![\"']?%1)(?:%2|%3|(?=\\S{6})%4)"_s.arg(plain, quotedValue(u'"', 6), quotedValue(u'\'', 6), run);
    // An option's value may be short, but never a pair of empty quotes (ssh-keygen -N '' asks for none).
    const QString optionValue =
        uR"((?!["']?%1|(?:""|'')(?:\s|$))(?:%2|%3|%4))"_s.arg(plain, quotedValue(u'"', 1), quotedValue(u'\'', 1), run);
    // One word of an authorization's credentials: a parameter whose quoted value may hold spaces
    // (realm="Example Realm"), or a run.
    const QString credential = uR"((?:[\w.-]+=(?:"[^"\r\n]*"|'[^'\r\n]*')[,;]?|%1))"_s.arg(run);
    // The words after an authorization's first one are credentials too (the parameters of AWS and Digest
    // headers, a token of two words), up to a quote that closes them, the line's end, or a word of plain
    // lower-case letters, which is the sentence going on ("… abc123 sent").
    const QString more = uR"((?:[ \t]+(?!(?-i:[a-z]+)[.,;:!?]?["']?(?:\s|$))%1)*+)"_s.arg(credential);
    // A YAML block under the name: its indented lines.
    const QString block = uR"([|>][+-]?\h*(?:\r?\n\h+\S[^\r\n]*)++)"_s;
    // Any name's value may be Bearer or Basic and its credentials; never the next line's own name (a YAML
    // section named credentials).
    const QString valueForms =
        uR"((?![\w.-]+:(?:\s|$))(?:%1|(?:bearer|basic)\h+%2%3|%4))"_s.arg(block, credential, more, value);
    // An authorization's value is a scheme and the credentials after it (Basic, AWS and Digest parameters).
    const QString authorization = uR"([\w-]*?authorization\h*[:=]\s*[A-Za-z][\w.-]*\h+%1%2)"_s.arg(credential, more);
    // A passphrase runs to the end of its line, whatever words it has.
    const QString passphrase = uR"([\w-]*?passphrase\h*[:=]\h*(?:%1|%2|(?=[^\r\n]{6})[^\r\n]*[^\s"']))"_s.arg(
        quotedValue(u'"', 6), quotedValue(u'\'', 6));
    // A name alone counts before "=" (not an XML setting's key="…", read on its own), before ":" with no
    // space (openssl's pass:VALUE) and as the last part of a dotted name (api.key: VALUE); and at the start of
    // a line in lower case, as YAML writes it.
    const QString assignment =
        uR"((?:%1\h*(?::|=>?)|%2\h*=>?(?!\h*"[^"\r\n]*"\h+value\h*=)|%2:(?=\S)|(?<=[\w-]\.)%2\h*:))"_s.arg(named,
                                                                                                           alone);
    // A value that is itself such a setting ("credentials: token=…") is hidden as that setting: the name
    // before it, which often says what went wrong, stays. Only the setting's first characters are read here,
    // so that a run of such settings is not read to its end from each of them.
    const QString setting =
        uR"((?:[\w-]+\.)*%1\s*(?!["']?%2)(?:["']?\S{6}|(?:bearer|basic)\h|[|>]))"_s.arg(assignment, plain);
    const QString assigned = uR"(\s*(?!%1)%2)"_s.arg(setting, valueForms);
    const QString yamlKey = uR"((?m:^)\h*(?:-\h+)?\K(?-i:%1)\h*:)"_s.arg(alone);
    // Words that go on a sentence rather than give an option its value ("Use --password to pass it").
    const QString prose =
        uR"((?:to|and|or|for|with|if|when|instead|is|are|was|in|on|of|as|not|that|which|the|flag|option|argument|parameter)(?=[\s.,;:!?)]|$))"_s;

    // A command's words up to its option: a few, and never past the end of the command (a pipe, "&&", ";").
    // The command is a word of its own (a path's last part too), its option one of its next words. A match
    // hides one value, so a command's second option is read in a second pass.
    QStringList commands;
    QStringList secondOptions;
    QStringList listed;
    for (const ShortOption &form : shortOptions) {
        const QString command = QString::fromUtf16(form.command);
        const QString option = QString::fromUtf16(form.option);
        const QString joint = jointPattern(form.joint);
        (listed.contains(command) ? secondOptions : commands)
            .append(uR"((?<![\w-])(?:%1)(?![\w-])(?:\h+(?!%2|[|;&<>])\S++){0,16}?\h+%2%3\K%4%5)"_s.arg(
                command, option, joint, joint.isEmpty() ? QString() : u"(?!-)(?!%1)"_s.arg(prose), optionValue));
        listed.append(command);
    }
    // htpasswd's batch mode (-b, among its other letters) takes the password after the user, who follows the
    // file, or comes first where the entry is only printed (-n).
    const QString htpasswdOption = uR"((?:\h+(?:-[Cr]\h+\S++|-[A-Za-z0-9]++)))"_s;
    const QString argument = uR"((?!-)(?!%1)(?:"[^"\r\n]*+"|'[^'\r\n]*+'|[^\s|;&<>"']++))"_s.arg(prose);
    commands.append(
        uR"((?<![\w-])htpasswd(?![\w-])(?=%1{0,16}?\h+-[A-Za-z0-9]*b)(?:(?=%1{0,16}?\h+-[A-Za-z0-9]*n)%1{0,16}+\h+%2|%1{0,16}+\h+%2\h+%2)\h+\K(?!-)(?!%3)%4)"_s
            .arg(htpasswdOption, argument, prose, optionValue));

    // The order counts: a private key goes before a name can take its first line for the value, and a
    // command's password and an option's value before their words read as a name's ("-pSECRET",
    // "--key=VALUE").
    QList<QRegularExpression> list{
        // A private key's block, from its first line to its last (or to the end of a text cut short): PEM's
        // between five dashes, the SSH.com format's between four and a space; and the lines of a PuTTY key
        // file's private part, whose heading and the lines around stay.
        QRegularExpression(
            uR"((?:-----|---- )BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?(?:-----| ----)[\s\S]*?(?:(?:-----|---- )END (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?(?:-----| ----)|$)|(?<![\w-])Private-Lines:\h*\d+\h*\r?\n\K[A-Za-z0-9+/=]++(?=\r?\n|$)(?:\r?\n[A-Za-z0-9+/=]++(?=\r?\n|$))*+)"_s,
            unicode),
        QRegularExpression(commands.join(u'|'), unicode),
        // A command's second option; with none listed, a pattern that matches nothing (an empty one would
        // match everywhere).
        QRegularExpression(secondOptions.isEmpty() ? u"(?!)"_s : secondOptions.join(u'|'), unicode),
        // A quoted name, as JSON, YAML, Python or PHP write it: only what is inside the value's quotes goes,
        // so the text keeps its shape. The quotes do not count toward the six characters.
        QRegularExpression(
            uR"((?i)%1(?:%2|%3)["']\s*(?::|=>?)\s*(?!["']?%6)(?:"\K(?=%4{6})%4*+|'\K(?=%5{6})%5*+|\K[^\s"',;}\]]{6,}))"_s
                .arg(nameStart(uR"(["']\s*[:=])"_s), named, alone, inside(u'"'), inside(u'\''), plain),
            unicode),
        // An XML element's text (Maven's settings), and the value of a .NET setting named by its key
        // (<add key="ApiKey" value="…" />).
        QRegularExpression(
            uR"re((?i)<%1>\K[^<]+(?=</)|(?<![\w-])key\h*=\h*"(?:%1|%2)"\h+value\h*=\h*"\K[^"\r\n]+)re"_s.arg(named,
                                                                                                             alone),
            unicode),
        // A setting of a list joined by semicolons (a connection string, a cookie): its value, up to the next
        // setting, so that the others stay readable.
        QRegularExpression(uR"((?i);\h*(?:%1|%2)\h*=\h*\K[^;\r\n"']+)"_s.arg(named, alone), unicode),
        // An option and its value, of any length ("--password VALUE", "--db-password=VALUE", "-storepass
        // VALUE"); never the next option, nor a word that goes on a sentence naming the option.
        QRegularExpression(
            uR"((?i)(?<![\w-])--?(?:%1|%2)(?:\h+|=)\K(?!-)(?!%3)%4)"_s.arg(named, alone, prose, optionValue), unicode),
        // A name, ":" or "=", and its value, replaced as a whole; the settings of a semicolon-joined list were
        // read above, and an option's name is not a setting's.
        QRegularExpression(uR"((?i)(?<!;|;\h)(?!-)%1(?:%2|%3|%4%5)|%6%5)"_s.arg(
                               nameStart(u"\\h*[:=]"_s), authorization, passphrase, assignment, assigned, yamlKey),
                           unicode),
        QRegularExpression(uR"(%1|(?<![\w-])(?:%2))"_s.arg(joined(anywhereTokens), joined(wordTokens)), unicode),
        QRegularExpression(uR"((?i)bearer\s+[A-Za-z0-9._~+/=-]{12,})"_s, unicode),
        // The password in the user part of an address: scheme://user:password@host, an unencoded "@" in the
        // password included. A scheme is short, so a long run of such characters is not read from every place
        // in it. And a login's user/password@database, as Oracle's programs (sqlplus, expdp) and JDBC's thin
        // driver take it: the user starts the argument (or follows "=" or the driver's ":"), and what follows
        // "@" is a database, not a version, a branch, a commit or a digest ("actions/checkout@v4",
        // "nginx@sha256:…", "logo@2x.png").
        QRegularExpression(
            uR"((?i)\b[a-z][a-z0-9+.-]{0,31}://[^\s/?#@:]*:\K[^\s/?#]+(?=@)|(?<![^\s"'`=:])[a-z][\w$#]*/\K(?:"[^"\r\n]+"|[^\s/@"'`]+)(?=@(?!%1(?:["'`\s,;)\]]|$))(?://|[a-z0-9(])))"_s
                .arg(
                    uR"((?:v?\d+(?:\.\d+){0,2}(?:[-+][\w.-]*)?|\d+x(?:\.\w+)?|[0-9a-f]{7,40}|sha\d+:[0-9a-f]+|latest|next|main|master|head|stable|beta|alpha|canary|nightly))"_s),
            unicode),
        // The password of a user given to -u or --user as user:password (curl), up to its own closing quote (or
        // the line's end when that is missing), or as user%password (Samba's programs, whose -U takes it too).
        // Numbers on both sides are a user and group id (docker run -u 1000:1000), and what starts with "+" a
        // date's format (date -u +%H:%M), not a password.
        QRegularExpression(
            uR"((?<![\w-])(?:(?:-u|--user(?![\w-]))(?:\h*|=)(?!["']?\d+:\d+["']?(?:\s|$))(?!["']?\+)(?:"[^"\s:]*:\K%1++|'[^'\s:]*:\K%2++|[^\s:"']*:\K%3)|(?:-[uU]|--user(?![\w-]))(?:\h*|=)(?:"[\w.\\@-]+%\K%1++|'[\w.\\@-]+%\K%2++|[\w.\\@-]+%\K%3)))"_s
                .arg(inside(u'"'), inside(u'\''), run),
            unicode),
        // The password of a .netrc entry: after "machine HOST" (or "default") and its login, account or port,
        // on one line or several. Not after prose's "password" ("password reset emails", "a machine learning
        // password checker").
        QRegularExpression(
            uR"((?<![\w-])(?:machine\s+\S+|default)(?:\s+(?:login|account|port)\s+\S+)++\s+password[ \t]+\K\S+)"_s,
            unicode),
        // A cookie named like a session (sessionid, PHPSESSID, JSESSIONID, laravel_session, connect.sid): its
        // value, up to the next cookie; the name and the other cookies stay.
        QRegularExpression(
            uR"((?i)(?<![\w.-])(?=[\w.-]*+=)(?:[\w.-]*sess(?:ion)?(?:[_-]?id)?|(?:[\w.-]*[._-])?sid)=\K(?=[^\s;,"']{6})[^\s;,"']+)"_s,
            unicode),
    };
    for (const QRegularExpression &pattern : std::as_const(list))
        Q_ASSERT_X(pattern.isValid(), "Redactor", "a pattern does not compile");
    return list;
}

} // namespace

QString placeholder()
{
    return u"[hidden]"_s;
}

const QList<QRegularExpression> &patterns()
{
    // Built once, thread-safely, on first use.
    static const QList<QRegularExpression> list = compile();
    return list;
}

bool isReady()
{
    const QList<QRegularExpression> &list = patterns();
    return std::all_of(list.cbegin(), list.cend(), [](const QRegularExpression &p) { return p.isValid(); });
}

namespace {

// Every match of `pattern` in `text` replaced by the placeholder; nothing when the engine gave up on a match
// (as it does when a pattern backtracks too long): what follows it would be shown unread.
std::optional<QString> replaced(const QRegularExpression &pattern, const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> found;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        found.append({match.capturedStart(), match.capturedEnd()});
    }
    // The iterator turns invalid when a match ends in an error rather than in finding none.
    if (!matches.isValid())
        return std::nullopt;
    if (found.isEmpty())
        return text;
    const QString hidden = placeholder();
    qsizetype size = text.size();
    for (const auto &[start, end] : std::as_const(found))
        size += hidden.size() - (end - start);
    QString result;
    result.reserve(size);
    qsizetype from = 0;
    for (const auto &[start, end] : std::as_const(found)) {
        result.append(QStringView(text).sliced(from, start - from));
        result.append(hidden);
        from = end;
    }
    result.append(QStringView(text).sliced(from));
    return result;
}

} // namespace

QString redactWith(const QList<QRegularExpression> &list, const QString &text)
{
    for (const QRegularExpression &pattern : list)
        if (!pattern.isValid())
            return placeholder();
    QString result = text;
    for (const QRegularExpression &pattern : list) {
        std::optional<QString> next = replaced(pattern, result);
        if (!next)
            return placeholder();
        result = std::move(*next);
    }
    return result;
}

QString redact(const QString &text)
{
    return redactWith(patterns(), text);
}

} // namespace Redactor

namespace ToolNames {

QString displayName(const QString &tool)
{
    if (tool == u"list_repositories")
        return QCoreApplication::translate("ToolNames", "List repositories");
    if (tool == u"list_issues")
        return QCoreApplication::translate("ToolNames", "List issues");
    if (tool == u"get_issue")
        return QCoreApplication::translate("ToolNames", "Get issue");
    if (tool == u"create_issue")
        return QCoreApplication::translate("ToolNames", "Create issue");
    if (const std::optional<McpToolName::Parts> parts = McpToolName::split(tool))
        return parts->server + u" · "_s + parts->tool;
    QStringList words = QString(tool).replace(u'_', u' ').split(u' ');
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

} // namespace ToolNames

namespace ToolText {

namespace {

// The first `limit` user-perceived characters and "…", or the text whole when it is no longer.
QString shortened(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
        if (count == limit) {
            const qsizetype cut = finder.position();
            return cut < text.size() ? text.left(cut) + u"…"_s : text;
        }
    }
    return text;
}

} // namespace

std::optional<QString> safeSummary(const ToolCallSummary &call)
{
    if (!call.summary || call.summary->isEmpty())
        return std::nullopt;
    return shortened(Redactor::redact(*call.summary), summaryLimit);
}

std::optional<QString> safeTarget(const ToolCallSummary &call)
{
    if (!call.target)
        return std::nullopt;
    return Redactor::redact(*call.target);
}

std::optional<QString> safeError(const Action &action)
{
    if (!action.error)
        return std::nullopt;
    return Redactor::redact(
        action.error->message.value_or(QCoreApplication::translate("Actions", "The action failed.")));
}

std::optional<QString> safeSummary(const Action &action)
{
    if (!action.result || !action.result->summary)
        return std::nullopt;
    return Redactor::redact(*action.result->summary);
}

QString displayName(const ToolCallSummary &call)
{
    const std::optional<McpToolName::Parts> parts = McpToolName::split(call.tool);
    if (!parts)
        return ToolNames::displayName(call.tool);
    // The target is service text like any other: the label shows and speaks it redacted.
    QString server = safeTarget(call).value_or(call.accountLabel.value_or(QString()));
    if (server.isEmpty())
        server = parts->server;
    return server + u" · "_s + parts->tool;
}

QString statusText(ToolCallStatus status)
{
    switch (status) {
    case ToolCallStatus::running: return QCoreApplication::translate("ToolText", "Running");
    case ToolCallStatus::succeeded: return QCoreApplication::translate("ToolText", "Done");
    case ToolCallStatus::failed: return QCoreApplication::translate("ToolText", "Failed");
    case ToolCallStatus::declined: return QCoreApplication::translate("ToolText", "Declined");
    case ToolCallStatus::awaitingApproval: return QCoreApplication::translate("ToolText", "Waiting for your approval");
    case ToolCallStatus::unknown: break;
    }
    return QCoreApplication::translate("ToolText", "Unknown");
}

QString accessibilityText(const ToolCallSummary &call)
{
    QStringList parts{displayName(call), statusText(call.status)};
    if (call.accountLabel)
        parts.append(QCoreApplication::translate("ToolText", "account %1").arg(*call.accountLabel));
    // An MCP call's target is its server, already named in the label.
    if (call.target && !McpToolName::split(call.tool))
        parts.append(QCoreApplication::translate("ToolText", "target %1").arg(*safeTarget(call)));
    if (const std::optional<QString> summary = safeSummary(call))
        parts.append(*summary);
    return parts.join(u". "_s);
}

} // namespace ToolText

} // namespace kov
