#pragma once

// Text that comes from tools (summaries, targets, error messages) may carry credentials that a GitHub or
// MCP server echoed back. This is the one place that makes such text safe to draw: secret-looking runs
// become "[hidden]", long summaries are cut, and tool names become readable labels.

#include "records/action.h"
#include "records/toolcall.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace kov {

namespace Redactor {

QString placeholder();
// The patterns, compiled once for the process, in the order they are applied.
const QList<QRegularExpression> &patterns();
// Whether every pattern compiled. When one did not, redact() hides the whole text rather than show a
// secret a missing pattern would have caught.
bool isReady();
// Every secret-looking run of `text` replaced by the placeholder.
QString redact(const QString &text);
// The same with the given patterns: the whole text hidden when any of them did not compile, or when the
// regular expression engine gave up on a match of one (a text it could not read to its end).
QString redactWith(const QList<QRegularExpression> &patterns, const QString &text);

} // namespace Redactor

namespace ToolNames {

// "create_issue" reads "Create issue"; an MCP tool "server · tool"; any other snake-case name in words.
QString displayName(const QString &tool);

} // namespace ToolNames

namespace ToolText {

// Summaries are cut after this many characters, measured after redaction.
constexpr int summaryLimit = 240;

std::optional<QString> safeSummary(const ToolCallSummary &call);
std::optional<QString> safeTarget(const ToolCallSummary &call);
// Why the action failed, redacted; "The action failed." when the service gave no message or code.
std::optional<QString> safeError(const Action &action);
std::optional<QString> safeSummary(const Action &action);
// The call's label: an MCP tool is named after the server the call went to (its target, else its account).
QString displayName(const ToolCallSummary &call);
// The status word: "Running", "Done", "Failed", …
QString statusText(ToolCallStatus status);
// What a screen reader says for the call: label, status, account, target and summary, safe to speak.
QString accessibilityText(const ToolCallSummary &call);

} // namespace ToolText

} // namespace kov
