#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRgb>
#include <QString>

class QApplication;

namespace veltrion {

// The roles of the light colour scheme generated from the seed colour
// 0xFF315E7D, as fixed values.
struct AppColorScheme {
    QRgb primary;
    QRgb onPrimary;
    QRgb primaryContainer;
    QRgb onPrimaryContainer;
    QRgb secondary;
    QRgb onSecondary;
    QRgb secondaryContainer;
    QRgb onSecondaryContainer;
    QRgb tertiary;
    QRgb onTertiary;
    QRgb tertiaryContainer;
    QRgb onTertiaryContainer;
    QRgb error;
    QRgb onError;
    QRgb errorContainer;
    QRgb onErrorContainer;
    QRgb surface;
    QRgb onSurface;
    QRgb surfaceVariant;
    QRgb onSurfaceVariant;
    QRgb surfaceDim;
    QRgb surfaceBright;
    QRgb surfaceContainerLowest;
    QRgb surfaceContainerLow;
    QRgb surfaceContainer;
    QRgb surfaceContainerHigh;
    QRgb surfaceContainerHighest;
    QRgb outline;
    QRgb outlineVariant;
    QRgb shadow;
    QRgb scrim;
    QRgb inverseSurface;
    QRgb inverseOnSurface;
    QRgb inversePrimary;
    QRgb surfaceTint;
};

inline constexpr QRgb appSeedColor = 0xFF315E7D;

inline constexpr AppColorScheme appLightColorScheme{
    .primary = 0xFF276389,
    .onPrimary = 0xFFFFFFFF,
    .primaryContainer = 0xFFCAE6FF,
    .onPrimaryContainer = 0xFF004B6F,
    .secondary = 0xFF50606E,
    .onSecondary = 0xFFFFFFFF,
    .secondaryContainer = 0xFFD3E5F5,
    .onSecondaryContainer = 0xFF384956,
    .tertiary = 0xFF65597B,
    .onTertiary = 0xFFFFFFFF,
    .tertiaryContainer = 0xFFEBDDFF,
    .onTertiaryContainer = 0xFF4C4162,
    .error = 0xFFBA1A1A,
    .onError = 0xFFFFFFFF,
    .errorContainer = 0xFFFFDAD6,
    .onErrorContainer = 0xFF93000A,
    .surface = 0xFFF7F9FF,
    .onSurface = 0xFF181C20,
    .surfaceVariant = 0xFFDDE3EA,
    .onSurfaceVariant = 0xFF41474D,
    .surfaceDim = 0xFFD7DADF,
    .surfaceBright = 0xFFF7F9FF,
    .surfaceContainerLowest = 0xFFFFFFFF,
    .surfaceContainerLow = 0xFFF1F4F9,
    .surfaceContainer = 0xFFEBEEF3,
    .surfaceContainerHigh = 0xFFE5E8ED,
    .surfaceContainerHighest = 0xFFE0E3E8,
    .outline = 0xFF72787E,
    .outlineVariant = 0xFFC1C7CE,
    .shadow = 0xFF000000,
    .scrim = 0xFF000000,
    .inverseSurface = 0xFF2D3135,
    .inverseOnSurface = 0xFFEEF1F6,
    .inversePrimary = 0xFF96CDF8,
    .surfaceTint = 0xFF276389,
};

// The page background behind every panel.
inline constexpr QRgb appPageBackgroundColor = 0xFFF1F3F5;
// Lines between areas and list rows.
inline constexpr QRgb appDividerColor = 0xFFDDE2E7;
// Warnings (misassigned references, issues to look at): a fixed amber
// brown, since the scheme has no warning role.
inline constexpr QRgb appWarningColor = 0xFF8A5A00;

// A colour of the scheme or one of the fixed colours above, for painting.
inline QColor schemeColor(QRgb rgba) { return QColor::fromRgba(rgba); }

// The light palette of the application, from the scheme's roles.
QPalette appPalette();

// The one style sheet: text fields dense and white with a 1 px black outline
// of radius 4 and padding 12 (horizontal) by 11 (vertical); the editable
// field of a drop-down is neither filled nor outlined.
QString appStyleSheet();

// The application font: the shipped Noto Sans (registered here when it is
// not yet), 14 pixels, so that the window looks the same on every machine.
QFont appFont();

// Fusion style, the palette, the style sheet and the application font;
// and the wheel edits only a control that has the focus
// (installWheelNeedsFocus).
void applyAppTheme(QApplication& application);

}  // namespace veltrion
