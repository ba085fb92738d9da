#include "account/signinaddress.h"

#include <QStringList>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace kov::SignInAddress {

namespace {

// The host as the text writes it: QUrl lower-cases hosts, and only the loopback names exactly as listed
// are trusted over plain http.
QString writtenHost(const QString &text)
{
    const qsizetype start = text.indexOf(u"://"_s);
    if (start < 0)
        return {};
    QString authority = text.mid(start + 3);
    for (qsizetype i = 0; i < authority.size(); ++i)
        if (authority[i] == u'/' || authority[i] == u'?' || authority[i] == u'#') {
            authority.truncate(i);
            break;
        }
    authority = authority.mid(authority.lastIndexOf(u'@') + 1);
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        return close < 0 ? QString() : authority.left(close + 1);
    }
    const qsizetype port = authority.indexOf(u':');
    return port < 0 ? authority : authority.left(port);
}

} // namespace

std::optional<QUrl> page(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        return url;
    if (scheme != u"http"_s)
        return std::nullopt;
    static const QStringList loopback{u"localhost"_s, u"127.0.0.1"_s, u"::1"_s, u"[::1]"_s};
    if (loopback.contains(writtenHost(trimmed)))
        return url;
    return std::nullopt;
}

bool isOn(const QUrl &address, const QString &scheme, QStringView host)
{
    return !address.scheme().isEmpty() && address.scheme().compare(scheme, Qt::CaseInsensitive) == 0 &&
           !address.host().isEmpty() && address.host().compare(host, Qt::CaseInsensitive) == 0;
}

std::optional<QString> onlyPathPiece(const QUrl &address)
{
    const QStringList pieces = address.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 1)
        return std::nullopt;
    return pieces.first();
}

std::optional<QString> value(const QUrl &address, QStringView name)
{
    const QList<std::pair<QString, QString>> items = QUrlQuery(address).queryItems(QUrl::FullyDecoded);
    for (const auto &[itemName, itemValue] : items) {
        if (itemName != name)
            continue;
        if (itemValue.isEmpty())
            return std::nullopt;
        return itemValue;
    }
    return std::nullopt;
}

} // namespace kov::SignInAddress
