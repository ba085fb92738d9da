#pragma once

// What an approval will send, as its card shows it: an issue's repository, title and body; another tool's
// action and target (redacted); an MCP call's raw tool name, the server's note about the tool and the
// arguments exactly as they will be sent; and the draft's version.

#include "connections/mcpargumentlistmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class ApprovalCardPresentation;

class ApprovalRequestPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of an approval card.")

    Q_PROPERTY(bool isIssue READ isIssue NOTIFY changed FINAL)
    Q_PROPERTY(QString repository READ repository NOTIFY changed FINAL)
    Q_PROPERTY(QString issueTitle READ issueTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString issueBody READ issueBody NOTIFY changed FINAL)
    Q_PROPERTY(QString actionName READ actionName NOTIFY changed FINAL)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed FINAL)
    Q_PROPERTY(QString target READ target NOTIFY changed FINAL)
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed FINAL)
    // An approval of an MCP tool: its arguments in place of the Action and Target rows.
    Q_PROPERTY(bool isMcp READ isMcp NOTIFY changed FINAL)
    Q_PROPERTY(QString qualifiedName READ qualifiedName NOTIFY changed FINAL)
    Q_PROPERTY(QString mcpNote READ mcpNote NOTIFY changed FINAL)
    Q_PROPERTY(bool mcpNoteIsWarning READ mcpNoteIsWarning NOTIFY changed FINAL)
    Q_PROPERTY(QString mcpNoteAccessibleName READ mcpNoteAccessibleName NOTIFY changed FINAL)
    // The call's arguments, by key.
    Q_PROPERTY(kov::McpArgumentListModel *mcpArguments READ mcpArguments CONSTANT FINAL)

    Q_PROPERTY(QString repositoryLabel READ repositoryLabel CONSTANT FINAL)
    Q_PROPERTY(QString titleLabel READ titleLabel CONSTANT FINAL)
    Q_PROPERTY(QString bodyLabel READ bodyLabel CONSTANT FINAL)
    Q_PROPERTY(QString actionLabel READ actionLabel CONSTANT FINAL)
    Q_PROPERTY(QString targetLabel READ targetLabel CONSTANT FINAL)
    Q_PROPERTY(QString toolCaption READ toolCaption CONSTANT FINAL)
    Q_PROPERTY(QString noArgumentsText READ noArgumentsText CONSTANT FINAL)

public:
    // Made by the card, whose reading it shows.
    explicit ApprovalRequestPresentation(ApprovalCardPresentation *card);

    bool isIssue() const;
    QString repository() const;
    QString issueTitle() const;
    QString issueBody() const;
    QString actionName() const;
    bool hasTarget() const;
    QString target() const;
    QString versionText() const;
    bool isMcp() const;
    QString qualifiedName() const;
    QString mcpNote() const;
    bool mcpNoteIsWarning() const;
    // The note as assistive technology reads it: a warning says it is one.
    QString mcpNoteAccessibleName() const;
    McpArgumentListModel *mcpArguments() const { return m_mcpArguments; }

    static QString repositoryLabel();
    static QString titleLabel();
    static QString bodyLabel();
    static QString actionLabel();
    static QString targetLabel();
    static QString toolCaption();
    static QString noArgumentsText();

Q_SIGNALS:
    void changed();

private:
    void refreshArguments();

    const ApprovalCardPresentation *m_card;
    McpArgumentListModel *m_mcpArguments; // a child
};

} // namespace kov
