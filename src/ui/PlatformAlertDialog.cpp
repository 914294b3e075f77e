/*
 * Assembles an alert box inside a ModalLayer. The constructor makes the box with its header, the
 * setters fill the header with icon, title and content, and addAction() grows a row of buttons
 * below it. A click is handled by the lambda connected in addAction(), which closes the layer and
 * then runs the caller's function. Fonts and colours come from the theme unless an action brings
 * its own.
 */
#include "ui/PlatformAlertDialog.h"

#include "ui/AppTheme.h"
#include "ui/RoundedPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFrame *hairline(QWidget *parent, bool vertical) {
    auto *line = new QFrame(parent);
    // QWIDGETSIZE_MAX lifts the limit on that side, so the line is one pixel thick and free to
    // stretch along its length.
    line->setFixedSize(vertical ? QSize(1, QWIDGETSIZE_MAX) : QSize(QWIDGETSIZE_MAX, 1));
    if (vertical)
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The line is drawn as a filled background in the palette's Window colour, not as a frame.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, appTheme().alertDivider);
    line->setPalette(palette);
    return line;
}

}  // namespace

PlatformAlertDialog::PlatformAlertDialog(QWidget *context) : ModalLayer(context), m_box(new RoundedPanel) {
    const AppTheme &theme = appTheme();
    setBarrierColor(theme.alertBarrier);
    setEnterDuration(100);
    m_box->setBackground(theme.alertBackground);
    m_box->setRadius(theme.alertRadius);
    m_box->setFixedWidth(theme.alertWidth);

    m_boxLayout = new QVBoxLayout(m_box);
    m_boxLayout->setContentsMargins(0, 0, 0, 0);
    m_boxLayout->setSpacing(0);
    // The header is a widget of its own so that its margins apply to it alone; the hairlines and
    // buttons reach the edges of the box.
    auto *header = new QWidget(m_box);
    m_header = new QVBoxLayout(header);
    m_header->setContentsMargins(16, 20, 16, 18);
    m_header->setSpacing(0);
    m_boxLayout->addWidget(header);
    setContent(m_box);
}

PlatformAlertDialog::~PlatformAlertDialog() = default;

void PlatformAlertDialog::setTitleIcon(const QPixmap &pixmap) {
    // The label is made once, so a later call just swaps the picture.
    if (!m_titleIcon) {
        m_titleIcon = new QLabel(m_box);
        m_titleIcon->setAlignment(Qt::AlignCenter);
        // Index 0 keeps the icon on top even when a title or message was added before it.
        m_header->insertWidget(0, m_titleIcon);
    }
    m_titleIcon->setPixmap(pixmap);
}

void PlatformAlertDialog::setTitleText(const QString &text, const QFont &font) {
    if (!m_titleText) {
        m_titleText = new QLabel(m_box);
        m_titleText->setTextFormat(Qt::PlainText);
        m_titleText->setAlignment(Qt::AlignCenter);
        m_titleText->setWordWrap(true);
        // The title goes right below the icon, or first when there is none yet; an icon set later
        // still lands above it.
        m_header->insertWidget(m_titleIcon ? 1 : 0, m_titleText);
    }
    m_titleText->setFont(font);
    m_titleText->setText(text);
}

// Each call appends a new label, and messageLabel() returns the newest.
QLabel *PlatformAlertDialog::setMessage(const QString &text, const QFont &font, int spacing,
                                        Qt::Alignment alignment) {
    auto *label = new QLabel(m_box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setFont(font);
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, appTheme().text);
    label->setPalette(palette);
    setContentWidget(label, spacing);
    m_message = label;
    return label;
}

void PlatformAlertDialog::setContentWidget(QWidget *content, int spacing) {
    // The gap is added only when something already stands above, so set the icon and title before
    // the content to get the spacing between them.
    if (m_header->count() > 0 && spacing > 0)
        m_header->addSpacing(spacing);
    content->setParent(m_box);
    m_header->addWidget(content);
}

QColor PlatformAlertDialog::actionColor(AlertActionRole role) {
    return role == AlertActionRole::destructive ? appTheme().systemRed : appTheme().systemBlue;
}

QFont PlatformAlertDialog::actionFont(AlertActionRole role) {
    return appTheme().fontOf(16, role == AlertActionRole::defaultAction ? 700 : 400);
}

// The row and the hairline above it come with the first action; a dialog without actions ends at
// its header.
void PlatformAlertDialog::ensureActionRow() {
    if (m_actionRow)
        return;
    m_boxLayout->addWidget(hairline(m_box, false));
    auto *row = new QWidget(m_box);
    m_actionRow = new QHBoxLayout(row);
    m_actionRow->setContentsMargins(0, 0, 0, 0);
    m_actionRow->setSpacing(0);
    m_boxLayout->addWidget(row);
}

QPushButton *PlatformAlertDialog::addAction(const QString &text, AlertActionRole role,
                                            std::function<void()> onPressed, std::optional<QFont> font,
                                            std::optional<QColor> color) {
    ensureActionRow();
    // A line goes before each button but the first: three actions get two lines.
    if (!m_actions.isEmpty())
        m_actionRow->addWidget(hairline(m_box, true));
    auto *button = new QPushButton(text, m_box);
    button->setFlat(true);
    // Tab reaches the button, but a click does not move the focus to it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFont(font.value_or(actionFont(role)));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                         " padding: 0 8px; }"
                                         "QPushButton:pressed { background: rgba(0,0,0,20); }"
                                         "QPushButton:focus { background: rgba(0,0,0,12); }")
                              .arg(styleSheetColor(color.value_or(actionColor(role)))));
    m_actionRow->addWidget(button, 1);
    m_actions.append(button);
    connect(button, &QPushButton::clicked, this, [this, onPressed = std::move(onPressed)] {
        // A click that arrives while the dialog is closing is ignored, so a double click runs the
        // action once.
        if (isClosing())
            return;
        // The dialog goes first; the action may open the next one.
        auto run = onPressed;
        // From here on the function is used through the local copy, which does not depend on the
        // lambda's captures outliving the close.
        close();
        if (run)
            run();
    });
    return button;
}
