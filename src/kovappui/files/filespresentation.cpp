#include "filespresentation.h"

#include "files/filesafety.h"
#include "files/filetypes.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("kov::FileTexts", text);
}

} // namespace

QString FileTexts::rowDetail(const File &file)
{
    QStringList parts{FileTypes::label(file.mediaType), ByteFormat::text(file.byteSize)};
    if (file.origin == FileOrigin::generated)
        parts.append(translated("Created by a Kov"));
    if (file.isProcessing())
        parts.append(translated("Processing"));
    if (file.isFailed())
        parts.append(translated("Failed"));
    return parts.join(u" \u00B7 "_s);
}

QString FileTexts::deleteTitle()
{
    return translated("Delete this file?");
}

QString FileTexts::deleteMessage(const QString &name)
{
    return FileSafety::displayName(name) +
           translated(" is removed from your account and from every Kov that can read it. Quotes already in "
                      "conversations stay in those conversations. This cannot be undone.");
}

QString FileTexts::deleteButton(const QString &name)
{
    return translated("Delete ") + FileSafety::displayName(name);
}

} // namespace kov
