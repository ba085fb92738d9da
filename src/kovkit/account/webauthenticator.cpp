#include "account/webauthenticator.h"

#include <utility>

namespace kov {

WebAuthError::WebAuthError(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_what(kind == Kind::cancelled ? QByteArray("The browser sign-in was cancelled.") : m_text.toUtf8())
{}

WebAuthError WebAuthError::failed(QString text)
{
    return WebAuthError(Kind::failed, std::move(text));
}

WebAuthError WebAuthError::cancelled()
{
    return WebAuthError(Kind::cancelled, QString());
}

} // namespace kov
