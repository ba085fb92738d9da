#pragma once

// The rules that make text from files, and file names from the service, safe to show and to write to disk.

#include <QString>

namespace kov::FileSafety {

// The file system's limit of one name, in bytes.
inline constexpr qsizetype maxNameBytes = 255;

// `text` without C0 controls other than tab, line feed and carriage return, without DEL and C1 controls and
// without the bidirectional marks, embeddings, overrides and isolates; nothing else changes.
QString sanitizePreview(const QString &text);

// A file name as a row, title, chip or card shows it: cleaned as a preview is, with each tab and line break
// turned into a space so that a name stays on its one line.
QString displayName(const QString &name);

// True when a cell of the CSV text starts like a formula a spreadsheet may run ("=", "@", or "+"/"-" that
// begins no number).
bool csvHasFormulaLikeCells(const QString &text);

// A non-empty name fit for one file in a folder: no control or format characters, no "/", ":" or "\", no
// leading dot; over 100 characters the base keeps its first 80; never over maxNameBytes in UTF-8. An
// unusable name becomes "file." + `fallbackExtension`.
QString safeFileName(const QString &name, const QString &fallbackExtension);

} // namespace kov::FileSafety
