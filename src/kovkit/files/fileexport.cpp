#include "files/fileexport.h"

#include "files/filepreviewmodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kov {

namespace FileExport {

QString destinationName(const QString &chosenName, const QString &mediaType)
{
    return FilePreviewModel::localFileName(chosenName, mediaType);
}

QString failedText()
{
    return QCoreApplication::translate("kov::FileExport",
                                       "The copy could not be saved. Choose another folder and try again.");
}

std::optional<QString> saveCopy(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failedText();
    // A folder at the destination is never replaced: only a file is.
    const QFileInfo target(destination);
    if (target.exists() && !target.isFile())
        return failedText();

    // QSaveFile writes beside the destination and renames over it at commit(); it never writes the
    // destination in place (direct-write fallback stays off), so a failure leaves the old file whole.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return failedText();
    constexpr qint64 chunkSize = 256 * 1024;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(chunkSize);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return failedText();
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return failedText();
        }
    }
    if (!out.commit())
        return failedText();
    return std::nullopt;
}

} // namespace FileExport

} // namespace kov
