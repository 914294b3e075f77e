#pragma once

#include "core/records/Enums.h"
#include "home/HomeNavigation.h"

#include <QString>
#include <memory>

struct LedgerState;
struct User;

// What the home shell holds and decides, without its widgets: the user
// record it shows, the tab page, the app-bar title and the one-shot request
// to open the new-party sheet after a book was created. The shell feeds it
// the destinations the user picks and every state of LedgerController, and
// carries out the reaction it returns.
class HomeShellModel {
public:
    // What the shell does after a ledger state has been applied.
    enum class Reaction {
        none,             // nothing changed
        silent,           // the record changed; no redraw
        rebuild,          // redraw the shell and its tab pages
        bookCreated,      // redraw, and build the party list anew (it opens the new-party sheet)
        refreshed,        // show the refresh message, then redraw
        refreshFailed,    // show why the asked-for refresh failed; nothing else changes
        newUserGuide,     // send the dashboard-tutorial event, redraw, show the first-run guide
        drawerCoachMark,  // show the coach mark on the menu button
        loggedOut,        // replace the shell by the login page
    };

    explicit HomeShellModel(std::shared_ptr<User> user);

    const std::shared_ptr<User> &user() const { return m_user; }
    int pageIndex() const { return m_pageIndex; }
    const QString &title() const { return m_title; }
    bool openNewParty() const { return m_openNewParty; }

    // Applies a chosen destination: a page change sets the page and its
    // title; the outcome tells the shell what else to do.
    homenav::DestinationOutcome openDestination(Destination destination);

    // Shows a tab page with its title.
    void showPage(int pageIndex);

    Reaction apply(const LedgerState &state);

private:
    Reaction applyState(const LedgerState &state);

    std::shared_ptr<User> m_user;
    int m_pageIndex = homenav::partiesPage;
    QString m_title;
    bool m_openNewParty = false;
};
