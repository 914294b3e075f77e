#pragma once

#include "core/records/Enums.h"

#include <QString>
#include <array>
#include <optional>

struct User;

// The fixed tables of the home shell's navigation: which tab page a
// destination shows, the app-bar title of each tab page, the entries of the
// side menu and the bottom bar, and which of them look selected. Pure
// functions, so the shell's widgets only draw what these decide.
namespace homenav {

// The tab pages of the shell, by index.
inline constexpr int partiesPage = 0;
inline constexpr int newBookPage = 1;
inline constexpr int warehousePage = 2;
inline constexpr int banksPage = 3;
inline constexpr int transactionsPage = 4;
inline constexpr int bankSmsPage = 5;
inline constexpr int profilePage = 6;
inline constexpr int settingsPage = 7;
inline constexpr int pageCount = 8;

// What the shell does for a chosen destination.
enum class DestinationAction { showPage, openSupport, refresh, nothing };

struct DestinationOutcome {
    DestinationAction action = DestinationAction::nothing;
    int pageIndex = -1;  // only for showPage
};

// The destination table: destination indices are not page indices (bank
// SMS is destination 10 and page 5; profile destination 5 and page 6).
DestinationOutcome destinationOutcome(Destination destination);

// The current book's name, or "نیوارو" when the user has none.
QString homeTitle(const User *user);

// The app-bar title of a tab page for the user's current book.
QString pageTitle(int pageIndex, const User *user);

// The key a tab page is known by.
QString pageKey(int pageIndex);

// The bottom bar: which of its five items is current and whether it looks
// selected.
struct BottomBarHighlight {
    int currentItem = 0;
    bool highlighted = false;
};
BottomBarHighlight bottomBarHighlight(int pageIndex);

// One entry of the side menu or the bottom bar.
struct NavigationItem {
    const char16_t *title;
    char16_t icon;          // Material glyph
    char16_t selectedIcon;  // Material glyph while selected
    Destination destination;
};

// The side menu: entries 0 to 5, a divider, entries 6 to 10.
inline constexpr int drawerFirstListSize = 6;
const std::array<NavigationItem, 11> &drawerEntries();
// The bottom bar's five items.
const std::array<NavigationItem, 5> &bottomBarItems();

// The side-menu entry marked for a tab page: its own entry for pages 0 to
// 6; none for the settings page, which has no entry of its own.
std::optional<int> drawerSelectedEntry(int pageIndex);

}  // namespace homenav
