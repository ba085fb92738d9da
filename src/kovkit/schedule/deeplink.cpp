#include "schedule/deeplink.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

bool isIdCharacter(QChar c)
{
    const char16_t unit = c.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'-' || unit == u'_';
}

} // namespace

std::optional<DeepLink> DeepLink::parse(const QUrl &url, const QString &scheme)
{
    if (url.scheme().isEmpty() || url.scheme().compare(scheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (url.host().isEmpty() || url.host().compare(u"activity"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Any user part refuses the link, an empty name before a password, or an empty one, as well.
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.authority(QUrl::FullyEncoded).contains(u'@'))
        return std::nullopt;
    if (url.port() != -1)
        return std::nullopt;
    const QStringList pieces = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 1)
        return std::nullopt;
    const QString &id = pieces.first();
    if (id.size() > idMax || !std::all_of(id.cbegin(), id.cend(), isIdCharacter))
        return std::nullopt;
    return DeepLink{id};
}

std::optional<DeepLink> DeepLink::parse(const QString &address, const QString &scheme)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return parse(url, scheme);
}

std::optional<DeepLink> DeepLink::parse(const QVariantMap &userInfo, const QString &scheme)
{
    const QVariant value = userInfo.value(u"deepLink"_s);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return parse(value.toString(), scheme);
}

} // namespace kov
