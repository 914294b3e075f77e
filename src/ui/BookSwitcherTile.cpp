/*
 * Builds and paints one selectable row for a book. The name, currency and two buttons are child
 * widgets in a layout, while the tint and the radio mark are painted on the row itself, in space
 * the layout leaves free. Taps and clicks change nothing here; they are passed on as signals for
 * the owner to act on. Whether the row is current is settled once in the constructor, so a change
 * of the current book needs new tiles.
 */
#include "ui/BookSwitcherTile.h"

#include "ui/AppTheme.h"
#include "ui/ElidedLabel.h"
#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int radioSide = 20;
constexpr double currentTint = 0.07;
constexpr int firstRowRadius = 12;

QToolButton *rowButton(QWidget *parent, const QIcon &icon, int size, const QString &name) {
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(size, size));
    // A radius of 20 in the style sheet is half this side, which makes the hover and pressed
    // background a circle; change both together.
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(name);
    button->setAccessibleName(name);
    // Reachable with the Tab key, but a mouse click does not move the focus here.
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(0,0,0,15); }"
                                         "QToolButton:pressed { background: rgba(0,0,0,30); }"));
    return button;
}

}  // namespace

// Books are compared by id, not by pointer, so two separate copies of one book still match; a null
// on either side gives false. The test reads m_book, not the parameter, which has been moved from
// by then; this relies on m_book being declared before m_current.
BookSwitcherTile::BookSwitcherTile(std::shared_ptr<const Book> book, std::shared_ptr<const Book> currentBook,
                                   int index, QWidget *parent)
    : TapArea(parent), m_book(std::move(book)), m_current(currentBook && m_book && currentBook->id == m_book->id),
      m_index(index) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("bookSwitcherTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    // 12 above and below; at the start, room for the radio mark (8 before
    // it, 4 after it), which is painted.
    layout->setContentsMargins(0, 12, 4, 12);
    layout->setSpacing(4);
    layout->addSpacing(8 + radioSide);

    // A long name ends in an ellipsis instead of being cut inside a letter.
    m_name = new ElidedLabel(this);
    // A null book is allowed: the name stays empty and the currency label shows just the brackets.
    m_name->setText(m_book ? m_book->name : QString());
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(theme.font(TextStyle::titleSmall));
    m_name->setMinimumWidth(1);  // cut, not pushing the buttons away
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::WindowText, theme.color(TextStyle::titleSmall));
    m_name->setPalette(palette);
    auto *currency = new QLabel(QStringLiteral("(") + (m_book ? m_book->currency : QString()) + QStringLiteral(")"),
                                this);
    currency->setTextFormat(Qt::PlainText);
    currency->setFont(theme.font(TextStyle::bodyMedium));
    // Reuses the name's palette, so the currency has the name's colour although its font is that
    // of another text style.
    currency->setPalette(palette);
    m_edit = rowButton(this, icon(IconFont::standard, 57882, theme.editSign), 22, QStringLiteral("ویرایش"));
    m_delete = rowButton(this, icon(IconFont::platform, 62660, theme.danger), 20, QStringLiteral("حذف"));

    layout->addWidget(m_name, 0);
    layout->addWidget(currency, 0);
    layout->addStretch(1);
    layout->addWidget(m_edit);
    layout->addWidget(m_delete);

    connect(this, &TapArea::tapped, this, &BookSwitcherTile::selectRequested);
    connect(m_edit, &QToolButton::clicked, this, &BookSwitcherTile::editRequested);
    connect(m_delete, &QToolButton::clicked, this, &BookSwitcherTile::deleteRequested);
}

// The layout mirrors itself for right-to-left text, but painted parts do not, so the mark's side
// is worked out here. In a row 300 wide, x is 8 from left to right and 300 - 8 - 20 = 272 from
// right to left.
QRect BookSwitcherTile::radioRect() const {
    const int x = isRightToLeft() ? width() - 8 - radioSide : 8;
    return {x, (height() - radioSide) / 2, radioSide, radioSide};
}

void BookSwitcherTile::paintEvent(QPaintEvent *event) {
    const AppTheme &theme = appTheme();
    {
        // The inner block ends this painter before the base class paints, since a widget can have
        // only one active painter at a time. The base class thus draws over the tint and the mark.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_current) {
            QColor tint = theme.positive;
            tint.setAlphaF(currentTint);
            QPainterPath path;
            const QRectF area(rect());
            // The union with a plain rectangle over the lower half fills in the two rounded bottom
            // corners and leaves the top ones round.
            if (m_index == 0) {
                // Top corners rounded, bottom corners square.
                path.addRoundedRect(area, firstRowRadius, firstRowRadius);
                QPainterPath bottom;
                bottom.addRect(area.adjusted(0, area.height() / 2, 0, 0));
                path = path.united(bottom);
            } else {
                path.addRect(area);
            }
            painter.fillPath(path, tint);
        }
        // The radio mark.
        const QRectF mark = QRectF(radioRect()).adjusted(1, 1, -1, -1);
        // The ellipse is 18 across after the inset of 1, so the outer half of the 2 pixel pen just
        // fits the 20 pixel square.
        painter.setPen(QPen(m_current ? theme.positive : theme.onSurfaceVariant, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark);
        if (m_current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.positive);
            // Taking 4.5 from each side of 18 leaves a centred dot 9 across.
            painter.drawEllipse(mark.adjusted(4.5, 4.5, -4.5, -4.5));
        }
    }
    TapArea::paintEvent(event);
}
