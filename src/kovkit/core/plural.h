#pragma once

// Texts with a count, through translation. English picks its singular or plural source text by the count; a
// translation gives each source its own plural forms, chosen by the count (QCoreApplication::translate's n).
// %n in a text stands for the count. The sources are marked for lupdate where they are written:
//
//     plural("MCP", QT_TRANSLATE_N_NOOP("MCP", "%n tool"), QT_TRANSLATE_N_NOOP("MCP", "%n tools"), count)
//
// A text whose English has one form for every count (or a count that is never 1) takes one source.

#include <QString>
#include <QtGlobal>

namespace kov {

QString plural(const char *context, const char *one, const char *other, qint64 count);
QString plural(const char *context, const char *text, qint64 count);

} // namespace kov
