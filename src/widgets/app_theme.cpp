/*
 * Builds the application's look from the fixed light colour scheme and installs it. One call,
 * applyAppTheme, pulls the pieces together: font, Fusion style, palette, style sheet and the wheel
 * handling. Palette and style sheet describe the same surfaces in two places, so a colour changed
 * in one may need changing in the other.
 */
#include "widgets/app_theme.h"

#include "rendering/drawing_fonts.h"
#include "widgets/wheel_needs_focus.h"

#include <QApplication>
#include <QColor>
#include <QStyleFactory>

namespace veltrion {

QPalette appPalette() {
    const AppColorScheme& scheme = appLightColorScheme;
    QPalette palette;
    // Writes the active, inactive and disabled groups alike, so the disabled exceptions below must
    // come after these calls or they would be overwritten.
    const auto set = [&palette](QPalette::ColorRole role, QRgb rgba) {
        palette.setColor(QPalette::All, role, QColor::fromRgba(rgba));
    };
    set(QPalette::Window, appPageBackgroundColor);
    set(QPalette::WindowText, scheme.onSurface);
    set(QPalette::Base, scheme.surfaceContainerLowest);
    set(QPalette::AlternateBase, scheme.surfaceContainerLow);
    set(QPalette::Text, scheme.onSurface);
    set(QPalette::PlaceholderText, scheme.onSurfaceVariant);
    set(QPalette::Button, scheme.surfaceContainerLow);
    set(QPalette::ButtonText, scheme.primary);
    set(QPalette::BrightText, scheme.onError);
    set(QPalette::Highlight, scheme.primary);
    set(QPalette::HighlightedText, scheme.onPrimary);
    set(QPalette::Link, scheme.primary);
    set(QPalette::LinkVisited, scheme.tertiary);
    set(QPalette::ToolTipBase, scheme.inverseSurface);
    set(QPalette::ToolTipText, scheme.inverseOnSurface);
    set(QPalette::Light, scheme.surfaceContainerLowest);
    set(QPalette::Midlight, scheme.surfaceContainerHigh);
    set(QPalette::Mid, appDividerColor);
    set(QPalette::Dark, scheme.outlineVariant);
    set(QPalette::Shadow, scheme.shadow);

    // Disabled content is the surface's text at 38 %, as the scheme wants.
    QColor disabled = QColor::fromRgba(scheme.onSurface);
    disabled.setAlphaF(0.38f);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    // The same shade as the #f1f4f9 that the style sheet gives disabled fields; keep the two in
    // step.
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgba(scheme.surfaceContainerLow));
    return palette;
}

QString appStyleSheet() {
    // The last rule names two types, so it outranks the plain QLineEdit rule and an editable
    // drop-down does not get a second frame and padding inside its own.
    return QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox {"
        " background: #ffffff; border: 1px solid #000000; border-radius: 4px; padding: 11px 12px; }"
        "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled {"
        " background: #f1f4f9; }"
        "QComboBox QLineEdit { background: transparent; border: none; border-radius: 0px; padding: 0px; }");
}

QFont appFont() {
    // Registration comes first, so that the family named next can be found by the font database.
    ensureDrawingFontsRegistered();
    QFont font(drawingFontFamily());
    // A size in pixels, unlike one in points, does not follow the screen's logical DPI.
    font.setPixelSize(14);
    return font;
}

void applyAppTheme(QApplication& application) {
    QApplication::setFont(appFont());
    // create returns null for a style it does not know; the current style then stays and the rest
    // of the theme still applies. QApplication takes ownership of the style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setPalette(appPalette());
    application.setStyleSheet(appStyleSheet());
    installWheelNeedsFocus(application);
}

}  // namespace veltrion
