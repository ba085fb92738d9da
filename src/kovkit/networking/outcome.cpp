#include "networking/outcome.h"

namespace kov {

Failure Failure::of(const std::exception &error)
{
    if (const auto *apiError = dynamic_cast<const APIError *>(&error))
        return Failure{*apiError, {}};
    const auto *kinded = dynamic_cast<const KindedError *>(&error);
    return Failure{std::nullopt, userMessage(error), kinded ? kinded->failureKind() : Failure::Kind::other};
}

Failure Failure::unknown()
{
    return Failure{std::nullopt, userMessage(Failure{}), Kind::other};
}

QString failureSentence(const Failure &failure, const std::function<QString(const APIError &)> &wording)
{
    if (!failure.api)
        return failure.otherSentence;
    return wording ? wording(*failure.api) : failure.api->userMessage();
}

std::optional<QString> errorToShow(const Failure *failure, const std::function<QString(const APIError &)> &wording)
{
    if (!failure || failure->endsSession())
        return std::nullopt;
    return failureSentence(*failure, wording);
}

} // namespace kov
