#include "approvalrequestpresentation.h"

#include "connections/approvalcardpresentation.h"
#include "connections/toolpresentation.h"

namespace kov {

ApprovalRequestPresentation::ApprovalRequestPresentation(ApprovalCardPresentation *card)
    : QObject(card)
    , m_card(card)
    , m_mcpArguments(new McpArgumentListModel(this))
{
    connect(card, &ApprovalCardPresentation::changed, this, &ApprovalRequestPresentation::changed);
    // The argument rows follow what the part shows.
    connect(this, &ApprovalRequestPresentation::changed, this, &ApprovalRequestPresentation::refreshArguments);
}

bool ApprovalRequestPresentation::isIssue() const
{
    return m_card->isIssue();
}

QString ApprovalRequestPresentation::repository() const
{
    return isIssue() ? m_card->approval()->issueDraft()->repository : QString();
}

QString ApprovalRequestPresentation::issueTitle() const
{
    return isIssue() ? m_card->approval()->issueDraft()->title : QString();
}

QString ApprovalRequestPresentation::issueBody() const
{
    if (!isIssue())
        return {};
    const QString body = m_card->approval()->issueDraft()->body;
    return body.isEmpty() ? tr("(empty)") : body;
}

QString ApprovalRequestPresentation::actionName() const
{
    const std::optional<Approval> &approval = m_card->approval();
    return approval ? ToolNames::displayName(approval->tool) : QString();
}

bool ApprovalRequestPresentation::hasTarget() const
{
    const std::optional<Approval> &approval = m_card->approval();
    return approval && approval->target.has_value();
}

QString ApprovalRequestPresentation::target() const
{
    // A target may quote what the tool was given: shown only once cleaned, like every tool text.
    return hasTarget() ? Redactor::redact(*m_card->approval()->target) : QString();
}

QString ApprovalRequestPresentation::versionText() const
{
    const std::optional<Approval> &approval = m_card->approval();
    return approval ? tr("Version %1").arg(approval->version) : QString();
}

bool ApprovalRequestPresentation::isMcp() const
{
    return m_card->isMcp();
}

QString ApprovalRequestPresentation::qualifiedName() const
{
    // The heading shows the server's own title, which could mislead: the raw name stays in view.
    return isMcp() ? m_card->approval()->tool : QString();
}

QString ApprovalRequestPresentation::mcpNote() const
{
    const std::optional<McpApprovalPresentation> view = m_card->mcp();
    if (!view)
        return {};
    if (view->isDestructive)
        return McpApprovalPresentation::destructiveWarning();
    if (view->isReadOnly)
        return McpApprovalPresentation::readOnlyNote();
    return {};
}

bool ApprovalRequestPresentation::mcpNoteIsWarning() const
{
    const std::optional<McpApprovalPresentation> view = m_card->mcp();
    return view && view->isDestructive;
}

QString ApprovalRequestPresentation::mcpNoteAccessibleName() const
{
    return mcpNoteIsWarning() ? tr("Warning. ") + mcpNote() : mcpNote();
}

void ApprovalRequestPresentation::refreshArguments()
{
    const std::optional<McpApprovalPresentation> view = m_card->mcp();
    m_mcpArguments->setRows(view ? view->arguments : QList<McpArgument>{});
}

QString ApprovalRequestPresentation::repositoryLabel()
{
    return tr("Repository");
}
QString ApprovalRequestPresentation::titleLabel()
{
    return tr("Title");
}
QString ApprovalRequestPresentation::bodyLabel()
{
    return tr("Body");
}
QString ApprovalRequestPresentation::actionLabel()
{
    return tr("Action");
}
QString ApprovalRequestPresentation::targetLabel()
{
    return tr("Target");
}
QString ApprovalRequestPresentation::toolCaption()
{
    return tr("Tool: ");
}
QString ApprovalRequestPresentation::noArgumentsText()
{
    return tr("No arguments");
}

} // namespace kov

#include "moc_approvalrequestpresentation.cpp"
