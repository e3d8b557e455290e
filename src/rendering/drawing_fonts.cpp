#include "rendering/drawing_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <mutex>

namespace veltrion {

namespace {

constexpr const char* kFontFiles[] = {
    ":/veltrion/fonts/NotoSans-Regular.ttf",
    ":/veltrion/fonts/NotoSans-Bold.ttf",
    ":/veltrion/fonts/NotoSans-Italic.ttf",
    ":/veltrion/fonts/NotoSansMath-Regular.ttf",
};

}  // namespace

bool ensureDrawingFontsRegistered() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        bool all = true;
        for (const char* file : kFontFiles) {
            all = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 && all;
        }
        registered = all;
    });
    return registered;
}

QString drawingFontFamily() {
    return QStringLiteral("Noto Sans");
}

QString drawingMathFontFamily() {
    return QStringLiteral("Noto Sans Math");
}

QStringList drawingFontFamilies() {
    return {drawingFontFamily(), drawingMathFontFamily()};
}

double defaultFontDpi() {
    // A 72-point font is as many pixels high as the resolution has dots per
    // inch; QFontInfo reports what the font database resolved.
    QFont probe;
    probe.setPointSizeF(72);
    const int dpi = QFontInfo(probe).pixelSize();
    return dpi > 0 ? dpi : 96.0;
}

double fontPixelSize(const QFont& font) {
    if (font.pixelSize() > 0) {
        return font.pixelSize();
    }
    return font.pointSizeF() * defaultFontDpi() / 72.0;
}

}  // namespace veltrion
