#include "connections/approvalorigin.h"

#include <QCoreApplication>

#include <utility>

namespace kov {

ApprovalOrigin::ApprovalOrigin(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text))
{}

ApprovalOrigin ApprovalOrigin::routine(QString conversationId)
{
    return ApprovalOrigin(Kind::routine, std::move(conversationId));
}

ApprovalOrigin ApprovalOrigin::task(QString helperName)
{
    return ApprovalOrigin(Kind::task, std::move(helperName));
}

ApprovalOrigin ApprovalOrigin::ownChat()
{
    return ApprovalOrigin(Kind::ownChat, QString());
}

const QString &ApprovalOrigin::empty()
{
    static const QString none;
    return none;
}

std::optional<QString> ApprovalOrigin::sourceLine(const std::optional<QString> &routineName) const
{
    switch (m_kind) {
    case Kind::routine:
        if (!routineName || routineName->isEmpty())
            return QCoreApplication::translate("ApprovalOrigin", "From a routine");
        return QCoreApplication::translate("ApprovalOrigin", "From routine %1").arg(*routineName);
    case Kind::task: return QCoreApplication::translate("ApprovalOrigin", "From helper Kov %1").arg(m_text);
    case Kind::ownChat: break;
    }
    return std::nullopt;
}

} // namespace kov
