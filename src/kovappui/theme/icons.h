#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

// The bundled symbol set. Screens name symbols the way the rest of the app does ("xmark.circle.fill");
// this one table turns a name into a drawing. An unknown name draws a neutral placeholder.
namespace kov {

// The file's base name below theme/icons/, "placeholder" for a name that has no drawing.
QString iconFileName(QStringView symbol);

// The drawing as a resource URL (qrc:/Kovs/Theme/icons/<file>.svg).
QUrl iconUrl(QStringView symbol);

// Every symbol name the table knows, in table order.
QStringList knownIconSymbols();

// The icons draw in `currentColor`; this gives the SVG text with that colour filled in.
QByteArray tintedSvg(const QByteArray &svg, const QColor &color);

} // namespace kov
