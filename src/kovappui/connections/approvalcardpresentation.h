#pragma once

// What one approval card shows and does, read from the account's one approvals store so every card of the
// same approval shows the same state. The card reads the approval and holds its sources, what the bottom of the
// card holds and the decision; each part of the card is an object of its own over the same reading: the
// heading, what will be sent, the edit form, the review of an outcome the app cannot confirm, and the outcome
// with the store's notice and error. Decisions, edits and settlements go to the store and run to their end
// even when the card goes.

#include "connections/approvaleditformpresentation.h"
#include "connections/approvalheaderpresentation.h"
#include "connections/approvaloutcomepresentation.h"
#include "connections/approvalphase.h"
#include "connections/approvalrequestpresentation.h"
#include "connections/approvalreviewpresentation.h"
#include "mcp/mcppresentation.h"
#include "records/approval.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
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
    Q_PROPERTY(QString askerName READ askerName WRITE setAskerName NOTIFY sourceChanged FINAL)
    // The account's servers, whose tools name an MCP call and bring its hints.
    Q_PROPERTY(kov::McpConnectionsModel *servers READ servers WRITE setServers NOTIFY sourceChanged FINAL)

    Q_PROPERTY(kov::ApprovalHeaderPresentation *header READ header CONSTANT FINAL)
    Q_PROPERTY(kov::ApprovalRequestPresentation *request READ request CONSTANT FINAL)
    Q_PROPERTY(kov::ApprovalEditFormPresentation *editForm READ editForm CONSTANT FINAL)
    Q_PROPERTY(kov::ApprovalReviewPresentation *review READ review CONSTANT FINAL)
    Q_PROPERTY(kov::ApprovalOutcomePresentation *outcome READ outcome CONSTANT FINAL)

    // What the bottom of the card holds: one of the State values.
    Q_PROPERTY(int state READ stateValue NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    Q_PROPERTY(bool canDecide READ canDecide NOTIFY changed FINAL)
    // What Approve does, as assistive technologies read it: an MCP call names its server.
    Q_PROPERTY(QString approveHint READ approveHint NOTIFY changed FINAL)
    Q_PROPERTY(QString rejectText READ rejectText CONSTANT FINAL)
    Q_PROPERTY(QString approveText READ approveText CONSTANT FINAL)

public:
    // Capitalised: QML reads only enumerators that start with a capital letter.
    enum class State { Nothing, Decide, Working, Review, Link, Confirmed, Failed };
    Q_ENUM(State)

    explicit ApprovalCardPresentation(QObject *parent = nullptr);

    ApprovalsModel *approvals() const;
    void setApprovals(ApprovalsModel *approvals);
    QString approvalId() const { return m_approvalId; }
    void setApprovalId(const QString &id);
    DelegationFeature *delegation() const;
    void setDelegation(DelegationFeature *delegation);
    QString askerName() const { return m_askerName; }
    void setAskerName(const QString &name);
    McpConnectionsModel *servers() const;
    void setServers(McpConnectionsModel *servers);

    ApprovalHeaderPresentation *header() const { return m_header; }
    ApprovalRequestPresentation *request() const { return m_request; }
    ApprovalEditFormPresentation *editForm() const { return m_editForm; }
    ApprovalReviewPresentation *review() const { return m_review; }
    ApprovalOutcomePresentation *outcome() const { return m_outcome; }

    // The reading the parts share: the store's copy as last read, its phase, and what an MCP call shows.
    const std::optional<Approval> &approval() const { return m_approval; }
    std::optional<ApprovalPhase> phase() const;
    bool isIssue() const;
    bool isMcp() const;
    std::optional<McpApprovalPresentation> mcp() const;

    State state() const;
    int stateValue() const { return int(state()); }
    bool busy() const;
    bool canDecide() const;
    QString approveHint() const;
    static QString rejectText();
    static QString approveText();

    Q_INVOKABLE void approve();
    Q_INVOKABLE void reject();

    // Runs a part's save or confirmation to its end, even when the card goes first, and then calls `close` if
    // the store took it and the part is still there.
    static void closeOnceTaken(QObject *part, QCoro::Task<bool> work, std::function<void()> close);

Q_SIGNALS:
    void sourceChanged();
    // Everything read from the sources changed; each part follows.
    void changed();

private:
    void reread();

    QPointer<ApprovalsModel> m_approvals;
    QPointer<DelegationFeature> m_delegation;
    QString m_askerName;
    QPointer<McpConnectionsModel> m_servers;
    QString m_approvalId;
    QMetaObject::Connection m_watch;
    QMetaObject::Connection m_toolsWatch;

    std::optional<Approval> m_approval; // the store's copy as last read
    std::optional<ApprovalPhase::Kind> m_shownPhase;

    // Children, made once.
    ApprovalHeaderPresentation *m_header;
    ApprovalRequestPresentation *m_request;
    ApprovalEditFormPresentation *m_editForm;
    ApprovalReviewPresentation *m_review;
    ApprovalOutcomePresentation *m_outcome;
};

} // namespace kov
