#include "records/awareness.h"

#include "core/links.h"
#include "core/pixelavatar.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace kov {

QString ConnectionSuggestion::id() const
{
    return wireText(kind) + u':' + directoryId.value_or(QString());
}

bool ConnectionSuggestion::canConnect() const
{
    switch (kind) {
    case ConnectionSuggestionKind::github: return true;
    case ConnectionSuggestionKind::mcp: return directoryId && !directoryId->isEmpty();
    case ConnectionSuggestionKind::unknown: return false;
    }
    return false;
}

namespace {

// The first user-perceived character of the trimmed name that is a letter or a number, upper-cased; a
// combining accent stays with its letter.
QString tileLetter(const QString &name)
{
    const QString trimmed = name.trimmed();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype start = 0;
    while (start < trimmed.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = trimmed.size();
        const QStringView cluster = QStringView(trimmed).mid(start, end - start);
        const char32_t first = cluster.toUcs4().value(0);
        if (QChar::isLetterOrNumber(first))
            return cluster.toString().toUpper();
        start = end;
    }
    return u"?"_s;
}

} // namespace

DirectoryIconChoice ConnectionSuggestion::iconChoice(const QString &shownName) const
{
    if (iconUrl) {
        if (const auto url = ApprovalLinks::httpsURL(*iconUrl))
            return DirectoryIconChoice::remote(*url);
    }
    const QString seed = directoryId ? *directoryId : wireText(kind);
    return DirectoryIconChoice::letterTile(tileLetter(shownName), PixelAvatar(seed).backgroundIndex());
}

template <>
struct Fields<ConnectionAccess>
{
    static constexpr auto list = std::tuple{
        lenient("mode", &ConnectionAccess::mode, ConnectionAccessMode::selected),
    };
};
KOV_DEFINE_RECORD(ConnectionAccess);

template <>
struct Fields<ConnectionSuggestion>
{
    static constexpr auto list = std::tuple{
        lenient("kind", &ConnectionSuggestion::kind, ConnectionSuggestionKind::unknown),
        lenient("directoryId", &ConnectionSuggestion::directoryId),
        lenient("displayName", &ConnectionSuggestion::displayName,
                [](const ConnectionSuggestion &s) { return s.directoryId; }),
        lenient("iconUrl", &ConnectionSuggestion::iconUrl),
        lenient("reason", &ConnectionSuggestion::reason),
        lenient("connected", &ConnectionSuggestion::connected),
    };
};
KOV_DEFINE_RECORD(ConnectionSuggestion);

template <>
struct Fields<GroupNote>
{
    static constexpr auto list = std::tuple{
        lenient("type", &GroupNote::type, GroupNoteType::unknown),
        lenient("kovId", &GroupNote::kovId),
        lenient("text", &GroupNote::text),
    };
};
KOV_DEFINE_RECORD(GroupNote);

} // namespace kov
