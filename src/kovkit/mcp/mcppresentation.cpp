#include "mcp/mcppresentation.h"

#include "connections/toolpresentation.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

constexpr qsizetype workLogDetailLimit = 120;

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

QString trimmedHorizontally(const QString &text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

} // namespace

QString McpToolName::workLogLabel(const QString &name, const std::optional<QString> &serverName)
{
    const std::optional<Parts> parts = split(name);
    if (!parts)
        return name;
    const QString server = serverName && !serverName->isEmpty() ? *serverName : parts->server;
    return server + u" · "_s + parts->tool;
}

std::optional<QString> McpWorkLog::detail(const ToolCallSummary &call)
{
    const std::optional<QString> summary = ToolText::safeSummary(call);
    if (!McpToolName::isMcp(call.tool) || !summary)
        return summary;
    QString line;
    bool found = false;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= summary->size() && !found; ++i) {
        if (i == summary->size() || isLineBreak(summary->at(i))) {
            if (i > begin) {
                line = summary->mid(begin, i - begin);
                found = true;
            }
            begin = i + 1;
        }
    }
    if (!found)
        line = *summary;
    line = trimmedHorizontally(line);
    if (line.isEmpty())
        return std::nullopt;
    if (line.size() > workLogDetailLimit)
        return line.left(workLogDetailLimit) + u"…"_s;
    return line;
}

// ----------------------------------------------------------------------------------------------------

McpApprovalPresentation McpApprovalPresentation::make(const Approval &approval, const std::optional<McpTool> &tool)
{
    const std::optional<McpToolName::Parts> parts = McpToolName::split(approval.tool);
    McpApprovalPresentation presentation;
    if (approval.target)
        presentation.serverName = *approval.target;
    else if (parts)
        presentation.serverName = parts->server;
    else
        presentation.serverName = QCoreApplication::translate("McpPresentation", "the server");
    if (tool)
        presentation.toolName = tool->name;
    else
        presentation.toolName = parts ? parts->tool : approval.tool;
    presentation.toolLabel = tool ? tool->displayTitle() : presentation.toolName;
    // The approval's own hints win, also when they say less than the tool's.
    std::optional<McpToolAnnotations> hints = approval.annotations;
    if (!hints && tool)
        hints = tool->annotations;
    if (hints) {
        presentation.isDestructive = hints->destructiveHint.value_or(false);
        presentation.isReadOnly = hints->readOnlyHint.value_or(false);
    }
    presentation.arguments = argumentsOf(approval.inputs);
    presentation.canEdit = canEditApproval(approval);
    return presentation;
}

QList<McpArgument> McpApprovalPresentation::argumentsOf(const QMap<QString, JSONValue> &inputs)
{
    QList<McpArgument> rows;
    // A QMap walks its keys in ascending order.
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
        const JSONValue &value = it.value();
        McpArgument row;
        row.key = it.key();
        switch (value.kind()) {
        case JSONValue::Kind::string: row.text = value.stringValue().value_or(QString()); break;
        case JSONValue::Kind::array:
        case JSONValue::Kind::object:
            row.text = pretty(value);
            row.isNested = true;
            break;
        case JSONValue::Kind::number:
        case JSONValue::Kind::boolean:
        case JSONValue::Kind::null: row.text = pretty(value); break;
        }
        rows.append(row);
    }
    return rows;
}

QString McpApprovalPresentation::pretty(const JSONValue &value)
{
    const QJsonValue &json = value.toJson();
    // QJsonObject keeps its keys sorted, and Qt never escapes "/".
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Indented)).trimmed();
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Indented)).trimmed();
    if (json.isUndefined())
        return {};
    // A scalar alone: written inside an array, then taken out of it.
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact));
    if (wrapped.size() < 2)
        return {};
    return wrapped.mid(1, wrapped.size() - 2);
}

bool McpApprovalPresentation::canEditApproval(const Approval &approval)
{
    if (!McpToolName::isMcp(approval.tool) || approval.inputs.isEmpty())
        return false;
    return std::all_of(approval.inputs.cbegin(), approval.inputs.cend(),
                       [](const JSONValue &value) { return value.kind() == JSONValue::Kind::string; });
}

QList<QPair<QString, QString>> McpApprovalPresentation::editableFields(const Approval &approval)
{
    QList<QPair<QString, QString>> fields;
    if (!canEditApproval(approval))
        return fields;
    for (auto it = approval.inputs.cbegin(); it != approval.inputs.cend(); ++it)
        fields.append({it.key(), it.value().stringValue().value_or(QString())});
    return fields;
}

QString McpApprovalPresentation::phaseTitle(const ApprovalPhase &phase)
{
    switch (phase.kind) {
    case ApprovalPhase::succeeded: return QCoreApplication::translate("McpPresentation", "Done");
    case ApprovalPhase::executing: return QCoreApplication::translate("McpPresentation", "Running…");
    default: return phase.title();
    }
}

std::optional<QString> McpApprovalPresentation::phaseDetail(const ApprovalPhase &phase) const
{
    switch (phase.kind) {
    case ApprovalPhase::succeeded: return std::nullopt;
    case ApprovalPhase::failed: return QCoreApplication::translate("McpPresentation", "The call did not finish.");
    case ApprovalPhase::pending:
        return QCoreApplication::translate("McpPresentation", "Nothing is sent to %1 until you approve.")
            .arg(serverName);
    case ApprovalPhase::rejected: return QCoreApplication::translate("McpPresentation", "Nothing was sent.");
    case ApprovalPhase::expired:
        return QCoreApplication::translate("McpPresentation",
                                           "This approval expired. Ask the Kov to propose it again.");
    case ApprovalPhase::invalidated:
        return QCoreApplication::translate(
            "McpPresentation",
            "The arguments changed or the run stopped. Nothing was sent. Ask the Kov to propose it again.");
    case ApprovalPhase::approvedWaiting:
    case ApprovalPhase::executing:
        return QCoreApplication::translate("McpPresentation", "The Kov continues after %1 answers.").arg(serverName);
    case ApprovalPhase::needsReview:
        return QCoreApplication::translate("McpPresentation",
                                           "The app cannot tell if %1 did this. It will not try again by itself.")
            .arg(serverName);
    case ApprovalPhase::cancelled:
        return QCoreApplication::translate("McpPresentation", "The action was cancelled. Nothing was sent.");
    }
    return std::nullopt;
}

QString McpApprovalPresentation::reviewExplanation() const
{
    return QCoreApplication::translate(
               "McpPresentation",
               "The app cannot check %1 for you. Look there, then say what happened before you ask the Kov again.")
        .arg(serverName);
}

QString McpApprovalPresentation::approveHint() const
{
    return QCoreApplication::translate("McpPresentation", "Sends this call to %1 with exactly the arguments shown")
        .arg(serverName);
}

QString McpApprovalPresentation::destructiveWarning()
{
    return QCoreApplication::translate(
        "McpPresentation", "The server says this tool can change or delete data. Read the arguments closely.");
}

QString McpApprovalPresentation::readOnlyNote()
{
    return QCoreApplication::translate("McpPresentation", "The server says this tool only reads.");
}

QString McpApprovalPresentation::tookEffectLabel()
{
    return QCoreApplication::translate("McpPresentation", "It took effect");
}

QString McpApprovalPresentation::didNotTakeEffectLabel()
{
    return QCoreApplication::translate("McpPresentation", "It did not take effect");
}

} // namespace kov
