#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

// A colour written as 0xAARRGGBB.
inline QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}

// Text styles of the theme.
enum class TextStyle {
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
    raisedButton,
    textButton,
    fieldLabel,
    fieldHint,
};

// The one style table of the program: colours, fonts, radii. Widgets read it
// instead of repeating literals.
struct AppTheme {
    // Colour scheme (light, from the navy seed colour).
    QColor seed = argb(0xFF092A5A);
    QColor primary = argb(0xFF3B5F92);
    QColor onPrimary = argb(0xFFFFFFFF);
    QColor primaryContainer = argb(0xFFD5E3FF);
    QColor secondary = argb(0xFF555F71);
    QColor surface = argb(0xFFF9F9FF);
    QColor onSurface = argb(0xFF191C20);
    QColor onSurfaceVariant = argb(0xFF44474E);
    QColor outline = argb(0xFF74777F);
    QColor outlineVariant = argb(0xFFC4C6D0);
    QColor error = argb(0xFFBA1A1A);

    QColor pageBackground = argb(0xFFEDEEF4);
    QColor text = argb(0xFF0C0C0C);
    QColor appBarBackground = argb(0xFF092A5A);
    QColor appBarForeground = argb(0xFFFFFFFF);
    QColor navigationBar = argb(0xFFCDD5E1);
    QColor raisedButtonBackground = argb(0xFF092A5A);
    QColor raisedButtonForeground = argb(0xFFEBEBEB);
    QColor systemBlue = argb(0xFF007AFF);
    QColor systemRed = argb(0xFFFF3B30);

    // Shared screen elements.
    QColor danger = argb(0xFFD70040);        // delete signs, outcome amounts
    QColor positive = argb(0xFF007F5F);      // income amounts, current-book mark
    QColor depositHeader = argb(0xFF2A9D8F);  // header band of a deposit's details
    QColor editSign = argb(0xFF023047);
    QColor alertBackground = argb(0xFFF6F6F8);
    QColor alertDivider = argb(0x4D3C3C43);
    QColor alertBarrier = argb(0x33000000);  // behind platform-style dialogs
    QColor sheetBarrier = argb(0x8A000000);  // behind bottom sheets and picker dialogs
    QColor busyBarrier = argb(0x80000000);   // behind the busy overlay
    QColor pickerScrim = argb(0x669E9E9E);   // grey at 40 % over a picker's barrier
    QColor pickerSurface = argb(0xFFF4F5FB);
    QColor sheetSurface = argb(0xFFF7F8FC);
    QColor snackbarShadow = argb(0x42000000);
    QColor snackbarIcon = argb(0x15000000);
    QColor snackbarSuccess = argb(0xFF00E676);
    QColor snackbarSuccessText = argb(0xDD0C0C0C);
    QColor snackbarInfo = argb(0xFF2196F3);
    QColor snackbarError = argb(0xFFFF5252);
    QColor snackbarText = argb(0xFFFFFFFF);
    QColor attachmentPlaceholder = argb(0xB3E9C46A);  // 0xFFE9C46A at 70 %
    QColor removeImageBackground = argb(0xFFFFCDD2);

    // Home shell: bottom bar, side menu, coach mark.
    QColor navigationSelected = argb(0xFF092A5A);
    QColor navigationUnselected = argb(0xFF44474E);
    QColor drawerBackground = argb(0xFFF9F9FF);
    QColor drawerIndicator = argb(0xA8FFB703);  // 0xFFFFB703 at 66 %
    QColor drawerBarrier = argb(0x8A000000);
    // Profile and settings.
    QColor profileSheetHeader = argb(0xFF092A5A);
    QColor profileSubmit = argb(0xFF1976D2);
    QColor gaugeTrackStart = argb(0xFF092A5A);
    QColor gaugeTrackEnd = argb(0xFF2A9D8F);
    QColor gaugeValueStart = argb(0xFFF77F00);
    QColor gaugeValueEnd = argb(0xFFFFB703);
    QColor settingsExample = argb(0xFF616161);
    QColor colourSwatch = argb(0xFF009688);

    int fieldRadius = 12;
    int buttonRadius = 12;
    int cardRadius = 14;
    int alertRadius = 14;
    int alertWidth = 270;
    int sheetRadius = 24;
    int bottomBarRadius = 24;
    int drawerIndicatorRadius = 12;
    int swatchRadius = 24;

    // Every font family the screens name is drawn with this family: the
    // bundled faces' own name, so an installed copy never stands in.
    QString fontFamily = QStringLiteral("Nivaro Vazirmatn");
    QString iconFontFamily = QStringLiteral("Material Icons");
    // The user's text scale, clamped to 1.2 to 1.5.
    double textScale = 1.2;

    // The font of a text style, scaled by the text scale.
    QFont font(TextStyle style) const;
    // The colour a text style gives its text.
    QColor color(TextStyle style) const;
    // A font of the theme's family with a size in logical pixels (before
    // scaling) and a weight from 100 to 900.
    QFont fontOf(double size, int weight = 400) const;
    // The pixel size of a logical size after the text scale.
    int scaled(double size) const;
};

// A colour as a style-sheet value ("rgba(r,g,b,a)", alpha 0 to 255).
QString styleSheetColor(const QColor &color);

// The system's text scale: a desktop has none of its own, so 1.0.
double systemTextScale();
// Clamps a text scale to the range 1.2 to 1.5.
double clampTextScale(double systemScale);

// Builds the app's light theme.
AppTheme buildAppTheme();

// The theme in use (buildAppTheme until applyAppTheme sets it).
const AppTheme &appTheme();

// Loads the bundled fonts and applies the theme to the application:
// palette, default font and the style sheet of fields and buttons.
void applyAppTheme(QApplication &application, const AppTheme &theme);

// Registers the bundled font files with the font database (once).
void loadBundledFonts();
