#pragma once

#include <QFont>
#include <QtGlobal>

// The design system's type scale, free of any window or engine so tests can table it.
namespace kov {

// Point sizes of the text styles, relative to the system font so the desktop's font size setting carries over.
struct TypeScale
{
    qreal display = 0;
    qreal title3 = 0;
    qreal body = 0;
    qreal callout = 0;
    qreal footnote = 0;
    qreal caption = 0;

    friend bool operator==(const TypeScale &, const TypeScale &) = default;
};

TypeScale typeScaleFor(const QFont &systemFont);

// Finds and opens the font of every text style, regular and semibold, on the calling thread (each thread
// keeps its own opened fonts). The app does it while its window's files are read on the QML loader's
// thread, so that the first screens lay out their text without matching fonts first.
void openTypeScaleFonts(const QFont &systemFont);

} // namespace kov
