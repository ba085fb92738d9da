#include "delegation/approvalheader.h"

#include "records/mcpconnection.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// What the approval wants to do, as the end of "… wants to …".
QString actionPhrase(const Approval &approval, const std::optional<QString> &mcpToolTitle)
{
    std::optional<QString> place = approval.target;
    if (const std::optional<IssueDraft> draft = approval.issueDraft(); draft && !draft->repository.isEmpty())
        place = draft->repository;

    if (approval.tool == u"create_issue")
        return place ? QCoreApplication::translate("ApprovalHeader", "create an issue in %1").arg(*place)
                     : QCoreApplication::translate("ApprovalHeader", "create an issue");
    if (const std::optional<McpToolName::Parts> parts = McpToolName::split(approval.tool)) {
        const QString tool = mcpToolTitle && !mcpToolTitle->isEmpty() ? *mcpToolTitle : parts->tool;
        return QCoreApplication::translate("ApprovalHeader", "use %1 on %2")
            .arg(tool, approval.target.value_or(parts->server));
    }
    // The label of a GitHub tool, lower-cased: its name in words ("list_issues" reads "list issues").
    const QString label = QString(approval.tool).replace(u'_', u' ').toLower();
    return place ? QCoreApplication::translate("ApprovalHeader", "use %1 on %2").arg(label, *place)
                 : QCoreApplication::translate("ApprovalHeader", "use %1").arg(label);
}

} // namespace

ApprovalHeader ApprovalHeader::make(const Approval &approval, const std::optional<QString> &askerName,
                                    const std::optional<Delegation> &task, const std::optional<QString> &parentName,
                                    bool looksDelegated, const std::optional<QString> &mcpToolTitle)
{
    // The Kov working on a delegated task is the one asking.
    const QString asker = approval.task ? approval.task->recipientName
                                        : askerName.value_or(QCoreApplication::translate("ApprovalHeader", "A Kov"));

    QString note;
    if (task) {
        const QString sender = approval.task
                                   ? approval.task->senderName
                                   : parentName.value_or(QCoreApplication::translate("ApprovalHeader", "another Kov"));
        note = task->brief.objective.isEmpty()
                   ? QCoreApplication::translate("ApprovalHeader", "Part of a task delegated by %1").arg(sender)
                   : QCoreApplication::translate("ApprovalHeader", "Part of a task delegated by %1: %2")
                         .arg(sender, task->brief.objective);
    } else if (approval.task) {
        note = QCoreApplication::translate("ApprovalHeader", "Part of a task delegated by %1")
                   .arg(approval.task->senderName);
    } else if (looksDelegated) {
        note = QCoreApplication::translate("ApprovalHeader", "Part of a task that another Kov delegated.");
    }

    return ApprovalHeader{asker,
                          QCoreApplication::translate("ApprovalHeader", "%1 wants to %2")
                              .arg(asker, actionPhrase(approval, mcpToolTitle)),
                          note, task.has_value() || approval.task.has_value() || looksDelegated};
}

} // namespace kov
