#include "networking/api/kovapi.h"

#include "networking/api/unimplemented.h"

namespace kov {

QCoro::Task<> KovAPI::logout(std::optional<QString>, CancelToken cancel)
{
    return logout(std::move(cancel));
}

QCoro::Task<Kov> KovAPI::updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                                   std::optional<KovModelChoice> model, CancelToken cancel)
{
    if (model)
        return unimplementedOperation<Kov>();
    return updateKov(std::move(id), std::move(name), std::move(instructions), std::move(cancel));
}

QCoro::Task<Receipt> KovAPI::submit(QString conversationId, QString operationId, QString content,
                                    std::optional<QString> retryOfRunId, QList<QString>, CancelToken cancel)
{
    return submit(std::move(conversationId), std::move(operationId), std::move(content), std::move(retryOfRunId),
                  std::move(cancel));
}

QCoro::Task<Receipt> KovAPI::submit(QString conversationId, QString operationId, QString content,
                                    std::optional<QString> retryOfRunId, QList<QString> attachments,
                                    std::optional<SkillInvocation> skill, CancelToken cancel)
{
    if (skill)
        return unimplementedOperation<Receipt>();
    return submit(std::move(conversationId), std::move(operationId), std::move(content), std::move(retryOfRunId),
                  std::move(attachments), std::move(cancel));
}

} // namespace kov
