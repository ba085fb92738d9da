#pragma once

// A link that opens the app on one item of the activity feed, from the system (an address on the app's
// scheme) or from a notification's payload: <scheme>://activity/<id>.

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace kov {

class DeepLink
{
public:
    static constexpr qsizetype idMax = 100;

    // The activity item's id.
    QString id;

    // The link of `url`, only when its scheme is `scheme` and its host "activity" (both in any case), it has
    // no user part (not even an empty one, nor a password alone) and no port, and its path is one component (a
    // trailing "/" aside): the id, 1 to 100 ASCII letters, digits, "-" or "_". The query and fragment are not
    // looked at.
    static std::optional<DeepLink> parse(const QUrl &url, const QString &scheme);
    // The link in the text of an address, read strictly; nothing for a text that is no address.
    static std::optional<DeepLink> parse(const QString &address, const QString &scheme);
    // The link in a notification's payload: the text under "deepLink", read as an address and parsed as
    // above. Nothing for a missing key, a value that is no text, or a text that is no address.
    static std::optional<DeepLink> parse(const QVariantMap &userInfo, const QString &scheme);

    friend bool operator==(const DeepLink &, const DeepLink &) = default;
};

} // namespace kov
