#pragma once

// The five kinds of file the service reads (plain text, Markdown, CSV, JSON, PDF): the media type of a picked
// file, each media type's label, symbol and usual extension, and the one byte-size text of every size shown.

#include <QString>
#include <QStringList>

#include <optional>

namespace kov {

// What the system knows of media types, behind a seam: the shared MIME data differs from machine to machine,
// so tests give their own.
class MediaTypeRegistry
{
public:
    virtual ~MediaTypeRegistry() = default;

    // The media type the system gives a file with this extension (lower case, without the dot); none when it
    // gives none.
    virtual std::optional<QString> typeForExtension(const QString &extension) const = 0;
    // Whether `type` is `base`, an alias of it or one of its kinds in the system's type tree; false when the
    // system knows either of them not.
    virtual bool conforms(const QString &type, const QString &base) const = 0;
    virtual bool knows(const QString &type) const = 0;

    // The system's registry, over QMimeDatabase.
    static const MediaTypeRegistry &system();
};

namespace FileTypes {

// The media type of a file the user picks, from its name alone: the table's extensions first (any case), then
// whatever the registry says the extension is a kind of. None: a file the service does not read.
std::optional<QString> mediaType(const QString &fileName,
                                 const MediaTypeRegistry &registry = MediaTypeRegistry::system());

// For a media type outside the five (compared exactly, case included): the type itself, "doc.text" and "txt".
QString label(const QString &mediaType);
QString symbol(const QString &mediaType);
QString suggestedExtension(const QString &mediaType); // without the dot

// The media types the file picker and the drop target accept: plain text, CSV, JSON, PDF, then the system's
// Markdown type and the type it gives ".md", each when the system knows one (they may be the same).
QStringList allowedContentTypes(const MediaTypeRegistry &registry = MediaTypeRegistry::system());

} // namespace FileTypes

namespace ByteFormat {

// A byte count in decimal units (1 KB is 1,000 bytes): whole bytes below 1 KB, whole KB, MB to one decimal,
// larger units to two, without trailing zeros ("999 bytes", "1 KB", "21 MB", "1.25 GB").
QString text(qint64 bytes);

} // namespace ByteFormat

} // namespace kov
