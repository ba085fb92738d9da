#include "approvalcardpresentation.h"

#include "connections/approvalsmodel.h"
#include "connections/toolpresentation.h"
#include "core/taskscope.h"
#include "delegation/approvalheader.h"
#include "delegation/delegationfeature.h"
#include "mcp/mcpconnectionsmodel.h"

#include <QLocale>

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The card's own part of a save: the form closes once the store says it is saved. The card may be gone
// by then; the save is not.
QCoro::Task<> saveAndClose(QPointer<ApprovalCardPresentation> card, QCoro::Task<bool> save,
                           std::function<void(ApprovalCardPresentation *)> onSaved)
{
    const bool saved = co_await std::move(save);
    if (saved && card)
        onSaved(card);
}

// The link form closes once the service took the answer.
QCoro::Task<> confirmAndClose(QPointer<ApprovalCardPresentation> card, QCoro::Task<bool> settle,
                              std::function<void(ApprovalCardPresentation *)> onSettled)
{
    const bool settled = co_await std::move(settle);
    if (settled && card)
        onSettled(card);
}

} // namespace

ApprovalCardPresentation::ApprovalCardPresentation(QObject *parent)
    : QObject(parent)
    , m_mcpArguments(new McpArgumentListModel(this))
    , m_mcpEditFields(new McpArgumentListModel(this))
{
    // Everything the card shows follows one signal; the argument lists follow it too.
    connect(this, &ApprovalCardPresentation::changed, this, &ApprovalCardPresentation::refreshMcpRows);
}

void ApprovalCardPresentation::setApprovals(ApprovalsModel *approvals)
{
    if (m_approvals == approvals)
        return;
    disconnect(m_watch);
    m_approvals = approvals;
    if (m_approvals)
        m_watch = connect(m_approvals, &ApprovalsModel::changed, this, &ApprovalCardPresentation::reread);
    Q_EMIT sourceChanged();
    reread();
}

void ApprovalCardPresentation::setApprovalId(const QString &id)
{
    if (m_approvalId == id)
        return;
    m_approvalId = id;
    // Another approval: nothing of the last one's form carries over.
    m_approval.reset();
    m_shownPhase.reset();
    m_isEditing = false;
    m_showsLinkForm = false;
    m_issueLinkText.clear();
    Q_EMIT sourceChanged();
    reread();
}

DelegationFeature *ApprovalCardPresentation::delegation() const
{
    return m_delegation;
}

void ApprovalCardPresentation::setDelegation(DelegationFeature *delegation)
{
    if (m_delegation == delegation)
        return;
    m_delegation = delegation;
    Q_EMIT sourceChanged();
    Q_EMIT changed();
}

void ApprovalCardPresentation::setAskerName(const QString &name)
{
    if (m_askerName == name)
        return;
    m_askerName = name;
    Q_EMIT sourceChanged();
    Q_EMIT changed();
}

McpConnectionsModel *ApprovalCardPresentation::servers() const
{
    return m_servers;
}

void ApprovalCardPresentation::setServers(McpConnectionsModel *servers)
{
    if (m_servers == servers)
        return;
    disconnect(m_toolsWatch);
    m_servers = servers;
    // A server's tool list arriving names the call and brings the tool's hints.
    if (m_servers)
        m_toolsWatch =
            connect(m_servers, &McpConnectionsModel::connectionsChanged, this, &ApprovalCardPresentation::changed);
    Q_EMIT sourceChanged();
    Q_EMIT changed();
}

void ApprovalCardPresentation::reread()
{
    const std::optional<Approval> previous = m_approval;
    m_approval = m_approvals && !m_approvalId.isEmpty() ? m_approvals->approval(m_approvalId) : std::nullopt;
    const std::optional<ApprovalPhase> phase = currentPhase();
    // A new version, or a phase that leaves pending, closes the form: what it edited is gone.
    if (previous && m_approval && previous->version != m_approval->version)
        m_isEditing = false;
    if (m_shownPhase && phase && phase->kind != m_shownPhase && phase->kind != ApprovalPhase::pending)
        m_isEditing = false;
    if (phase)
        m_shownPhase = phase->kind;
    Q_EMIT changed();
}

std::optional<ApprovalPhase> ApprovalCardPresentation::currentPhase() const
{
    if (!m_approvals || !m_approval)
        return std::nullopt;
    return m_approvals->phase(*m_approval);
}

// ----------------------------------------------------------------------------------------------------
// What the card shows

QString ApprovalCardPresentation::missingText() const
{
    if (m_approval || !m_approvals)
        return {};
    return m_approvals->error(m_approvalId).value_or(QString());
}

QString ApprovalCardPresentation::headerTitle() const
{
    if (m_delegation && m_approval)
        return m_delegation->approvalHeader(*m_approval).title;
    if (m_approval && !m_askerName.isEmpty()) {
        std::optional<QString> toolTitle;
        const McpConnectionsModel *servers = m_servers;
        if (isMcp() && servers)
            if (const std::optional<McpTool> tool = servers->tool(m_approval->connectionId, m_approval->tool))
                toolTitle = tool->displayTitle();
        return ApprovalHeader::make(*m_approval, m_askerName, std::nullopt, std::nullopt, false, toolTitle).title;
    }
    return tr("Approval needed");
}

QString ApprovalCardPresentation::delegationNote() const
{
    if (m_delegation && m_approval)
        return m_delegation->approvalHeader(*m_approval).delegationNote;
    return {};
}

QString ApprovalCardPresentation::delegationNoteAccessibleName() const
{
    return tr("Delegated task. %1").arg(delegationNote());
}

QString ApprovalCardPresentation::phaseTitle() const
{
    const std::optional<ApprovalPhase> phase = currentPhase();
    if (phase && isMcp())
        return McpApprovalPresentation::phaseTitle(*phase);
    return phase ? phase->title() : QString();
}

QString ApprovalCardPresentation::phaseTint(const ApprovalPhase &phase)
{
    switch (phase.kind) {
    case ApprovalPhase::succeeded: return u"pass"_s;
    case ApprovalPhase::failed:
    case ApprovalPhase::invalidated: return u"alert"_s;
    case ApprovalPhase::pending:
    case ApprovalPhase::needsReview: return u"emberText"_s;
    case ApprovalPhase::rejected:
    case ApprovalPhase::expired:
    case ApprovalPhase::approvedWaiting:
    case ApprovalPhase::executing:
    case ApprovalPhase::cancelled: break;
    }
    return u"muted"_s;
}

QString ApprovalCardPresentation::borderTint(const ApprovalPhase &phase)
{
    switch (phase.kind) {
    case ApprovalPhase::failed:
    case ApprovalPhase::invalidated: return u"alert"_s;
    case ApprovalPhase::pending:
    case ApprovalPhase::needsReview: return u"ember"_s;
    default: break;
    }
    return u"hairline"_s;
}

QString ApprovalCardPresentation::phaseTint() const
{
    const std::optional<ApprovalPhase> phase = currentPhase();
    return phase ? phaseTint(*phase) : u"muted"_s;
}

QString ApprovalCardPresentation::borderTint() const
{
    const std::optional<ApprovalPhase> phase = currentPhase();
    return phase ? borderTint(*phase) : u"hairline"_s;
}

bool ApprovalCardPresentation::isIssue() const
{
    return m_approval && m_approval->issueDraft().has_value();
}

QString ApprovalCardPresentation::repository() const
{
    return isIssue() ? m_approval->issueDraft()->repository : QString();
}

QString ApprovalCardPresentation::issueTitle() const
{
    return isIssue() ? m_approval->issueDraft()->title : QString();
}

QString ApprovalCardPresentation::issueBody() const
{
    if (!isIssue())
        return {};
    const QString body = m_approval->issueDraft()->body;
    return body.isEmpty() ? tr("(empty)") : body;
}

QString ApprovalCardPresentation::actionName() const
{
    return m_approval ? ToolNames::displayName(m_approval->tool) : QString();
}

bool ApprovalCardPresentation::hasTarget() const
{
    return m_approval && m_approval->target.has_value();
}

QString ApprovalCardPresentation::target() const
{
    // A target may quote what the tool was given: shown only once cleaned, like every tool text.
    return hasTarget() ? Redactor::redact(*m_approval->target) : QString();
}

QString ApprovalCardPresentation::versionText() const
{
    return m_approval ? tr("Version %1").arg(m_approval->version) : QString();
}

QString ApprovalCardPresentation::notice() const
{
    if (!m_approvals || !m_approval)
        return {};
    const QString text = m_approvals->notice(m_approvalId).value_or(QString());
    // That it expired or is no longer valid, the state's own sentence below already says.
    const std::optional<ApprovalPhase> phase = currentPhase();
    const bool toldByTheState =
        phase && (phase->kind == ApprovalPhase::expired || phase->kind == ApprovalPhase::invalidated);
    if (toldByTheState && text == ApprovalsModel::changedElsewhere(m_approval->status))
        return {};
    return text;
}

QString ApprovalCardPresentation::error() const
{
    return m_approvals && m_approval ? m_approvals->error(m_approvalId).value_or(QString()) : QString();
}

QString ApprovalCardPresentation::noticeAccessibleName() const
{
    return tr("Notice: %1").arg(notice());
}

QString ApprovalCardPresentation::errorAccessibleName() const
{
    return tr("Error: %1").arg(error());
}

QString ApprovalCardPresentation::detail() const
{
    const std::optional<ApprovalPhase> phase = currentPhase();
    // An MCP call names its server, not GitHub.
    if (const std::optional<McpApprovalPresentation> view = mcp(); phase && view)
        return view->phaseDetail(*phase).value_or(QString());
    return phase ? phase->detail().value_or(QString()) : QString();
}

ApprovalCardPresentation::State ApprovalCardPresentation::state() const
{
    const std::optional<ApprovalPhase> phase = currentPhase();
    if (!phase)
        return State::Nothing;
    switch (phase->kind) {
    case ApprovalPhase::pending: return State::Decide;
    case ApprovalPhase::approvedWaiting:
    case ApprovalPhase::executing: return State::Working;
    case ApprovalPhase::needsReview: return State::Review;
    case ApprovalPhase::succeeded: return phase->url ? State::Link : State::Confirmed;
    case ApprovalPhase::failed: return phase->message ? State::Failed : State::Nothing;
    default: break;
    }
    return State::Nothing;
}

QString ApprovalCardPresentation::linkText() const
{
    const std::optional<ApprovalPhase> phase = currentPhase();
    return phase && phase->url ? phase->url->toString() : QString();
}

QString ApprovalCardPresentation::linkAccessibleName() const
{
    const QString link = linkText();
    return link.isEmpty() ? QString() : tr("Open the created issue: %1").arg(link);
}

QString ApprovalCardPresentation::outcomeText() const
{
    const std::optional<ApprovalPhase> phase = currentPhase();
    if (!phase)
        return {};
    if (phase->kind == ApprovalPhase::succeeded && !phase->url) {
        // An MCP call names the server that confirmed it; only a GitHub issue is an issue.
        if (const std::optional<McpApprovalPresentation> view = mcp())
            return tr("%1 confirmed.").arg(view->serverName);
        return tr("GitHub confirmed the issue.");
    }
    if (phase->kind == ApprovalPhase::failed)
        return phase->message.value_or(QString());
    return {};
}

QString ApprovalCardPresentation::expiryText(const QDateTime &expiresAt, const QDateTime &now)
{
    const qint64 seconds = std::max<qint64>(0, now.secsTo(expiresAt));
    if (seconds < 60)
        return seconds == 1 ? tr("Expires in 1 second") : tr("Expires in %1 seconds").arg(seconds);
    if (seconds < 3600) {
        const qint64 minutes = seconds / 60;
        return minutes == 1 ? tr("Expires in 1 minute") : tr("Expires in %1 minutes").arg(minutes);
    }
    if (seconds < 86400) {
        const qint64 hours = seconds / 3600;
        return hours == 1 ? tr("Expires in 1 hour") : tr("Expires in %1 hours").arg(hours);
    }
    const qint64 days = seconds / 86400;
    return days == 1 ? tr("Expires in 1 day") : tr("Expires in %1 days").arg(days);
}

QString ApprovalCardPresentation::expiryText() const
{
    if (state() != State::Decide)
        return {};
    return expiryText(m_approval->expiresAt, m_approvals->now());
}

bool ApprovalCardPresentation::busy() const
{
    return m_approvals && m_approvals->isBusy(m_approvalId);
}

bool ApprovalCardPresentation::canDecide() const
{
    return m_approvals && m_approval && m_approvals->canDecide(*m_approval);
}

bool ApprovalCardPresentation::editable() const
{
    // An MCP call is edited only when every input is text: nothing else could be typed back faithfully.
    return isIssue() || (isMcp() && McpApprovalPresentation::canEditApproval(*m_approval));
}

bool ApprovalCardPresentation::showsEditForm() const
{
    // Once the approval leaves pending the card shows what it holds, not the unsaved edits.
    return m_isEditing && editable() && state() == State::Decide;
}

void ApprovalCardPresentation::setEditTitle(const QString &text)
{
    if (m_editTitle == text)
        return;
    m_editTitle = text;
    Q_EMIT changed();
}

void ApprovalCardPresentation::setEditBody(const QString &text)
{
    if (m_editBody == text)
        return;
    m_editBody = text;
    Q_EMIT changed();
}

bool ApprovalCardPresentation::canSave() const
{
    if (isMcp())
        return !busy();
    return !busy() && !ApprovalsModel::validateIssue(m_editTitle, m_editBody).has_value();
}

bool ApprovalCardPresentation::reconciling() const
{
    return m_approvals && m_approval && m_approvals->isReconciling(m_approval->actionId);
}

QString ApprovalCardPresentation::actionError() const
{
    return m_approvals && m_approval ? m_approvals->actionError(m_approval->actionId).value_or(QString()) : QString();
}

void ApprovalCardPresentation::setIssueLinkText(const QString &text)
{
    if (m_issueLinkText == text)
        return;
    m_issueLinkText = text;
    // A sentence about the link typed before is out of date once it changes.
    if (m_approvals && m_approval)
        m_approvals->clearActionError(m_approval->actionId);
    Q_EMIT changed();
}

QString ApprovalCardPresentation::accessibilityText() const
{
    if (!m_approval)
        return loadingText();
    return headerTitle() + u". "_s + phaseTitle();
}

std::optional<McpApprovalPresentation> ApprovalCardPresentation::mcp() const
{
    if (!m_approval || !McpToolName::isMcp(m_approval->tool))
        return std::nullopt;
    // The tool as the account holds it names the call and supplies the hints the approval lacks.
    const McpConnectionsModel *servers = m_servers;
    return McpApprovalPresentation::make(
        *m_approval, servers ? servers->tool(m_approval->connectionId, m_approval->tool) : std::nullopt);
}

bool ApprovalCardPresentation::isMcp() const
{
    return m_approval && McpToolName::isMcp(m_approval->tool);
}

QString ApprovalCardPresentation::qualifiedName() const
{
    // The heading shows the server's own title, which could mislead: the raw name stays in view.
    return isMcp() ? m_approval->tool : QString();
}

QString ApprovalCardPresentation::mcpNote() const
{
    const std::optional<McpApprovalPresentation> view = mcp();
    if (!view)
        return {};
    if (view->isDestructive)
        return McpApprovalPresentation::destructiveWarning();
    if (view->isReadOnly)
        return McpApprovalPresentation::readOnlyNote();
    return {};
}

bool ApprovalCardPresentation::mcpNoteIsWarning() const
{
    const std::optional<McpApprovalPresentation> view = mcp();
    return view && view->isDestructive;
}

QString ApprovalCardPresentation::mcpNoteAccessibleName() const
{
    return mcpNoteIsWarning() ? tr("Warning. ") + mcpNote() : mcpNote();
}

void ApprovalCardPresentation::refreshMcpRows()
{
    const std::optional<McpApprovalPresentation> view = mcp();
    m_mcpArguments->setRows(view ? view->arguments : QList<McpArgument>{});
    QList<McpArgument> fields;
    if (m_approval && isMcp())
        for (const auto &[key, text] : McpApprovalPresentation::editableFields(*m_approval))
            fields.append({key, m_mcpFields.value(key, text), false});
    m_mcpEditFields->setRows(fields);
}

void ApprovalCardPresentation::setMcpField(const QString &key, const QString &text)
{
    if (m_mcpFields.value(key) == text && m_mcpFields.contains(key))
        return;
    m_mcpFields.insert(key, text);
    Q_EMIT changed();
}

QString ApprovalCardPresentation::mcpApproveHint() const
{
    const std::optional<McpApprovalPresentation> view = mcp();
    return view ? view->approveHint() : QString();
}

QString ApprovalCardPresentation::mcpReviewExplanation() const
{
    const std::optional<McpApprovalPresentation> view = mcp();
    return view ? view->reviewExplanation() : QString();
}

QString ApprovalCardPresentation::toolCaption()
{
    return tr("Tool: ");
}
QString ApprovalCardPresentation::noArgumentsText()
{
    return tr("No arguments");
}
QString ApprovalCardPresentation::tookEffectText()
{
    return McpApprovalPresentation::tookEffectLabel();
}
QString ApprovalCardPresentation::didNotTakeEffectText()
{
    return McpApprovalPresentation::didNotTakeEffectLabel();
}

QString ApprovalCardPresentation::loadingText()
{
    return tr("Loading approval");
}
QString ApprovalCardPresentation::repositoryLabel()
{
    return tr("Repository");
}
QString ApprovalCardPresentation::titleLabel()
{
    return tr("Title");
}
QString ApprovalCardPresentation::bodyLabel()
{
    return tr("Body");
}
QString ApprovalCardPresentation::actionLabel()
{
    return tr("Action");
}
QString ApprovalCardPresentation::targetLabel()
{
    return tr("Target");
}
QString ApprovalCardPresentation::titlePlaceholder()
{
    return tr("Title");
}
QString ApprovalCardPresentation::titleAccessibleName()
{
    return tr("Issue title");
}
QString ApprovalCardPresentation::bodyAccessibleName()
{
    return tr("Issue body");
}
QString ApprovalCardPresentation::newVersionNote()
{
    return tr("Saving creates a new version. You will need to approve again.");
}
QString ApprovalCardPresentation::editText()
{
    return tr("Edit");
}
QString ApprovalCardPresentation::rejectText()
{
    return tr("Reject");
}
QString ApprovalCardPresentation::approveText()
{
    return tr("Approve");
}
QString ApprovalCardPresentation::approveHint()
{
    return tr("Creates this issue on GitHub with exactly the text shown");
}
QString ApprovalCardPresentation::cancelText()
{
    return tr("Cancel");
}
QString ApprovalCardPresentation::saveText()
{
    return tr("Save new version");
}
QString ApprovalCardPresentation::checkAgainText()
{
    return tr("Check GitHub again");
}
QString ApprovalCardPresentation::notCreatedText()
{
    return tr("It was not created");
}
QString ApprovalCardPresentation::createdText()
{
    return tr("It was created");
}
QString ApprovalCardPresentation::linkPrompt()
{
    return tr("Issue link (https://…)");
}
QString ApprovalCardPresentation::confirmText()
{
    return tr("Confirm: the issue exists");
}
QString ApprovalCardPresentation::confirmNote()
{
    return tr("Only choose this if you saw the issue on GitHub.");
}

// ----------------------------------------------------------------------------------------------------
// What the card does

void ApprovalCardPresentation::setEditing(bool value)
{
    if (m_isEditing == value)
        return;
    m_isEditing = value;
    Q_EMIT changed();
}

void ApprovalCardPresentation::edit()
{
    if (!m_approval || busy())
        return;
    if (!editable())
        return;
    const std::optional<IssueDraft> draft = m_approval->issueDraft();
    m_editTitle = draft ? draft->title : QString();
    m_editBody = draft ? draft->body : QString();
    m_mcpFields.clear();
    if (isMcp())
        for (const auto &[key, text] : McpApprovalPresentation::editableFields(*m_approval))
            m_mcpFields.insert(key, text);
    m_isEditing = true;
    Q_EMIT changed();
}

void ApprovalCardPresentation::cancelEdit()
{
    if (busy())
        return;
    setEditing(false);
    if (m_approvals)
        m_approvals->clearNotice(m_approvalId);
}

void ApprovalCardPresentation::save()
{
    if (!m_approvals || !canSave())
        return;
    if (isMcp()) {
        runDetached(saveAndClose(this, m_approvals->awaitSaveEdit(m_approvalId, m_mcpFields),
                                 [](ApprovalCardPresentation *card) { card->setEditing(false); }));
        return;
    }
    runDetached(saveAndClose(this, m_approvals->awaitSaveEdit(m_approvalId, m_editTitle, m_editBody),
                             [](ApprovalCardPresentation *card) { card->setEditing(false); }));
}

void ApprovalCardPresentation::approve()
{
    if (m_approvals && canDecide())
        m_approvals->decide(m_approvalId, ApprovalDecision::approve);
}

void ApprovalCardPresentation::reject()
{
    if (m_approvals && canDecide())
        m_approvals->decide(m_approvalId, ApprovalDecision::reject);
}

void ApprovalCardPresentation::checkAgain()
{
    if (!m_approvals || !m_approval || reconciling())
        return;
    m_approvals->reconcile(m_approval->actionId, std::nullopt, std::nullopt, true);
}

void ApprovalCardPresentation::notCreated()
{
    if (!m_approvals || !m_approval || reconciling())
        return;
    m_approvals->reconcile(m_approval->actionId, ReconcileResolution::markFailed, std::nullopt, true);
}

void ApprovalCardPresentation::toggleLinkForm()
{
    m_showsLinkForm = !m_showsLinkForm;
    Q_EMIT changed();
}

void ApprovalCardPresentation::confirmCreated()
{
    if (!m_approvals || !m_approval || reconciling())
        return;
    runDetached(confirmAndClose(
        this,
        m_approvals->awaitReconcile(m_approval->actionId, ReconcileResolution::markSucceeded, m_issueLinkText, true),
        [](ApprovalCardPresentation *card) {
            card->m_showsLinkForm = false;
            Q_EMIT card->changed();
        }));
}

void ApprovalCardPresentation::settleMcp(bool tookEffect)
{
    if (!m_approvals || !m_approval || !isMcp() || reconciling())
        return;
    m_approvals->reconcileMcp(m_approval->actionId, tookEffect);
}

void ApprovalCardPresentation::tookEffect()
{
    settleMcp(true);
}

void ApprovalCardPresentation::didNotTakeEffect()
{
    settleMcp(false);
}

} // namespace kov

#include "moc_approvalcardpresentation.cpp"
