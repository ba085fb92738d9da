#include "core/links.h"

using namespace Qt::StringLiterals;

namespace kov::ApprovalLinks {

std::optional<QUrl> httpsURL(const QString &text)
{
    // QString::trimmed() tests QChar::isSpace, which covers the Unicode
    // separators (no-break space, line and paragraph separators, NEL) too.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // Strict mode rejects inner blanks and other characters a tolerant parse
    // would silently percent-encode into a different address.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https"_s || url.host().isEmpty())
        return std::nullopt;
    // What is shown must be what is loaded: a raw "#" inside the fragment, or a noncharacter or lone
    // surrogate (encoded as invalid UTF-8), makes the encoded form read back as another address.
    if (QUrl::fromEncoded(url.toEncoded(), QUrl::StrictMode) != url)
        return std::nullopt;
    return url;
}

} // namespace kov::ApprovalLinks
