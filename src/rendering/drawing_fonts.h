#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace veltrion {

// The fonts every drawing uses, compiled into the application: Noto Sans
// (regular, bold, italic) and Noto Sans Math, with their licence
// (rendering/fonts/OFL.txt). Drawings never use system fonts, so they look
// and measure the same on every machine.

// Registers the shipped fonts with the font database once per process;
// safe to call from any thread, and cheap after the first call. Needs a
// QGuiApplication. Returns false when a font could not be registered.
bool ensureDrawingFontsRegistered();

// "Noto Sans"
QString drawingFontFamily();
// "Noto Sans Math": the fallback for symbols Noto Sans lacks.
QString drawingMathFontFamily();
// The families a drawing font asks for, in order of preference.
QStringList drawingFontFamilies();

// The resolution QFont assumes for text laid out without a device (the
// primary screen's, 96 on the offscreen platform).
double defaultFontDpi();

// A font's size in pixels: its pixel size, or its point size at
// defaultFontDpi() (the size of its glyphs in a layout without a device).
double fontPixelSize(const QFont& font);

}  // namespace veltrion
