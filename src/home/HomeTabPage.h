#pragma once

#include "home/data/LedgerController.h"

#include <QWidget>
#include <memory>

class LedgerController;
struct User;

// What the home shell hands a tab page when it builds it.
struct HomeTabContext {
    std::shared_ptr<User> user;
    // The registry's ledger, lent to the page; the page never closes it.
    std::shared_ptr<LedgerController> ledger;
    // Set right after a book was created: the party list opens its
    // new-party sheet at once.
    bool openNewParty = false;
};

// One of the home shell's eight tab pages. The shell builds each once and
// calls showUser after every change of the record it holds, so the page
// redraws from it. A page creates its own controllers and closes them when
// it is destroyed; the ledger it was given belongs to the shell.
class HomeTabPage : public QWidget {
    Q_OBJECT
public:
    explicit HomeTabPage(const HomeTabContext &context, QWidget *parent = nullptr)
        : QWidget(parent), m_user(context.user), m_ledger(context.ledger) {}

    // Redraws from the current record after one of the shell's rebuilds.
    virtual void showUser(const std::shared_ptr<User> &user) { m_user = user; }
    // showUser now when the page is in view; else when it next comes into
    // view (the shell's hidden tabs catch up when shown).
    void showUserWhenShown(const std::shared_ptr<User> &user) {
        m_user = user;
        m_userPending = !isVisible();
        if (!m_userPending)
            showUser(user);
    }
    // Draws now what waits for the page to come into view, for a reader of
    // an out-of-view page's lists.
    virtual void catchUp() {
        if (m_userPending) {
            m_userPending = false;
            showUser(m_user);
        }
    }

    // Puts the keyboard focus where typing should go when the page comes
    // into view (the page itself unless it has a first field).
    virtual void takeFocus() { setFocus(Qt::OtherFocusReason); }

    // The ledger's current record (the one the page was built with when it
    // has no ledger). Read it on every redraw and action; never keep it.
    const std::shared_ptr<User> &user() const {
        return m_ledger && m_ledger->user() ? m_ledger->user() : m_user;
    }
    const std::shared_ptr<LedgerController> &ledger() const { return m_ledger; }

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        HomeTabPage::catchUp();
    }

private:
    std::shared_ptr<User> m_user;
    std::shared_ptr<LedgerController> m_ledger;
    bool m_userPending = false;
};
