#include "connections/toolpresentation.h"

#include "records/mcpconnection.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextBoundaryFinder>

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
    // key-value form, quoted or before "=".
    const QString names = u"(?:key|auth)"_s;
    // A value's run that stops before a quote closing it (a header quoted on a command line).
    const QString run = uR"(\S+?(?=["']?(?:\s|$)))"_s;
    const QString value = u"(?:%1|%2|\\S{5}%3)"_s.arg(quotedValue(u'"', 6), quotedValue(u'\'', 6), run);
    QList<QRegularExpression> list{
        // GitHub fine-grained personal access tokens.
        QRegularExpression(u"github_pat_[A-Za-z0-9_]{16,}"_s, unicode),
        // GitHub classic tokens: personal, OAuth, user-to-server, server-to-server and refresh.
        QRegularExpression(u"gh[pousr]_[A-Za-z0-9]{16,}"_s, unicode),
        // A private key's PEM block, from its first line to its last (or to the end of a text cut short).
        QRegularExpression(
            uR"(-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----[\s\S]*?(?:-----END (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----|$))"_s,
            unicode),
        QRegularExpression(uR"((?i)bearer\s+[A-Za-z0-9._~+/=-]{12,})"_s, unicode),
        // A quoted key word and its value, as JSON or a script writes them: only what is inside the value's
        // quotes goes, so the text keeps its shape. The quotes do not count toward the six characters.
        QRegularExpression(
            uR"((?i)(?:%1|(?<=["'])%2)["']\s*[:=]\s*(?:"\K(?=%3{6})%3*|'\K(?=%4{6})%4*|\K[^\s"',;}\]]{6,}))"_s.arg(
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
        // scheme and the credentials after it: Basic, token, or a Bearer token too short for the pattern
        // above; any key word's value may be such a scheme and its credentials too. A passphrase runs to the
        // end of its line, whatever words it has. A quote that closes the value's run stays.
        QRegularExpression(
            uR"((?i)authorization\s*[:=]\s*[A-Za-z][\w.-]*[ \t]+%1|passphrase\s*[:=][ \t]*(?:%2|%3|(?=[^\r\n]{6})[^\r\n]*[^\s"'])|(?:%4|(?<![\w.-])%5(?=\s*=))\s*[:=]\s*(?:(?:bearer|basic)[ \t]+%1|%6))"_s
                .arg(run, quotedValue(u'"', 6), quotedValue(u'\'', 6), keys, names, value),
            unicode),
        // An option of a command line whose name ends in a key word, and the value after it ("--password
        // VALUE", "--db-password VALUE"), of any length; never the next option.
        QRegularExpression(uR"((?i)--(?:[\w-]*[_-])?%1(?![\w-])[ \t]+\K(?!--)(?:%2|%3|\S+))"_s.arg(
                               keys, quotedValue(u'"', 1), quotedValue(u'\'', 1)),
                           unicode),
        // The password in the user part of an address: scheme://user:password@host, an unencoded "@" in the
        // password included. A scheme is short, so a long run of such characters is not read from every place
        // in it.
        QRegularExpression(uR"((?i)\b[a-z][a-z0-9+.-]{0,31}://[^\s/?#@:]*:\K[^\s/?#]+(?=@))"_s, unicode),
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

QString redactWith(const QList<QRegularExpression> &list, const QString &text)
{
    for (const QRegularExpression &pattern : list)
        if (!pattern.isValid())
            return placeholder();
    QString result = text;
    for (const QRegularExpression &pattern : list)
        result.replace(pattern, placeholder());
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
