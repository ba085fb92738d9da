#include "connections/toolpresentation.h"

#include "records/mcpconnection.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace kov {

namespace Redactor {

namespace {

QList<QRegularExpression> compile()
{
    // Unicode properties: a no-break space between "Bearer" and a token is white space too.
    const auto unicode = QRegularExpression::UseUnicodePropertiesOption;
    QList<QRegularExpression> list{
        // GitHub fine-grained personal access tokens.
        QRegularExpression(u"github_pat_[A-Za-z0-9_]{16,}"_s, unicode),
        // GitHub classic tokens: personal, OAuth, user-to-server, server-to-server and refresh.
        QRegularExpression(u"gh[pousr]_[A-Za-z0-9]{16,}"_s, unicode),
        QRegularExpression(uR"((?i)bearer\s+[A-Za-z0-9._~+/=-]{12,})"_s, unicode),
        // A key word and its value, also in JSON (or single-quoted) form: a quote may close the key word, and
        // the value's own quotes do not count toward its six characters.
        QRegularExpression(
            uR"re((?i)(authorization|token|secret|password|client_secret)["']?\s*[:=]\s*(?:["'][^"'\s]{6,}["']?|(?!["'])\S{6,}))re"_s,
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
    QString server = call.target.value_or(call.accountLabel.value_or(QString()));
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
