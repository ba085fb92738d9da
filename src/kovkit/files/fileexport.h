#pragma once

// "Save a Copy" of a downloaded file: the copy is written beside its destination under a temporary name and
// renamed over it only once complete, so a failure never leaves the user's existing file deleted or half
// written.

#include <QString>

#include <optional>

namespace kov {

namespace FileExport {

// The name a copy gets in the folder the user chose: the chosen name made safe, with the extension the media
// type suggests for the five known types (so the copy opens as what it is).
QString destinationName(const QString &chosenName, const QString &mediaType);

// Copies `source` to `destination`, replacing a file that is there. Nothing on success; the sentence to show
// otherwise, with `destination` as it was.
std::optional<QString> saveCopy(const QString &source, const QString &destination);

// "The copy could not be saved. Choose another folder and try again."
QString failedText();

} // namespace FileExport

} // namespace kov
