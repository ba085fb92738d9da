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
    return uR"(%1(?=%2{%3})%2*(?:%1|(?=[\r\n])|$))"_s.arg(QString(q), inside(q), QString::number(least));
}

QList<QRegularExpression> compile()
{
    // Unicode properties: a no-break space between "Bearer" and a token is white space too.
    const auto unicode = QRegularExpression::UseUnicodePropertiesOption;
    // The key words whose value is a secret, wherever they end a name ("db_password", "GITHUB_TOKEN").
    const QString keys =
        u"(?:authorization|token|secret|password|client[_-]secret|x-api-key|api[_-]?key|private[_-]?key|passwd|"
        u"passphrase|pwd)"_s;
    // Words that name too much else ("the key is", "auth failed") to hide after: only as a whole key name in a
    // key-value form, quoted or before "=", as the last word of a name ("secret_key"), as a YAML key or as an
    // option.
    const QString names = u"(?:key|auth)"_s;
    // A value's run that stops before a quote closing it (a header quoted on a command line).
    const QString run = uR"(\S+?(?=["']?(?:\s|$)))"_s;
    const QString value = u"(?:%1|%2|\\S{5}%3)"_s.arg(quotedValue(u'"', 6), quotedValue(u'\'', 6), run);
    // One word of an authorization's credentials: a parameter whose quoted value may hold spaces
    // (realm="Example Realm"), or a run.
    const QString credential = uR"((?:[\w.-]+=(?:"[^"\r\n]*"|'[^'\r\n]*')[,;]?|%1))"_s.arg(run);
    // The words after an authorization's first one are credentials too (the parameters of AWS and Digest
    // headers, a token of two words), up to a quote that closes them, the line's end, or a word of plain
    // lower-case letters, which is the sentence going on ("… abc123 sent").
    const QString more = uR"((?:[ \t]+(?!(?-i:[a-z]+)[.,;:!?]?["']?(?:\s|$))%1)*)"_s.arg(credential);
    // What an earlier pattern left of a credential: what follows it may still be one.
    const QString hidden = QRegularExpression::escape(placeholder());
    // Words that go on a sentence rather than give an option its value ("Use --password to pass it").
    const QString prose =
        uR"((?:to|and|or|for|with|if|when|instead|is|are|was|in|on|of|as|not|that|which|the|flag|option|argument|parameter)(?=[\s.,;:!?)]|$))"_s;
    QList<QRegularExpression> list{
        // GitHub fine-grained personal access tokens.
        QRegularExpression(u"github_pat_[A-Za-z0-9_]{16,}"_s, unicode),
        // GitHub classic tokens: personal, OAuth, user-to-server, server-to-server and refresh.
        QRegularExpression(u"gh[pousr]_[A-Za-z0-9]{16,}"_s, unicode),
        // GitLab tokens: personal, deploy, runner, pipeline trigger, feed, incoming mail, CI job, service
        // account, OAuth application and agent; a newer token's dotted parts with it.
        QRegularExpression(u"gl(?:pat|dt|rt|ptt|ft|imt|cbt|soat|oas|agent)-[A-Za-z0-9_-]{20,}(?:\\.[A-Za-z0-9_-]+)*"_s,
                           unicode),
        // A JSON web token on its own: its header and claims are JSON objects, so each starts "eyJ".
        QRegularExpression(uR"((?<![A-Za-z0-9_-])eyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)"_s, unicode),
        // A private key's PEM block, from its first line to its last (or to the end of a text cut short).
        QRegularExpression(
            uR"(-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----[\s\S]*?(?:-----END (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----|$))"_s,
            unicode),
        QRegularExpression(uR"((?i)bearer\s+[A-Za-z0-9._~+/=-]{12,})"_s, unicode),
        // A quoted key word and its value, as JSON or a script writes them: only what is inside the value's
        // quotes goes, so the text keeps its shape. The quotes do not count toward the six characters.
        QRegularExpression(
            uR"((?i)(?:%1|(?<=["'])%2|_%2)["']\s*[:=]\s*(?:"\K(?=%3{6})%3*|'\K(?=%4{6})%4*|\K[^\s"',;}\]]{6,}))"_s.arg(
                keys, names, inside(u'"'), inside(u'\'')),
            unicode),
        // A private key whose body follows on the lines under it, indented (a YAML block).
        QRegularExpression(uR"((?i)private[_-]?key[ \t]*[:=][ \t]*(?:[|>][+-]?[ \t]*)?(?:\r?\n[ \t]+\S[^\r\n]*)+)"_s,
                           unicode),
        // An environment variable whose name ends in a key word, and its value, as a whole.
        QRegularExpression(
            uR"(\b[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)*_(?:TOKEN|SECRET|PASSWORD|PASSWD|PWD|PASSPHRASE|KEY|AUTH)[ \t]*[:=][ \t]*%1)"_s
                .arg(value),
            unicode),
        // A key word, ":" or "=", and its value, replaced as a whole. The value of an authorization is a
        // scheme and the credentials after it: Basic, token, AWS and Digest parameters, or a Bearer token too
        // short for the pattern above (a long one is hidden already, and what follows it may be more); any
        // key word's value may be such a scheme and its credentials too. A name whose last word is key or
        // auth ("aws_secret_access_key") goes whole. A passphrase runs to the end of its line, whatever words
        // it has. A quote that closes the value's run stays.
        QRegularExpression(
            uR"((?i)authorization\s*[:=]\s*(?:[A-Za-z][\w.-]*[ \t]+%1|%2)%3|passphrase\s*[:=][ \t]*(?:%4|%5|(?=[^\r\n]{6})[^\r\n]*[^\s"'])|(?:%6|(?<![\w.-])%7(?=\s*=)|(?<![\w-])\w*_%7(?![\w-]))\s*[:=]\s*(?:(?:(?:bearer|basic)[ \t]+%1|%2)%3|%8))"_s
                .arg(credential, hidden, more, quotedValue(u'"', 6), quotedValue(u'\'', 6), keys, names, value),
            unicode),
        // key or auth as a YAML key: a line that starts with it (under a list's dash, perhaps), lower case as
        // YAML writes it. Mid-sentence ("The key: we ship Monday") or capitalised as a legend's heading, the
        // word stays.
        QRegularExpression(uR"((?m)^[ \t]*(?:-[ \t]+)?\K(?:key|auth)[ \t]*:[ \t]*%1)"_s.arg(value), unicode),
        // An option of a command line whose name ends in a key word, key or auth, and the value after it or
        // after "=" ("--password VALUE", "--db-password VALUE", "--key=VALUE"), of any length; never the next
        // option, nor a word that goes on a sentence naming the option.
        QRegularExpression(
            uR"((?i)(?<![\w-])--(?:[\w-]*[_-])?(?:%1|%2)(?![\w-])(?:[ \t]+|=)\K(?!--)(?!%3)(?:%4|%5|\S+))"_s.arg(
                keys, names, prose, quotedValue(u'"', 1), quotedValue(u'\'', 1)),
            unicode),
        // The password in the user part of an address: scheme://user:password@host, an unencoded "@" in the
        // password included. A scheme is short, so a long run of such characters is not read from every place
        // in it.
        QRegularExpression(uR"((?i)\b[a-z][a-z0-9+.-]{0,31}://[^\s/?#@:]*:\K[^\s/?#]+(?=@))"_s, unicode),
        // The password of a user given to -u or --user as user:password (curl). Numbers on both sides are a
        // user and group id (docker run -u 1000:1000), not a password.
        QRegularExpression(
            uR"((?<![\w-])(?:-u|--user(?![\w-]))(?:[ \t]*|=)(?!["']?\d+:\d+["']?(?:\s|$))(?:"[^"\s:]*:\K[^"\r\n]+(?=")|'[^'\s:]*:\K[^'\r\n]+(?=')|[^\s:"']*:\K%1))"_s
                .arg(run),
            unicode),
        // A password given with -p: to MySQL's programs right after it ("-pSECRET"; "-p" alone asks for it),
        // to a registry login after it or a space. The words read on the way stop at a word that names such a
        // command, so no place of a long line is read twice.
        QRegularExpression(
            uR"(\b(?:mysql(?:dump|admin|import|show|check|slap|binlog)?|mariadb(?:-dump|-admin)?)\b(?:[ \t]+(?!-p|\S*(?:mysql|mariadb))\S+)*?[ \t]+-p\K(?:%1|%2|%3)|\b(?:docker|podman)[ \t]+login\b(?:[ \t]+(?!-p\b|\S*(?:docker|podman))\S+)*?[ \t]+-p(?:[ \t]+|=)?\K(?!-)(?!%4)(?:%1|%2|%3))"_s
                .arg(quotedValue(u'"', 1), quotedValue(u'\'', 1), run, prose),
            unicode),
        // The password of a .netrc entry: after "machine HOST" (or "default") and its login, account or port,
        // on one line or several. Not after prose's "password" ("password reset emails", "a machine learning
        // password checker").
        QRegularExpression(
            uR"((?<![\w-])(?:machine\s+\S+|default)(?:\s+(?:login|account|port)\s+\S+)+\s+password[ \t]+\K\S+)"_s,
            unicode),
        // A cookie named like a session (sessionid, PHPSESSID, JSESSIONID, laravel_session, connect.sid): its
        // value, up to the next cookie; the name and the other cookies stay.
        QRegularExpression(
            uR"((?i)(?<![\w.-])(?:[\w.-]*sess(?:ion)?(?:[_-]?id)?|(?:[\w.-]*[._-])?sid)=\K(?=[^\s;,"']{6})[^\s;,"']+)"_s,
            unicode),
        // An Azure storage or service bus key, or a shared access signature, in a connection string: its
        // value, up to the next setting.
        QRegularExpression(
            uR"((?i)(?<![\w-])(?:AccountKey|SharedAccessKey|SharedAccessSignature)[ \t]*=[ \t]*\K[^;\s"']+)"_s,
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
