/*
 * Builds the menu once in the constructor and moves it with a single number, m_shown, which runs
 * from 0 to 1. The animation writes it at each step; placePanel() turns it into the panel's
 * position and paintEvent() into the barrier's opacity. slideIn() opens the layer first and then
 * animates, while slideOut() runs the number back to 0 and closes the layer at the end. Choosing
 * an entry marks it and calls the handler, but the menu stays in until slideOut() or close() is
 * called.
 */
#include "home/HomeDrawer.h"

#include "ui/AppTheme.h"
#include "home/HomeDrawerEntry.h"
#include "home/HomeNavigation.h"
#include "ui/AppWindow.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int panelWidth = 304;
constexpr int headerHeight = 116;
constexpr int headerPadding = 12;
constexpr int entryInset = 12;     // between the menu's edges and the entries' indicators
constexpr int dividerIndent = 28;  // from the menu's edges
constexpr int slideInMs = 250;
constexpr int slideOutMs = 200;

QWidget *buildHeader(QWidget *parent) {
    auto *header = new QLabel(parent);
    header->setObjectName(QStringLiteral("drawerHeader"));
    header->setAlignment(Qt::AlignCenter);
    header->setFixedHeight(headerHeight + 2 * headerPadding);
    // The list already insets its children by entryInset, so only the difference is added here: 12
    // - 12 = 0 at the sides.
    header->setContentsMargins(headerPadding - entryInset, headerPadding, headerPadding - entryInset, headerPadding);
    // Without the picture the header keeps its room and stays empty.
    const QPixmap picture(QStringLiteral(":/images/on2.png"));
    if (!picture.isNull()) {
        const qreal ratio = header->devicePixelRatioF();
        // Scaled in device pixels to stay sharp: at a ratio of 2 the picture is 232 pixels high,
        // and setting the ratio on it makes it 116 high in layout units.
        QPixmap scaled = picture.scaledToHeight(static_cast<int>(headerHeight * ratio), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        header->setPixmap(scaled);
    }
    return header;
}

QWidget *buildDivider(QWidget *parent) {
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    // The list's own inset counts towards the indent, so 28 - 12 = 16 is left to add on each side.
    layout->setContentsMargins(dividerIndent - entryInset, 8, dividerIndent - entryInset, 8);
    auto *line = new QFrame(holder);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(appTheme().outlineVariant.name()));
    layout->addWidget(line);
    return holder;
}

}  // namespace

HomeDrawer::HomeDrawer(QWidget *context, int pageIndex, SelectionHandler onSelected)
    : ModalLayer(context), m_onSelected(std::move(onSelected)), m_panel(new QWidget(this)),
      m_slide(new QVariantAnimation(this)) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("homeDrawer"));
    // The barrier is painted here, fading with the slide; a tap on it and
    // the back action slide the menu away instead of closing it at once.
    setBarrierColor(Qt::transparent);
    // The slide does the entering, so the base layer's own enter time is set to nothing.
    setEnterDuration(0);
    setDismissible(false);

    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, theme.drawerBackground);
    m_panel->setPalette(palette);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea(m_panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(entryInset, 0, entryInset, 12);
    layout->setSpacing(0);
    layout->addWidget(buildHeader(list));

    const auto &items = homenav::drawerEntries();
    const std::optional<int> selected = homenav::drawerSelectedEntry(pageIndex);
    for (int position = 0; position < static_cast<int>(items.size()); ++position) {
        // The divider goes in just before the first entry of the second group.
        if (position == homenav::drawerFirstListSize)
            layout->addWidget(buildDivider(list));
        const homenav::NavigationItem &item = items[static_cast<size_t>(position)];
        auto *entry = new HomeDrawerEntry(QString::fromUtf16(item.title), item.icon, item.selectedIcon, list);
        entry->setSelected(selected && *selected == position);
        connect(entry, &TapArea::tapped, this, [this, position] { choose(position); });
        layout->addWidget(entry);
        // The divider is not appended, so an index in m_entries is also an index in
        // drawerEntries(); choose() and selectedEntry() depend on that.
        m_entries.append(entry);
    }
    layout->addStretch(1);
    // The scroll area takes ownership of the list, which was created without a parent.
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    panelLayout->addWidget(scroll);

    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Serves both directions: slideOut() reuses the same animation with other end values.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        placePanel();
        update();
    });
}

HomeDrawer::~HomeDrawer() = default;

bool HomeDrawer::slideIn() {
    if (!open())
        return false;
    if (AppWindow *window = AppWindow::of(context())) {
        // The signal names the layer it is meant for, so a request for another layer leaves the
        // menu alone.
        connect(window, &AppWindow::dismissRequested, this, [this](QWidget *layer) {
            if (layer == this)
                slideOut();
        });
    }
    // Puts the panel out of sight before the animation's first step.
    m_shown = 0;
    placePanel();
    m_slide->setDuration(slideInMs);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->start();
    return true;
}

void HomeDrawer::slideOut() {
    if (m_leaving || isClosing())
        return;
    // Set before anything else changes, so a second call returns at the check above and does not
    // connect finished to close() again.
    m_leaving = true;
    m_slide->stop();
    m_slide->setEasingCurve(QEasingCurve::InCubic);
    // The time shrinks with the way left to go: a menu caught half in (m_shown 0.5) leaves in 100
    // ms, not 200.
    m_slide->setDuration(static_cast<int>(slideOutMs * m_shown));
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(0.0);
    connect(m_slide, &QVariantAnimation::finished, this, &ModalLayer::close);
    // A menu that has barely appeared has no time left (200 * 0.004 truncates to 0), so it closes
    // directly and the animation is not started.
    if (m_slide->duration() <= 0) {
        close();
        return;
    }
    m_slide->start();
}

int HomeDrawer::selectedEntry() const {
    for (int position = 0; position < m_entries.size(); ++position)
        if (m_entries[position]->isSelected())
            return position;
    return -1;
}

void HomeDrawer::choose(int position) {
    // While the menu slides out its entries can still be tapped; this keeps such a tap from
    // opening a second destination.
    if (m_leaving || isClosing())
        return;
    // Marking one entry clears the others, so at most one is marked. A position outside the list
    // would clear them all and report nothing.
    for (int other = 0; other < m_entries.size(); ++other)
        m_entries[other]->setSelected(other == position);
    const auto &items = homenav::drawerEntries();
    if (position < 0 || position >= static_cast<int>(items.size()))
        return;
    if (m_onSelected)
        m_onSelected(items[static_cast<size_t>(position)].destination);
}

void HomeDrawer::placePanel() {
    // The panel leaves part of the barrier free to tap on narrow windows: at width 320 it is 272
    // wide, at 375 it reaches the limit of 304. Half in at 375, the offset is 152 and the
    // right-to-left x is 375 - 304 + 152 = 223.
    const int widthShown = std::min(panelWidth, static_cast<int>(width() * 0.85));
    const int offset = static_cast<int>(widthShown * (1.0 - m_shown));
    // The menu comes in from the start side: the right in a right-to-left
    // layout.
    const int x = isRightToLeft() ? width() - widthShown + offset : -offset;
    m_panel->setGeometry(x, 0, widthShown, height());
}

void HomeDrawer::resizeEvent(QResizeEvent *event) {
    ModalLayer::resizeEvent(event);
    // Position and width depend on the window's width; m_shown is kept, so a resize during the
    // slide carries on from the same point.
    placePanel();
}

void HomeDrawer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QColor barrier = appTheme().drawerBarrier;
    // Scales the theme's own alpha, so the barrier reaches exactly the theme's colour when the
    // menu is fully in.
    barrier.setAlphaF(barrier.alphaF() * static_cast<float>(m_shown));
    painter.fillRect(rect(), barrier);
}

void HomeDrawer::mouseReleaseEvent(QMouseEvent *event) {
    ModalLayer::mouseReleaseEvent(event);
    // Child widgets pass on mouse events they ignore, so a release over the panel can arrive here
    // too; the geometry test keeps it from closing the menu.
    if (event->button() == Qt::LeftButton && !m_panel->geometry().contains(event->position().toPoint()))
        slideOut();
}
