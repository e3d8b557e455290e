#include "rendering/drawing_fonts.h"

#include <QFontDatabase>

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

}  // namespace veltrion
