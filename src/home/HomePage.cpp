/*
 * Puts the home shell on screen and keeps it in step with m_model. Destinations from the bottom
 * bar or the side menu and states from the ledger go to the model first, and its answer decides
 * which widgets change; an incoming link only asks the ledger for a refresh. rebuild() carries the
 * model's title, page and user record to the widgets, so it has to follow a change of the model.
 * m_removed marks a shell that has left the navigator but is not deleted yet, and the handlers for
 * links, states and the back action then do nothing.
 */
#include "home/HomePage.h"

#include "BuildConfig.h"
#include "ui/AppTheme.h"
#include "core/ServiceRegistry.h"
#include "core/records/User.h"
#include "home/data/BookController.h"
#include "home/data/LedgerController.h"
#include "platform/IncomingLinks.h"
#include "home/BookSwitcherSheet.h"
#include "home/HomeBottomBar.h"
#include "home/HomeDrawer.h"
#include "home/PlaceholderTabPage.h"
#include "home/EntryPoints.h"
#include "ui/AppBar.h"
#include "ui/CoachMarkOverlay.h"
#include "ui/ElidedLabel.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OverlayHost.h"
#include "ui/PhoneLinkAction.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/QuestionDialogs.h"
#include "ui/ServerImageCache.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t menuGlyph = 0xe5d2;       // menu
constexpr char16_t switcherGlyph = 0xe5d7;   // unfold_more
constexpr char16_t guideBookGlyph = 0xea19;  // menu_book, the sign of the side menu's "دفتر"

}  // namespace

HomePage::HomePage(std::shared_ptr<User> user, QWidget *parent)
    : HomePage(std::move(user), serviceRegistry().get<LedgerController>(), serviceRegistry().get<BookController>(),
               parent) {}

// The model takes over the pointer and puts an empty record in place of a null one, so the code
// below reads m_model.user(), never the moved-from parameter. Both controllers may be null; their
// uses in this class are guarded for that.
HomePage::HomePage(std::shared_ptr<User> user, std::shared_ptr<LedgerController> ledger,
                   std::shared_ptr<BookController> books, QWidget *parent)
    : Page(parent), m_model(std::move(user)), m_ledger(std::move(ledger)), m_books(std::move(books)) {
    setObjectName(QStringLiteral("HomePage"));
    // The record the shell opens with is the ledger's current one.
    if (m_ledger)
        m_ledger->setUser(m_model.user());
    // The widgets have to exist before start() subscribes: a ledger state leads to rebuild(),
    // which uses the title label, the stack and the tabs without null checks.
    build();
    connect(this, &Page::removed, this, [this] { m_removed = true; });
    start();
}

HomePage::~HomePage() {
    // The navigator deletes a removed page on a later turn of the event
    // loop, so the state that removed the shell (the logout) has reached all
    // of its listeners before the two controllers are closed.
    if (m_ledger)
        m_ledger->close();
    if (m_books)
        m_books->close();
}

// Creates the widgets once, in the order they stand on the page, and leaves their changing content
// to the rebuild() at the end.
void HomePage::build() {
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_appBar = new AppBar(QString(), this);
    m_menuButton = m_appBar->setLeadingButton(materialIcon(menuGlyph, theme.appBarForeground), QStringLiteral("منو"));
    m_menuButton->setObjectName(QStringLiteral("drawerButton"));
    connect(m_menuButton, &QToolButton::clicked, this, [this] { openDrawer(); });

    // The title: the text, cut when too long, and on the party list the
    // button of the book switcher right after it.
    auto *titleRow = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    m_titleLabel = new ElidedLabel(titleRow);
    m_titleLabel->setObjectName(QStringLiteral("homeTitle"));
    m_titleLabel->setFont(theme.font(TextStyle::titleLarge));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // palette() gives the label's palette read-only, so a copy is changed and set back.
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, theme.appBarForeground);
    m_titleLabel->setPalette(palette);
    m_switcherButton = new QToolButton(titleRow);
    m_switcherButton->setObjectName(QStringLiteral("bookSwitcherButton"));
    m_switcherButton->setIcon(materialIcon(switcherGlyph, theme.appBarForeground));
    m_switcherButton->setIconSize(QSize(24, 24));
    m_switcherButton->setFixedSize(40, 40);
    m_switcherButton->setAutoRaise(true);
    m_switcherButton->setCursor(Qt::PointingHandCursor);
    m_switcherButton->setToolTip(QStringLiteral("دفترها"));
    m_switcherButton->setAccessibleName(QStringLiteral("دفترها"));
    m_switcherButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                       "QToolButton:hover { background: rgba(255,255,255,20); }"
                       "QToolButton:pressed { background: rgba(255,255,255,40); }"));
    connect(m_switcherButton, &QToolButton::clicked, this, [this] { openBookSwitcher(); });
    // The equal stretches on both sides keep the label and the button centred as one group; with
    // the button hidden the label is centred alone.
    titleLayout->addStretch(1);
    titleLayout->addWidget(m_titleLabel, 0);
    titleLayout->addWidget(m_switcherButton, 0);
    titleLayout->addStretch(1);
    m_appBar->setTitleWidget(titleRow);
    layout->addWidget(m_appBar);

    m_pages = new QStackedWidget(this);
    const HomeTabContext context{m_model.user(), m_ledger, m_model.openNewParty()};
    // Tabs are added in page order, so a page index is at once the position in the stack and in
    // m_tabs: page 4 is m_tabs[4]. tabPage() and rebuild() rely on this.
    for (int index = 0; index < homenav::pageCount; ++index) {
        HomeTabPage *tab = buildTab(index, context, m_pages);
        m_pages->addWidget(tab);
        m_tabs.append(tab);
    }
    layout->addWidget(m_pages, 1);

    m_bottomBar = new HomeBottomBar([this](Destination destination) { openDestination(destination); }, this);
    layout->addWidget(m_bottomBar);
    rebuild();
}

void HomePage::start() {
    if (m_ledger) {
        // Subscribes before the first event is added, so the listener is in place for whatever
        // state the new-user check leads to.
        m_ledger->listen(this, [this](const LedgerController::StatePtr &state) { onLedgerState(state); });
        m_ledger->add<LedgerNewUserCheckEvent>(m_model.user());
    }
    listenForIncomingLinks();
}

void HomePage::listenForIncomingLinks() {
    // Every link that opens the program reloads the user's data; the link
    // itself carries nothing the program reads.
    m_linkSubscription = connect(&IncomingLinks::instance(), &IncomingLinks::linkReceived, this, [this](const QUrl &) {
        // The connection lasts until the shell is destroyed, which is later than its removal, so a
        // link can still arrive in between.
        if (!m_removed && m_ledger)
            m_ledger->add<LedgerRefreshEvent>();
    });
}

// Gives null for an index outside the list, negative ones included, so callers have to check the
// result.
HomeTabPage *HomePage::tabPage(int pageIndex) const {
    return pageIndex >= 0 && pageIndex < m_tabs.size() ? m_tabs[pageIndex] : nullptr;
}

HomeTabPage *HomePage::currentTabPage() const {
    return tabPage(m_model.pageIndex());
}

void HomePage::rebuild() {
    const User &user = *m_model.user();
    m_titleLabel->setText(m_model.title());
    m_titleLabel->setToolTip(m_model.title());
    // The switcher needs the party list in view and at least one book to choose from.
    m_switcherButton->setVisible(m_model.pageIndex() == homenav::partiesPage && !user.bookList.empty());
    // The page is switched before the tabs get the record, because showUserWhenShown() asks each
    // tab whether it is visible. Going from page 0 to page 4, tab 4 then redraws at once and tab 0
    // is marked to catch up later; the other way round, the tab being left would do the drawing.
    m_pages->setCurrentIndex(m_model.pageIndex());
    m_bottomBar->setPageIndex(m_model.pageIndex());
    // Only the tab in view redraws now; the others when they are shown.
    for (HomeTabPage *tab : std::as_const(m_tabs))
        tab->showUserWhenShown(m_model.user());
}

void HomePage::rebuildPartiesTab() {
    // The party list is built anew with the new-party request of the
    // moment, so it opens its new-party sheet once.
    const HomeTabContext context{m_model.user(), m_ledger, m_model.openNewParty()};
    HomeTabPage *fresh = buildTab(homenav::partiesPage, context, m_pages);
    HomeTabPage *old = m_tabs[homenav::partiesPage];
    // Inserting at 0 pushes the old tab to 1 and the new-book tab to 2; removing the old one
    // brings the new-book tab back to 1, so the page indices hold again. The current index may
    // have moved meanwhile, which the caller's rebuild() settles.
    m_pages->insertWidget(homenav::partiesPage, fresh);
    m_pages->removeWidget(old);
    // rebuild() hands the record to the tabs in this list, so the entry must not go on pointing to
    // the old tab.
    m_tabs[homenav::partiesPage] = fresh;
    // removeWidget() only takes the tab out of the stack and does not delete it. The deferred
    // deletion lets a call still running in the old tab finish.
    old->deleteLater();
}

void HomePage::openDestination(Destination destination) {
    // The model has already changed its page and title when this returns; for the other actions
    // both stay as they were.
    const homenav::DestinationOutcome outcome = m_model.openDestination(destination);
    switch (outcome.action) {
    case homenav::DestinationAction::showPage:
        rebuild();
        focusCurrentTab();
        break;
    case homenav::DestinationAction::openSupport:
        openSupport();
        break;
    case homenav::DestinationAction::refresh:
        if (m_ledger)
            m_ledger->add<LedgerRefreshEvent>(true);
        break;
    case homenav::DestinationAction::nothing:
        break;
    }
}

void HomePage::focusCurrentTab() {
    // Under the side menu the focus stays with the menu; the page takes it
    // once the menu is gone.
    if (m_drawer) {
        m_focusTabAfterDrawer = true;
        return;
    }
    // An open modal layer keeps the focus, so the tab below it must not take it.
    if (OverlayHost *overlays = OverlayHost::of(this); overlays && overlays->hasModalLayer())
        return;
    if (HomeTabPage *tab = currentTabPage())
        tab->takeFocus();
}

void HomePage::openSupport() {
    openPhoneLink(phonelink::Kind::message, QString::fromUtf8(buildconfig::supportPhone), this);
}

void HomePage::confirmExit() {
    if (m_removed)
        return;
    // Page 1 goes back to page 0 without a question; from the other pages the dialog follows,
    // where the first callback does nothing and the second quits.
    if (m_model.pageIndex() == homenav::newBookPage) {
        m_model.showPage(homenav::partiesPage);
        rebuild();
        return;
    }
    showYesNoDialog(QStringLiteral("برای خروج از برنامه اطمینان دارید؟"), this, [] {}, [] { QApplication::quit(); });
}

HomeDrawer *HomePage::openDrawer() {
    if (m_drawer && !m_drawer->isClosing())
        return m_drawer;
    // The menu's callback holds a guarded pointer, so a choice that comes after the shell is gone
    // is dropped.
    QPointer<HomePage> self(this);
    auto *drawer = new HomeDrawer(this, m_model.pageIndex(), [self](Destination destination) {
        if (!self)
            return;
        // The page changes while m_drawer is still set. focusCurrentTab() therefore only notes the
        // wish in m_focusTabAfterDrawer, and the destroyed handler below carries it out after the
        // menu has slid out.
        self->openDestination(destination);
        if (self->m_drawer)
            self->m_drawer->slideOut();
    });
    m_drawer = drawer;
    // Starts cleared, so closing the menu without choosing a page leaves the focus where the
    // window puts it.
    m_focusTabAfterDrawer = false;
    // The window gives the focus back to the menu button when the menu is
    // gone; a page chosen in the menu takes it instead.
    connect(drawer, &QObject::destroyed, this, [this] {
        m_drawer.clear();  // a widget says it is destroyed before its pointers are cleared
        if (!m_focusTabAfterDrawer)
            return;
        m_focusTabAfterDrawer = false;
        // m_drawer is empty by now, so this call gets past the menu check and reaches the tab.
        focusCurrentTab();
    });
    return drawer->slideIn() ? drawer : nullptr;
}

BookSwitcherSheet *HomePage::openBookSwitcher() {
    auto *sheet = new BookSwitcherSheet(this, m_model.user(), window()->height(), m_ledger, m_books);
    return sheet->open() ? sheet : nullptr;
}

// Moves the focus only when the state changed the page: a new user's move from page 0 to page 1
// does, an edited bank does not. m_removed is read again afterwards because handling a logout can
// take the shell away.
void HomePage::onLedgerState(const std::shared_ptr<const LedgerState> &state) {
    if (m_removed || !state)
        return;
    const int pageBefore = m_model.pageIndex();
    handleLedgerState(*state);
    if (!m_removed && m_model.pageIndex() != pageBefore)
        focusCurrentTab();
}

void HomePage::handleLedgerState(const LedgerState &state) {
    // apply() updates the model before any case runs, so the cases draw from the new record, page
    // and title.
    switch (m_model.apply(state)) {
    case HomeShellModel::Reaction::none:
    case HomeShellModel::Reaction::silent:
        break;
    case HomeShellModel::Reaction::rebuild:
        rebuild();
        break;
    case HomeShellModel::Reaction::bookCreated:
        // The new tab goes in first, so that rebuild() brings it into view and not the old one. It
        // is built while the model's new-party request is still set, since the next state may
        // clear it.
        rebuildPartiesTab();
        rebuild();
        break;
    case HomeShellModel::Reaction::refreshed:
        showMySnackbar({QStringLiteral("اطلاعات با موفقیت بروز شد"), this, MySnackbarType::success});
        rebuild();
        break;
    case HomeShellModel::Reaction::refreshFailed:
        // The model answers refreshFailed only for this state type, so the cast finds the error to
        // show.
        if (const auto *refreshed = dynamic_cast<const LedgerRefreshedState *>(&state))
            showMySnackbar({shownFailureText(refreshed->result.error()), this, MySnackbarType::error});
        break;
    case HomeShellModel::Reaction::newUserGuide:
        if (m_ledger)
            m_ledger->add<LedgerDashboardTutorialEvent>();
        rebuild();
        showFirstRunGuide();
        break;
    case HomeShellModel::Reaction::drawerCoachMark:
        showDrawerCoachMark();
        break;
    case HomeShellModel::Reaction::loggedOut:
        leaveForLogin();
        break;
    }
}

// The model has already moved to the new-book page, so closing the guide leaves the user where a
// book can be created.
void HomePage::showFirstRunGuide() {
    const AppTheme &theme = appTheme();
    auto *dialog = new PlatformAlertDialog(this);
    dialog->setObjectName(QStringLiteral("firstRunGuide"));
    dialog->setTitleIcon(materialPixmap(guideBookGlyph, 44, theme.systemBlue));
    dialog->setMessage(QStringLiteral("برای مدیریت طرفحساب ها و مشتریان  \n ابتدا دفترحساب ایجاد کنید."),
                       theme.fontOf(14, 500), 8);
    dialog->addAction(QStringLiteral("خواندم"), AlertActionRole::defaultAction, [] {});
    dialog->open();
}

void HomePage::showDrawerCoachMark() {
    CoachMarkTarget target;
    target.identifier = QStringLiteral("keyAppDarawer");
    target.target = m_menuButton;
    target.shape = CoachMarkTarget::Shape::circle;
    target.enableTargetTap = true;
    target.enableOverlayTap = true;
    CoachMarkTarget::Content content;
    content.align = CoachMarkTarget::ContentAlign::bottom;
    content.padding = QMargins(20, 20, 20, 20);
    // The builder captures nothing, so it can run after this function has returned. It hands out a
    // widget without a parent, which owns its label through the layout.
    content.build = [] {
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 12, 0, 0);
        auto *text = new QLabel(QStringLiteral("برای دسترسی به تمامی امکانات از منو برنامه استفاده کنید"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(appTheme().font(TextStyle::titleSmall));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        text->setPalette(palette);
        layout->addWidget(text);
        return holder;
    };
    target.contents.append(content);
    CoachMarkOverlay *overlay = createCoachMarkTutorial(this, {target}, [] {});
    overlay->start();
}

void HomePage::leaveForLogin() {
    // Comes before the navigator check, so the images are dropped even when no login page can be
    // opened.
    ServerImageCache::instance().clear();
    Navigator *nav = navigator();
    if (nav && entryPoints().loginPage)
        nav->replaceAll(entryPoints().loginPage());
}

HomeTabPage *HomePage::buildTab(int pageIndex, const HomeTabContext &context, QWidget *parent) {
    // The hook has to be set before a shell is constructed, as build() asks for the tabs right
    // away; without it each tab is a placeholder with no title.
    if (entryPoints().tabPage)
        return entryPoints().tabPage(pageIndex, context, parent);
    return new PlaceholderTabPage(QString(), context, parent);
}

// A menu that is sliding out counts as none, the same test by which openDrawer() decides to make a
// new one.
HomeDrawer *HomePage::drawer() const {
    return m_drawer && !m_drawer->isClosing() ? m_drawer.data() : nullptr;
}
