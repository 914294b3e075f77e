#pragma once

#include "core/records/Enums.h"
#include "home/HomeShellModel.h"
#include "ui/Page.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <memory>

class AppBar;
class BookController;
class BookSwitcherSheet;
class CoachMarkOverlay;
class HomeBottomBar;
class HomeDrawer;
class HomeTabPage;
struct HomeTabContext;
class LedgerController;
class QLabel;
class QStackedWidget;
class QToolButton;
struct LedgerState;
struct User;

// The signed-in user's main screen: an app bar with the menu button and
// the current book's name (and, on the party list, the book switcher), the
// eight tab pages, the side menu and the bottom bar. It holds the user
// record and keeps it, its title and its page in step with every state of
// the ledger. It takes the registry's LedgerController and BookController
// and closes both when it goes away.
class HomePage : public Page {
    Q_OBJECT
public:
    explicit HomePage(std::shared_ptr<User> user, QWidget *parent = nullptr);
    HomePage(std::shared_ptr<User> user, std::shared_ptr<LedgerController> ledger,
             std::shared_ptr<BookController> books, QWidget *parent = nullptr);
    ~HomePage() override;

    const std::shared_ptr<User> &user() const { return m_model.user(); }
    const HomeShellModel &model() const { return m_model; }
    int pageIndex() const { return m_model.pageIndex(); }
    QString title() const { return m_model.title(); }
    const std::shared_ptr<LedgerController> &ledger() const { return m_ledger; }
    const std::shared_ptr<BookController> &books() const { return m_books; }

    // Acts on a destination chosen in the bottom bar or the side menu.
    void openDestination(Destination destination);
    // The back action: from the new-book tab back to the party list,
    // elsewhere a question before leaving the program.
    void confirmExit();
    void handleBack() override { confirmExit(); }

    HomeDrawer *openDrawer();
    BookSwitcherSheet *openBookSwitcher();

    AppBar *appBar() const { return m_appBar; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QToolButton *menuButton() const { return m_menuButton; }
    QToolButton *switcherButton() const { return m_switcherButton; }
    HomeBottomBar *bottomBar() const { return m_bottomBar; }
    HomeTabPage *tabPage(int pageIndex) const;
    HomeTabPage *currentTabPage() const;
    HomeDrawer *drawer() const;

private:
    void build();
    void start();
    void listenForIncomingLinks();
    void onLedgerState(const std::shared_ptr<const LedgerState> &state);
    void handleLedgerState(const LedgerState &state);
    void rebuild();
    void rebuildPartiesTab();
    void showFirstRunGuide();
    void showDrawerCoachMark();
    void openSupport();
    void leaveForLogin();
    HomeTabPage *buildTab(int pageIndex, const HomeTabContext &context, QWidget *parent);
    void focusCurrentTab();

    HomeShellModel m_model;
    std::shared_ptr<LedgerController> m_ledger;
    std::shared_ptr<BookController> m_books;
    AppBar *m_appBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_menuButton = nullptr;
    QToolButton *m_switcherButton = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<HomeTabPage *> m_tabs;
    HomeBottomBar *m_bottomBar = nullptr;
    QPointer<HomeDrawer> m_drawer;
    QMetaObject::Connection m_linkSubscription;
    bool m_removed = false;
    bool m_focusTabAfterDrawer = false;
};
