#include "rendering/drawing_fonts.h"

#include <QFile>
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
        // Registered as bytes read once, not by their resource paths: each
        // thread keeps font faces of its own, and a face registered by path
        // reads its whole file anew on every thread that first draws text
        // (each drawing build on a fresh worker did), while registered bytes
        // are shared by every face made of them.
        bool all = true;
        for (const char* file : kFontFiles) {
            QFile font(QString::fromLatin1(file));
            const QByteArray bytes = font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
            all = !bytes.isEmpty() && QFontDatabase::addApplicationFontFromData(bytes) >= 0 && all;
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
