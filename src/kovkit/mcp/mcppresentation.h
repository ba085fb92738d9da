#pragma once

// How a call of an MCP tool reads on screen: its line in a reply's work log, and the MCP view of an
// approval (the server and tool to name, the arguments as rows, the tool's own warnings, whether the
// arguments may be edited, and the sentences of each phase). Pure functions of the records.

#include "connections/approvalphase.h"
#include "core/jsonvalue.h"
#include "records/approval.h"
#include "records/mcpconnection.h"
#include "records/toolcall.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

namespace kov {

namespace McpToolName {

// "server · tool" for a qualified name, the server named by `serverName` when it is given and not empty;
// any other name unchanged.
QString workLogLabel(const QString &name, const std::optional<QString> &serverName = std::nullopt);

} // namespace McpToolName

namespace McpWorkLog {

// The detail line of a tool call: for an MCP call, the first line of its safe summary, trimmed and cut to
// 120 characters; for any other call its safe summary as it is.
std::optional<QString> detail(const ToolCallSummary &call);

} // namespace McpWorkLog

// One argument of an MCP call as the approval card lists it.
struct McpArgument
{
    QString key;
    QString text;
    bool isNested = false; // an array or an object, shown as indented JSON
    friend bool operator==(const McpArgument &, const McpArgument &) = default;
};

struct McpApprovalPresentation
{
    QString serverName;
    QString toolName;
    QString toolLabel;
    QList<McpArgument> arguments; // by key
    bool isDestructive = false;
    bool isReadOnly = false;
    bool canEdit = false;

    // `tool`, when the caller holds it, names the tool and supplies the hints the approval lacks.
    static McpApprovalPresentation make(const Approval &approval, const std::optional<McpTool> &tool = std::nullopt);
    static QList<McpArgument> argumentsOf(const QMap<QString, JSONValue> &inputs);
    // The value alone as indented JSON with sorted keys and unescaped slashes; "" when it cannot be written.
    static QString pretty(const JSONValue &value);
    // Only an MCP call whose inputs are all strings may be edited, and then every input is a field.
    static bool canEditApproval(const Approval &approval);
    static QList<QPair<QString, QString>> editableFields(const Approval &approval);
    static QString phaseTitle(const ApprovalPhase &phase);

    static QString destructiveWarning();
    static QString readOnlyNote();
    static QString tookEffectLabel();
    static QString didNotTakeEffectLabel();

    std::optional<QString> phaseDetail(const ApprovalPhase &phase) const;
    QString reviewExplanation() const;
    QString approveHint() const;

    friend bool operator==(const McpApprovalPresentation &, const McpApprovalPresentation &) = default;
};

} // namespace kov
