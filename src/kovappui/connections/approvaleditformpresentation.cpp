#include "approvaleditformpresentation.h"

#include "connections/approvalcardpresentation.h"
#include "connections/approvalrequestpresentation.h"
#include "connections/approvalsmodel.h"

namespace kov {

ApprovalEditFormPresentation::ApprovalEditFormPresentation(ApprovalCardPresentation *card)
    : QObject(card)
    , m_card(card)
    , m_mcpEditFields(new McpArgumentListModel(this))
{
    connect(card, &ApprovalCardPresentation::changed, this, &ApprovalEditFormPresentation::changed);
    // The argument fields follow what the form shows.
    connect(this, &ApprovalEditFormPresentation::changed, this, &ApprovalEditFormPresentation::refreshFields);
}

bool ApprovalEditFormPresentation::editable() const
{
    // An MCP call is edited only when every input is text: nothing else could be typed back faithfully.
    return m_card->isIssue() || (m_card->isMcp() && McpApprovalPresentation::canEditApproval(*m_card->approval()));
}

bool ApprovalEditFormPresentation::showsEditForm() const
{
    // Once the approval leaves pending the card shows what it holds, not the unsaved edits.
    return m_isEditing && editable() && m_card->state() == ApprovalCardPresentation::State::Decide;
}

bool ApprovalEditFormPresentation::showsIssueForm() const
{
    return showsEditForm() && m_card->isIssue();
}

bool ApprovalEditFormPresentation::showsMcpForm() const
{
    // An editable MCP call has at least one argument, each a field.
    return showsEditForm() && m_card->isMcp();
}

void ApprovalEditFormPresentation::setEditTitle(const QString &text)
{
    if (m_editTitle == text)
        return;
    m_editTitle = text;
    Q_EMIT changed();
}

void ApprovalEditFormPresentation::setEditBody(const QString &text)
{
    if (m_editBody == text)
        return;
    m_editBody = text;
    Q_EMIT changed();
}

bool ApprovalEditFormPresentation::canSave() const
{
    if (m_card->isMcp())
        return !m_card->busy();
    return !m_card->busy() && !ApprovalsModel::validateIssue(m_editTitle, m_editBody).has_value();
}

void ApprovalEditFormPresentation::refreshFields()
{
    QList<McpArgument> fields;
    if (m_card->isMcp())
        for (const auto &[key, text] : McpApprovalPresentation::editableFields(*m_card->approval()))
            fields.append({key, m_mcpFields.value(key, text), false});
    m_mcpEditFields->setRows(fields);
}

void ApprovalEditFormPresentation::setMcpField(const QString &key, const QString &text)
{
    if (m_mcpFields.value(key) == text && m_mcpFields.contains(key))
        return;
    m_mcpFields.insert(key, text);
    Q_EMIT changed();
}

void ApprovalEditFormPresentation::edit()
{
    const std::optional<Approval> &approval = m_card->approval();
    if (!approval || m_card->busy() || !editable())
        return;
    const std::optional<IssueDraft> draft = approval->issueDraft();
    m_editTitle = draft ? draft->title : QString();
    m_editBody = draft ? draft->body : QString();
    m_mcpFields.clear();
    if (m_card->isMcp())
        for (const auto &[key, text] : McpApprovalPresentation::editableFields(*approval))
            m_mcpFields.insert(key, text);
    m_isEditing = true;
    Q_EMIT changed();
}

void ApprovalEditFormPresentation::close()
{
    if (!m_isEditing)
        return;
    m_isEditing = false;
    Q_EMIT changed();
}

void ApprovalEditFormPresentation::cancelEdit()
{
    if (m_card->busy())
        return;
    close();
    if (ApprovalsModel *approvals = m_card->approvals())
        approvals->clearNotice(m_card->approvalId());
}

void ApprovalEditFormPresentation::save()
{
    ApprovalsModel *approvals = m_card->approvals();
    if (!approvals || !canSave())
        return;
    QCoro::Task<bool> saving = m_card->isMcp()
                                   ? approvals->awaitSaveEdit(m_card->approvalId(), m_mcpFields)
                                   : approvals->awaitSaveEdit(m_card->approvalId(), m_editTitle, m_editBody);
    ApprovalCardPresentation::closeOnceTaken(this, std::move(saving), [this] { close(); });
}

QString ApprovalEditFormPresentation::titleLabel()
{
    return ApprovalRequestPresentation::titleLabel();
}
QString ApprovalEditFormPresentation::bodyLabel()
{
    return ApprovalRequestPresentation::bodyLabel();
}
QString ApprovalEditFormPresentation::titlePlaceholder()
{
    return tr("Title");
}
QString ApprovalEditFormPresentation::titleAccessibleName()
{
    return tr("Issue title");
}
QString ApprovalEditFormPresentation::bodyAccessibleName()
{
    return tr("Issue body");
}
QString ApprovalEditFormPresentation::newVersionNote()
{
    return tr("Saving creates a new version. You will need to approve again.");
}
QString ApprovalEditFormPresentation::editText()
{
    return tr("Edit");
}
QString ApprovalEditFormPresentation::cancelText()
{
    return tr("Cancel");
}
QString ApprovalEditFormPresentation::saveText()
{
    return tr("Save new version");
}

} // namespace kov

#include "moc_approvaleditformpresentation.cpp"
