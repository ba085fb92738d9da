#pragma once

// What one approval card shows and does, read from the account's one approvals store so every card of the
// same approval shows the same state: the heading, what will be sent (redacted), its version and expiry, the
// store's notice and error, a sentence about its state, and the controls that fit it. Only the edit form's
// values and the review form's link are the card's own; decisions, edits and settlements go to the store
// and run to their end even when the card goes.

#include "connections/approvalphase.h"
#include "connections/mcpargumentlistmodel.h"
#include "mcp/mcppresentation.h"
#include "records/approval.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("connections/approvalsmodel.h")
Q_MOC_INCLUDE("delegation/delegationfeature.h")
Q_MOC_INCLUDE("mcp/mcpconnectionsmodel.h")

namespace kov {

class ApprovalsModel;
class DelegationFeature;
class McpConnectionsModel;

class ApprovalCardPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::ApprovalsModel *approvals READ approvals WRITE setApprovals NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString approvalId READ approvalId WRITE setApprovalId NOTIFY sourceChanged FINAL)
    // Gives the heading (who asks, the delegated task); none: "Approval needed".
    Q_PROPERTY(kov::DelegationFeature *delegation READ delegation WRITE setDelegation NOTIFY sourceChanged FINAL)
    // Without the account's delegation (still scenes): who asks, and an empty name keeps "Approval needed".
    // The account's servers, whose tools name an MCP call and bring its hints.
    Q_PROPERTY(QString askerName READ askerName WRITE setAskerName NOTIFY sourceChanged FINAL)
    Q_PROPERTY(kov::McpConnectionsModel *servers READ servers WRITE setServers NOTIFY sourceChanged FINAL)

    Q_PROPERTY(bool isKnown READ isKnown NOTIFY changed FINAL)
    Q_PROPERTY(QString missingText READ missingText NOTIFY changed FINAL)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString delegationNote READ delegationNote NOTIFY changed FINAL)
    Q_PROPERTY(QString delegationNoteAccessibleName READ delegationNoteAccessibleName NOTIFY changed FINAL)
    Q_PROPERTY(QString phaseTitle READ phaseTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString phaseTint READ phaseTint NOTIFY changed FINAL)
    Q_PROPERTY(QString borderTint READ borderTint NOTIFY changed FINAL)
    Q_PROPERTY(bool isIssue READ isIssue NOTIFY changed FINAL)
    Q_PROPERTY(QString repository READ repository NOTIFY changed FINAL)
    Q_PROPERTY(QString issueTitle READ issueTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString issueBody READ issueBody NOTIFY changed FINAL)
    Q_PROPERTY(QString actionName READ actionName NOTIFY changed FINAL)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed FINAL)
    Q_PROPERTY(QString target READ target NOTIFY changed FINAL)
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY changed FINAL)
    Q_PROPERTY(QString noticeAccessibleName READ noticeAccessibleName NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
    Q_PROPERTY(QString errorAccessibleName READ errorAccessibleName NOTIFY changed FINAL)
    Q_PROPERTY(QString detail READ detail NOTIFY changed FINAL)
    // What the bottom of the card holds: one of the State values.
    Q_PROPERTY(int state READ stateValue NOTIFY changed FINAL)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed FINAL)
    Q_PROPERTY(QString linkAccessibleName READ linkAccessibleName NOTIFY changed FINAL)
    Q_PROPERTY(QString outcomeText READ outcomeText NOTIFY changed FINAL)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    Q_PROPERTY(bool canDecide READ canDecide NOTIFY changed FINAL)
    Q_PROPERTY(bool editable READ editable NOTIFY changed FINAL)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed FINAL)
    Q_PROPERTY(bool showsEditForm READ showsEditForm NOTIFY changed FINAL)
    Q_PROPERTY(QString editTitle READ editTitle WRITE setEditTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString editBody READ editBody WRITE setEditBody NOTIFY changed FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed FINAL)
    Q_PROPERTY(bool reconciling READ reconciling NOTIFY changed FINAL)
    Q_PROPERTY(QString actionError READ actionError NOTIFY changed FINAL)
    Q_PROPERTY(bool showsLinkForm READ showsLinkForm NOTIFY changed FINAL)
    Q_PROPERTY(QString issueLinkText READ issueLinkText WRITE setIssueLinkText NOTIFY changed FINAL)
    Q_PROPERTY(QString accessibilityText READ accessibilityText NOTIFY changed FINAL)
    // An approval of an MCP tool: its arguments in place of the Action and Target rows, its own review.
    Q_PROPERTY(bool isMcp READ isMcp NOTIFY changed FINAL)
    Q_PROPERTY(QString qualifiedName READ qualifiedName NOTIFY changed FINAL)
    Q_PROPERTY(QString mcpNote READ mcpNote NOTIFY changed FINAL)
    Q_PROPERTY(bool mcpNoteIsWarning READ mcpNoteIsWarning NOTIFY changed FINAL)
    Q_PROPERTY(QString mcpNoteAccessibleName READ mcpNoteAccessibleName NOTIFY changed FINAL)
    // The call's arguments, by key.
    Q_PROPERTY(kov::McpArgumentListModel *mcpArguments READ mcpArguments CONSTANT FINAL)
    // The edit form of an MCP call whose inputs are all text: each argument's key and text as typed, by key.
    Q_PROPERTY(kov::McpArgumentListModel *mcpEditFields READ mcpEditFields CONSTANT FINAL)
    Q_PROPERTY(QString mcpApproveHint READ mcpApproveHint NOTIFY changed FINAL)
    Q_PROPERTY(QString mcpReviewExplanation READ mcpReviewExplanation NOTIFY changed FINAL)

    Q_PROPERTY(QString loadingText READ loadingText CONSTANT FINAL)
    Q_PROPERTY(QString repositoryLabel READ repositoryLabel CONSTANT FINAL)
    Q_PROPERTY(QString titleLabel READ titleLabel CONSTANT FINAL)
    Q_PROPERTY(QString bodyLabel READ bodyLabel CONSTANT FINAL)
    Q_PROPERTY(QString actionLabel READ actionLabel CONSTANT FINAL)
    Q_PROPERTY(QString targetLabel READ targetLabel CONSTANT FINAL)
    Q_PROPERTY(QString titlePlaceholder READ titlePlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString titleAccessibleName READ titleAccessibleName CONSTANT FINAL)
    Q_PROPERTY(QString bodyAccessibleName READ bodyAccessibleName CONSTANT FINAL)
    Q_PROPERTY(QString newVersionNote READ newVersionNote CONSTANT FINAL)
    Q_PROPERTY(QString editText READ editText CONSTANT FINAL)
    Q_PROPERTY(QString rejectText READ rejectText CONSTANT FINAL)
    Q_PROPERTY(QString approveText READ approveText CONSTANT FINAL)
    Q_PROPERTY(QString approveHint READ approveHint CONSTANT FINAL)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT FINAL)
    Q_PROPERTY(QString saveText READ saveText CONSTANT FINAL)
    Q_PROPERTY(QString checkAgainText READ checkAgainText CONSTANT FINAL)
    Q_PROPERTY(QString notCreatedText READ notCreatedText CONSTANT FINAL)
    Q_PROPERTY(QString createdText READ createdText CONSTANT FINAL)
    Q_PROPERTY(QString linkPrompt READ linkPrompt CONSTANT FINAL)
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT FINAL)
    Q_PROPERTY(QString confirmNote READ confirmNote CONSTANT FINAL)
    Q_PROPERTY(QString toolCaption READ toolCaption CONSTANT FINAL)
    Q_PROPERTY(QString noArgumentsText READ noArgumentsText CONSTANT FINAL)
    Q_PROPERTY(QString tookEffectText READ tookEffectText CONSTANT FINAL)
    Q_PROPERTY(QString didNotTakeEffectText READ didNotTakeEffectText CONSTANT FINAL)

public:
    // Capitalised: QML reads only enumerators that start with a capital letter.
    enum class State { Nothing, Decide, Working, Review, Link, Confirmed, Failed };
    Q_ENUM(State)

    explicit ApprovalCardPresentation(QObject *parent = nullptr);

    // The colour token of a phase's name, and of the card's edge.
    static QString phaseTint(const ApprovalPhase &phase);
    static QString borderTint(const ApprovalPhase &phase);
    // "in 10 minutes", measured from `now`.
    static QString expiryText(const QDateTime &expiresAt, const QDateTime &now);

    ApprovalsModel *approvals() const { return m_approvals; }
    void setApprovals(ApprovalsModel *approvals);
    QString approvalId() const { return m_approvalId; }
    void setApprovalId(const QString &id);
    DelegationFeature *delegation() const;
    void setDelegation(DelegationFeature *delegation);
    QString askerName() const { return m_askerName; }
    void setAskerName(const QString &name);
    McpConnectionsModel *servers() const;
    void setServers(McpConnectionsModel *servers);

    bool isKnown() const { return m_approval.has_value(); }
    QString missingText() const;
    QString headerTitle() const;
    QString delegationNote() const;
    // "Delegated task. …": the note as assistive technologies read it.
    QString delegationNoteAccessibleName() const;
    QString phaseTitle() const;
    QString phaseTint() const;
    QString borderTint() const;
    bool isIssue() const;
    QString repository() const;
    QString issueTitle() const;
    QString issueBody() const;
    QString actionName() const;
    bool hasTarget() const;
    QString target() const;
    QString versionText() const;
    QString notice() const;
    // "Notice: …" and "Error: …": the notice and the error as assistive technologies read them.
    QString noticeAccessibleName() const;
    QString error() const;
    QString errorAccessibleName() const;
    QString detail() const;
    State state() const;
    int stateValue() const { return int(state()); }
    QString linkText() const;
    QString linkAccessibleName() const;
    QString outcomeText() const;
    QString expiryText() const;
    bool busy() const;
    bool canDecide() const;
    bool editable() const;
    bool isEditing() const { return m_isEditing; }
    bool showsEditForm() const;
    QString editTitle() const { return m_editTitle; }
    void setEditTitle(const QString &text);
    QString editBody() const { return m_editBody; }
    void setEditBody(const QString &text);
    bool canSave() const;
    bool reconciling() const;
    QString actionError() const;
    bool showsLinkForm() const { return m_showsLinkForm; }
    QString issueLinkText() const { return m_issueLinkText; }
    void setIssueLinkText(const QString &text);
    QString accessibilityText() const;
    bool isMcp() const;
    QString qualifiedName() const;
    QString mcpNote() const;
    bool mcpNoteIsWarning() const;
    // The note as assistive technology reads it: a warning says it is one.
    QString mcpNoteAccessibleName() const;
    McpArgumentListModel *mcpArguments() const { return m_mcpArguments; }
    McpArgumentListModel *mcpEditFields() const { return m_mcpEditFields; }
    QString mcpApproveHint() const;
    QString mcpReviewExplanation() const;

    static QString loadingText();
    static QString repositoryLabel();
    static QString titleLabel();
    static QString bodyLabel();
    static QString actionLabel();
    static QString targetLabel();
    static QString titlePlaceholder();
    static QString titleAccessibleName();
    static QString bodyAccessibleName();
    static QString newVersionNote();
    static QString editText();
    static QString rejectText();
    static QString approveText();
    static QString approveHint();
    static QString cancelText();
    static QString saveText();
    static QString checkAgainText();
    static QString notCreatedText();
    static QString createdText();
    static QString linkPrompt();
    static QString confirmText();
    static QString confirmNote();
    static QString toolCaption();
    static QString noArgumentsText();
    static QString tookEffectText();
    static QString didNotTakeEffectText();

    // Copies the draft (an issue's title and body, or an MCP call's text arguments) into the form and opens it.
    Q_INVOKABLE void edit();
    // One argument of the MCP edit form, as typed.
    Q_INVOKABLE void setMcpField(const QString &key, const QString &text);
    // Closes the form and clears the card's notice and error.
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void save();
    Q_INVOKABLE void approve();
    Q_INVOKABLE void reject();
    Q_INVOKABLE void checkAgain();
    Q_INVOKABLE void notCreated();
    // Opens the link form, or closes it; the typed link stays.
    Q_INVOKABLE void toggleLinkForm();
    Q_INVOKABLE void confirmCreated();
    // The user's answer about an MCP call the app cannot confirm.
    Q_INVOKABLE void tookEffect();
    Q_INVOKABLE void didNotTakeEffect();

Q_SIGNALS:
    void sourceChanged();
    void changed();

private:
    void reread();
    void refreshMcpRows();
    std::optional<ApprovalPhase> currentPhase() const;
    void setEditing(bool value);
    std::optional<McpApprovalPresentation> mcp() const;
    void settleMcp(bool tookEffect);

    QPointer<ApprovalsModel> m_approvals;
    QPointer<DelegationFeature> m_delegation;
    QString m_askerName;
    QPointer<McpConnectionsModel> m_servers;
    QString m_approvalId;
    QMetaObject::Connection m_watch;
    QMetaObject::Connection m_toolsWatch;

    std::optional<Approval> m_approval; // the store's copy as last read
    std::optional<ApprovalPhase::Kind> m_shownPhase;

    bool m_isEditing = false;
    QString m_editTitle;
    QString m_editBody;
    QHash<QString, QString> m_mcpFields;   // the MCP edit form, by argument key
    McpArgumentListModel *m_mcpArguments;  // a child
    McpArgumentListModel *m_mcpEditFields; // a child
    bool m_showsLinkForm = false;
    QString m_issueLinkText;
};

} // namespace kov
