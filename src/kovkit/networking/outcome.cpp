#include "networking/outcome.h"

namespace kov {

Failure detail::classify(const std::exception &error)
{
    if (const auto *apiError = dynamic_cast<const APIError *>(&error))
        return Failure{*apiError, {}};
    const auto *kinded = dynamic_cast<const KindedError *>(&error);
    return Failure{std::nullopt, userMessage(error), kinded ? kinded->failureKind() : Failure::Kind::other};
}

Failure detail::classifyUnknown()
{
    return Failure{std::nullopt, userMessage(std::exception_ptr())};
}

QString failureSentence(const Failure &failure, const std::function<QString(const APIError &)> &wording)
{
    if (!failure.api)
        return failure.otherSentence;
    return wording ? wording(*failure.api) : failure.api->userMessage();
}

} // namespace kov
