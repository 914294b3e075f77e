/*
 * Holds the one theme object of the process and turns it into Qt fonts, a palette and a style
 * sheet. applyAppTheme is the path that sets it: it registers the fonts, stores the theme, then
 * sets the style, palette, default font and style sheet from it. Widgets read the same object
 * through appTheme, so they and the style sheet share one source of sizes and colours. Pixel sizes
 * of text go through scaled, which applies the text scale; radii do not.
 */
#include "ui/AppTheme.h"

#include "core/storage/BundledAssets.h"
#include "ui/BundledFontFile.h"
#include "ui/IconButtonStyle.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

namespace {

// Built on the first call and kept until the program ends. The reference is writable so that
// applyAppTheme can assign over it in place; references handed out earlier by appTheme stay valid
// and show the new values.
AppTheme &currentTheme() {
    static AppTheme theme = buildAppTheme();
    return theme;
}

QFont::Weight qtWeight(int weight) {
    return static_cast<QFont::Weight>(std::clamp(weight, 100, 900));
}

}  // namespace

QString styleSheetColor(const QColor &color) {
    // Alpha goes out as a whole number from 0 to 255, not as a fraction: argb(0x1F092A5A) becomes
    // "rgba(9,42,90,31)".
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

int AppTheme::scaled(double size) const {
    // Rounds to the nearest pixel: at a scale of 1.2, 14 gives 16.8 and so 17, while 11 gives 13.2
    // and so 13. The floor of 1 is there because QFont takes no pixel size of zero or below.
    return std::max(1, static_cast<int>(std::lround(size * textScale)));
}

QFont AppTheme::fontOf(double size, int weight) const {
    QFont font(fontFamily);
    font.setPixelSize(scaled(size));
    font.setWeight(qtWeight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

QFont AppTheme::font(TextStyle style) const {
    switch (style) {
    case TextStyle::titleLarge:
        return fontOf(18, 900);
    case TextStyle::titleMedium:
        return fontOf(16, 700);
    case TextStyle::titleSmall:
        return fontOf(14, 700);
    case TextStyle::bodyLarge:
        return fontOf(16, 700);
    case TextStyle::bodyMedium:
        return fontOf(14, 400);
    case TextStyle::bodySmall:
        return fontOf(12, 400);
    case TextStyle::labelLarge:
        return fontOf(14, 500);
    case TextStyle::labelMedium:
        return fontOf(14, 500);
    case TextStyle::labelSmall:
        return fontOf(11, 500);
    case TextStyle::raisedButton:
        return fontOf(16, 700);
    case TextStyle::textButton:
        return fontOf(14, 700);
    case TextStyle::fieldLabel:
        return fontOf(16, 700);
    case TextStyle::fieldHint:
        return fontOf(16, 400);
    }
    // Reached only by a value that is none of the enumerators; each named style returns inside the
    // switch.
    return fontOf(14);
}

QColor AppTheme::color(TextStyle style) const {
    switch (style) {
    case TextStyle::titleLarge:
    case TextStyle::titleMedium:
    case TextStyle::titleSmall:
    case TextStyle::bodyLarge:
    case TextStyle::labelMedium:
        return text;
    default:
        return onSurface;
    }
}

double systemTextScale() {
    return 1.0;
}

double clampTextScale(double systemScale) {
    // The 1.0 that systemTextScale returns lies below the range, so buildAppTheme ends up with 1.2
    // and a 16 pixel style is drawn at 19.
    return std::clamp(systemScale, 1.2, 1.5);
}

AppTheme buildAppTheme() {
    // The system bar style of a phone (navigation-bar colour and icon
    // brightness) has no counterpart on the desktop.
    AppTheme theme;
    // Taken from the function that registerBundledFont also uses, so the family the theme asks for
    // is the one the font files are registered under.
    theme.fontFamily = bundledFontFamily();
    theme.textScale = clampTextScale(systemTextScale());
    return theme;
}

const AppTheme &appTheme() {
    return currentTheme();
}

void loadBundledFonts() {
    // The initialiser of a local static runs once, even with calls from several threads, so
    // repeated calls register no font twice. The variable exists only for that effect.
    static const bool loaded = [] {
        ensureBundledAssets();
        // The text faces under the program's own family, so that a copy of
        // the font the user installed never stands in for them.
        const char *faces[] = {
            ":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Medium.ttf",
            ":/fonts/Vazirmatn-SemiBold.ttf", ":/fonts/Vazirmatn-Bold.ttf",
            ":/fonts/Vazirmatn-ExtraBold.ttf", ":/fonts/Vazirmatn-Black.ttf",
        };
        for (const char *face : faces) {
            QFile file(QString::fromLatin1(face));
            // A face that cannot be opened is skipped without a message; the remaining faces are
            // still registered.
            if (file.open(QIODevice::ReadOnly))
                registerBundledFont(file.readAll());
        }
        // The icon font keeps its own family name, so it goes straight to the font database
        // without the renaming the text faces get.
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        return true;
    }();
    Q_UNUSED(loaded);
}

void applyAppTheme(QApplication &application, const AppTheme &theme) {
    // The fonts come first, because the default font set below names a family that the database
    // knows only after this call.
    loadBundledFonts();
    // Stored before anything is set on the application, so code that reads appTheme while reacting
    // to the new style, palette or font already sees the new theme.
    currentTheme() = theme;
    // Once, before the palette and the style sheet: the platform's style
    // with icon buttons that keep icon and label together. (The buttons the
    // style sheet draws keep them together by their "text-align: center".)
    if (!application.property("nivaroIconButtonStyle").toBool()) {
        // The mark lives on the application object. A later call with another theme finds it and
        // renews only the palette, font and style sheet, leaving the wrapped style in place. The
        // application takes ownership of the style passed to setStyle.
        application.setProperty("nivaroIconButtonStyle", true);
        application.setStyle(new IconButtonStyle(QStyleFactory::create(application.style()->name())));
    }

    // Starts from the palette in force, so roles not named here keep their colours. Setting a
    // colour without a group sets it for the active, inactive and disabled states alike.
    QPalette palette = application.palette();
    palette.setColor(QPalette::Window, theme.pageBackground);
    palette.setColor(QPalette::WindowText, theme.text);
    palette.setColor(QPalette::Base, theme.surface);
    palette.setColor(QPalette::AlternateBase, theme.pageBackground);
    palette.setColor(QPalette::Text, theme.text);
    palette.setColor(QPalette::Button, theme.raisedButtonBackground);
    palette.setColor(QPalette::ButtonText, theme.raisedButtonForeground);
    palette.setColor(QPalette::Highlight, theme.seed);
    palette.setColor(QPalette::HighlightedText, theme.onPrimary);
    palette.setColor(QPalette::PlaceholderText, theme.outline);
    palette.setColor(QPalette::Link, theme.systemBlue);
    application.setPalette(palette);
    application.setFont(theme.font(TextStyle::bodyMedium));

    // Each arg call fills all places of the lowest number still open, so the calls below must stay
    // in the order %1 to %11. The seed colour fills %3 in both the focus border and the text
    // button, and the button radius fills %6 in both button kinds. The values are written in as
    // text: a changed theme reaches the sheet only through another applyAppTheme call.
    application.setStyleSheet(
        QStringLiteral(
            "QLineEdit, QTextEdit, QPlainTextEdit {"
            " border: 1px solid black; border-radius: %1px; background: transparent;"
            " padding: 10px 12px; font-size: %2px; }"
            "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid %3; }"
            "QPushButton[buttonKind=\"raised\"] {"
            " background: %4; color: %5; border: none; border-radius: %6px;"
            " padding: 10px 16px; font-size: %7px; font-weight: 700; text-align: center; }"
            "QPushButton[buttonKind=\"raised\"]:disabled { background: %8; }"
            "QPushButton[buttonKind=\"raised\"]:pressed { background: %9; }"
            "QPushButton[buttonKind=\"text\"] {"
            " background: transparent; color: %3; border: none; border-radius: %6px;"
            " padding: 8px 12px; font-size: %10px; font-weight: 700; text-align: center; }"
            "QPushButton[buttonKind=\"text\"]:pressed { background: %11; }"
            "QPushButton[buttonKind=\"text\"]:disabled { color: rgba(12,12,12,97); }"
            // Thin scroll bars without arrows, as on a phone (the palette's
            // navy button colour would otherwise paint them).
            "QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 1px; }"
            "QScrollBar:horizontal { background: transparent; height: 6px; margin: 1px 2px; }"
            "QScrollBar::handle { background: rgba(0,0,0,70); border-radius: 2px; }"
            "QScrollBar::handle:vertical { min-height: 32px; }"
            "QScrollBar::handle:horizontal { min-width: 32px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(theme.fieldRadius)
            .arg(theme.scaled(16))
            .arg(styleSheetColor(theme.seed))
            .arg(styleSheetColor(theme.raisedButtonBackground))
            .arg(styleSheetColor(theme.raisedButtonForeground))
            .arg(theme.buttonRadius)
            .arg(theme.scaled(16))
            .arg(styleSheetColor(theme.outline))
            .arg(styleSheetColor(theme.seed.lighter(140)))
            .arg(theme.scaled(14))
            .arg(styleSheetColor(argb(0x1F092A5A))));
}
