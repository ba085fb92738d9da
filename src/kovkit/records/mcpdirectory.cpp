#include "records/mcpdirectory.h"

#include "core/links.h"
#include "core/pixelavatar.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The first letter or number of the text, whole code point, or nothing.
std::optional<QString> firstLetterOrNumber(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const char32_t c = codePoint;
        if (QChar::isLetterOrNumber(c))
            return QString::fromUcs4(&c, 1);
    }
    return std::nullopt;
}

} // namespace

QString label(DirectoryCategory category)
{
    switch (category) {
    case DirectoryCategory::work: return u"Work"_s;
    case DirectoryCategory::design: return u"Design"_s;
    case DirectoryCategory::developer: return u"Developer"_s;
    case DirectoryCategory::web: return u"Web"_s;
    case DirectoryCategory::payments: return u"Payments"_s;
    case DirectoryCategory::support: return u"Support"_s;
    case DirectoryCategory::automation: return u"Automation"_s;
    case DirectoryCategory::research: return u"Research"_s;
    case DirectoryCategory::other: break;
    }
    return u"Other"_s;
}

QList<DirectoryCategory> allDirectoryCategories()
{
    QList<DirectoryCategory> out;
    for (const auto &c : EnumTraits<DirectoryCategory>::cases)
        out.append(c.value);
    return out;
}

std::optional<QUrl> DirectoryServer::homepageURL() const
{
    if (!homepage)
        return std::nullopt;
    return ApprovalLinks::httpsURL(*homepage);
}

DirectoryIconChoice DirectoryServer::iconChoice() const
{
    if (iconUrl)
        if (const auto url = ApprovalLinks::httpsURL(*iconUrl))
            return DirectoryIconChoice::remote(*url);
    return letterTile();
}

DirectoryIconChoice DirectoryServer::letterTile() const
{
    // Upper-casing a whole string: a letter whose upper case is longer (ß) gives the longer text.
    const QString letter =
        firstLetterOrNumber(displayName.trimmed()).value_or(firstLetterOrNumber(id).value_or(u"?"_s)).toUpper();
    return DirectoryIconChoice::letterTile(letter, PixelAvatar(id).backgroundIndex());
}

QList<DirectoryServer> McpDirectory::connectable(const QList<McpConnection> &excluding) const
{
    QSet<QString> connected;
    for (const McpConnection &connection : excluding)
        if (connection.directoryId)
            connected.insert(*connection.directoryId);

    QList<DirectoryServer> out;
    for (const DirectoryServer &server : servers)
        if (server.status != DirectoryStatus::hidden && !connected.contains(server.id))
            out.append(server);
    return out;
}

template <>
struct Fields<DirectoryServer>
{
    // A missing or unreadable status counts as listed and a missing health as healthy; a text this app does
    // not know still reads as unknown.
    static constexpr auto list = std::tuple{
        required("id", &DirectoryServer::id),
        defaulted("displayName", &DirectoryServer::displayName, [](const DirectoryServer &s) { return s.id; }),
        defaulted("description", &DirectoryServer::description),
        defaulted("url", &DirectoryServer::url),
        lenient("authType", &DirectoryServer::authType, McpAuthType::unknown),
        optional("homepage", &DirectoryServer::homepage),
        lenient("status", &DirectoryServer::status, DirectoryStatus::available),
        lenient("category", &DirectoryServer::category),
        lenient("iconUrl", &DirectoryServer::iconUrl),
        lenient("featured", &DirectoryServer::featured),
        lenient("health", &DirectoryServer::health, DirectoryHealth::ok),
    };
};
KOV_DEFINE_RECORD(DirectoryServer);

template <>
struct Fields<McpDirectory>
{
    static constexpr auto list = std::tuple{
        defaulted("servers", &McpDirectory::servers),
        defaulted("customUrlsAllowed", &McpDirectory::customUrlsAllowed),
    };
};
KOV_DEFINE_RECORD(McpDirectory);

} // namespace kov
