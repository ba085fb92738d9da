#include "files/filetypes.h"

#include "core/plural.h"

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QMimeType>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

struct FileKind
{
    QStringView mediaType;
    const char *label; // translated where it is shown
    QStringView symbol;
    QStringView extension;
};

constexpr std::array kinds{
    FileKind{u"text/plain", QT_TRANSLATE_NOOP("FileTypes", "Text"), u"doc.text", u"txt"},
    FileKind{u"text/markdown", QT_TRANSLATE_NOOP("FileTypes", "Markdown"), u"doc.text", u"md"},
    FileKind{u"text/csv", QT_TRANSLATE_NOOP("FileTypes", "CSV"), u"tablecells", u"csv"},
    FileKind{u"application/json", QT_TRANSLATE_NOOP("FileTypes", "JSON"), u"curlybraces", u"json"},
    FileKind{u"application/pdf", QT_TRANSLATE_NOOP("FileTypes", "PDF"), u"doc.richtext", u"pdf"},
};

struct ExtensionEntry
{
    QStringView extension;
    QStringView mediaType;
};

constexpr std::array byExtension{
    ExtensionEntry{u"txt", u"text/plain"},      ExtensionEntry{u"text", u"text/plain"},
    ExtensionEntry{u"md", u"text/markdown"},    ExtensionEntry{u"markdown", u"text/markdown"},
    ExtensionEntry{u"csv", u"text/csv"},        ExtensionEntry{u"json", u"application/json"},
    ExtensionEntry{u"pdf", u"application/pdf"},
};

constexpr QStringView plainText = u"text/plain";
constexpr QStringView markdown = u"text/markdown";
constexpr QStringView csv = u"text/csv";
constexpr QStringView json = u"application/json";
constexpr QStringView pdf = u"application/pdf";

const FileKind *kindOf(const QString &mediaType)
{
    for (const FileKind &kind : kinds)
        if (kind.mediaType == mediaType)
            return &kind;
    return nullptr;
}

// The text after the last dot of the last path component; a leading dot names a hidden file, not an extension.
QString pathExtension(const QString &fileName)
{
    const QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// The first of the five kinds that `type` is a kind of, in a fixed order: a type that is several (a JSON
// dialect is also plain text) is named by the first.
std::optional<QString> mediaTypeFor(const QString &type, const MediaTypeRegistry &registry)
{
    if (registry.conforms(type, pdf.toString()))
        return pdf.toString();
    if (registry.conforms(type, json.toString()))
        return json.toString();
    if (registry.conforms(type, csv.toString()))
        return csv.toString();
    if (registry.knows(markdown.toString()) && registry.conforms(type, markdown.toString()))
        return markdown.toString();
    if (registry.conforms(type, plainText.toString()))
        return plainText.toString();
    return std::nullopt;
}

class SystemMediaTypeRegistry final : public MediaTypeRegistry
{
public:
    std::optional<QString> typeForExtension(const QString &extension) const override
    {
        const QList<QMimeType> types = m_database.mimeTypesForFileName(u"file."_s + extension);
        if (types.isEmpty() || !types.first().isValid())
            return std::nullopt;
        return types.first().name();
    }

    bool conforms(const QString &type, const QString &base) const override
    {
        const QMimeType found = m_database.mimeTypeForName(type);
        return found.isValid() && m_database.mimeTypeForName(base).isValid() && found.inherits(base);
    }

    bool knows(const QString &type) const override { return m_database.mimeTypeForName(type).isValid(); }

private:
    QMimeDatabase m_database;
};

} // namespace

const MediaTypeRegistry &MediaTypeRegistry::system()
{
    static const SystemMediaTypeRegistry registry;
    return registry;
}

namespace FileTypes {

std::optional<QString> mediaType(const QString &fileName, const MediaTypeRegistry &registry)
{
    const QString extension = pathExtension(fileName).toLower();
    for (const ExtensionEntry &entry : byExtension)
        if (entry.extension == extension)
            return entry.mediaType.toString();
    if (extension.isEmpty())
        return std::nullopt;
    if (const std::optional<QString> type = registry.typeForExtension(extension))
        return mediaTypeFor(*type, registry);
    return std::nullopt;
}

QString label(const QString &mediaType)
{
    const FileKind *kind = kindOf(mediaType);
    return kind ? QCoreApplication::translate("FileTypes", kind->label) : mediaType;
}

QString symbol(const QString &mediaType)
{
    const FileKind *kind = kindOf(mediaType);
    return kind ? kind->symbol.toString() : u"doc.text"_s;
}

QString suggestedExtension(const QString &mediaType)
{
    const FileKind *kind = kindOf(mediaType);
    return kind ? kind->extension.toString() : u"txt"_s;
}

QStringList allowedContentTypes(const MediaTypeRegistry &registry)
{
    QStringList types{plainText.toString(), csv.toString(), json.toString(), pdf.toString()};
    if (registry.knows(markdown.toString()))
        types.append(markdown.toString());
    if (const std::optional<QString> type = registry.typeForExtension(u"md"_s))
        types.append(*type);
    return types;
}

} // namespace FileTypes

namespace ByteFormat {

QString text(qint64 bytes)
{
    const QString sign = bytes < 0 ? u"-"_s : QString();
    // Through double: the magnitude of the smallest qint64 does not fit a qint64.
    double value = std::abs(static_cast<double>(bytes));
    if (value < 1000)
        return sign + plural("ByteFormat", QT_TRANSLATE_N_NOOP("ByteFormat", "%n byte"),
                             QT_TRANSLATE_N_NOOP("ByteFormat", "%n bytes"), static_cast<qint64>(value));

    static constexpr std::array units{u"KB", u"MB", u"GB", u"TB", u"PB", u"EB"};
    std::size_t unit = 0;
    value /= 1000;
    while (true) {
        const int decimals = unit == 0 ? 0 : unit == 1 ? 1 : 2;
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(value * scale) / scale;
        // 999,999 bytes round up to 1,000 KB, which reads better as 1 MB.
        if (rounded >= 1000 && unit + 1 < units.size()) {
            value /= 1000;
            ++unit;
            continue;
        }
        QString number = QString::number(rounded, 'f', decimals);
        if (decimals > 0) {
            while (number.endsWith(u'0'))
                number.chop(1);
            if (number.endsWith(u'.'))
                number.chop(1);
        }
        return sign + number + u' ' + QStringView(units[unit]).toString();
    }
}

} // namespace ByteFormat

} // namespace kov
