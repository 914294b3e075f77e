/*
 * Holds the fixed tables and lookups behind the home shell's navigation, with no changing state. A
 * destination becomes a page or another action in destinationOutcome(), and a page index becomes a
 * title, a key and the marked item in the two menus. The item arrays also set the order on screen,
 * and bottomBarHighlight() and drawerSelectedEntry() answer with positions in them, so reordering
 * an array means changing its lookup too.
 */
#include "home/HomeNavigation.h"

#include "core/records/User.h"

namespace homenav {

namespace {

// Private-use code points of the icon font; each fits in one char16_t, the type NavigationItem's
// signs are passed on as.
constexpr char16_t bookGlyph = 0xea19;        // menu_book
constexpr char16_t newBookGlyph = 0xe02e;     // library_add
constexpr char16_t warehouseGlyph = 0xe1a1;   // inventory_2
constexpr char16_t bankGlyph = 0xe84f;        // account_balance
constexpr char16_t amountsGlyph = 0xef63;     // payments
constexpr char16_t bankSmsGlyph = 0xe625;     // sms
constexpr char16_t profileGlyph = 0xe7ff;     // person_outline
// Profile alone has a separate selected sign; the other items use one glyph for both states.
constexpr char16_t profileSelectedGlyph = 0xe7fd;  // person
constexpr char16_t updateGlyph = 0xe627;      // sync
constexpr char16_t ratingGlyph = 0xe560;      // rate_review
constexpr char16_t shareGlyph = 0xe80d;       // share
constexpr char16_t supportGlyph = 0xf0e2;     // support_agent

}  // namespace

DestinationOutcome destinationOutcome(Destination destination) {
    auto page = [](int index) { return DestinationOutcome{DestinationAction::showPage, index}; };
    // There is no default case, so a compiler that checks enum switches can point out a new
    // destination left without an outcome. Outcomes that show no page carry -1 as their index.
    switch (destination) {
    case Destination::home:
        return page(partiesPage);
    case Destination::newBook:
        return page(newBookPage);
    case Destination::wareHouse:
        return page(warehousePage);
    case Destination::banks:
        return page(banksPage);
    case Destination::transactions:
        return page(transactionsPage);
    case Destination::profile:
        return page(profilePage);
    case Destination::settings:
        return page(settingsPage);
    case Destination::bankSMS:
        return page(bankSmsPage);
    case Destination::support:
        return {DestinationAction::openSupport, -1};
    case Destination::update:
        return {DestinationAction::refresh, -1};
    case Destination::rating:
    case Destination::share:
        return {DestinationAction::nothing, -1};
    }
    return {};
}

// Accepts a null user: without a user or an active book the fixed title is used.
QString homeTitle(const User *user) {
    if (user && user->activeBook)
        return user->activeBook->name;
    return QStringLiteral("نیوارو");
}

QString pageTitle(int pageIndex, const User *user) {
    switch (pageIndex) {
    case partiesPage:
        return homeTitle(user);
    case newBookPage:
        return QStringLiteral("دفتر حساب جدید");
    case warehousePage:
        return QStringLiteral("انبار");
    case banksPage:
        return QStringLiteral("بانک(حساب ها)");
    case transactionsPage:
        // Without an active book the name is empty and the brackets stay, giving "مبالغ ()".
        return QStringLiteral("مبالغ (") + (user && user->activeBook ? user->activeBook->name : QString()) +
               QStringLiteral(")");
    case bankSmsPage:
        return QStringLiteral("پیامک بانک");
    case profilePage:
        return QStringLiteral("پروفایل");
    case settingsPage:
        return QStringLiteral("تنظیمات برنامه");
    default:
        return homeTitle(user);
    }
}

QString pageKey(int pageIndex) {
    // The place in the array is the page index, so the keys must keep the order of the page
    // constants. A new page raises pageCount and needs its key here, or its slot holds a null
    // pointer.
    static const std::array<const char *, pageCount> keys{"Main",         "NewBook", "Warehouse", "Banks",
                                                          "Transactions", "BankSMS", "Profile",   "Settings"};
    // Guards the array access below; an index outside the pages gives a null string.
    if (pageIndex < 0 || pageIndex >= pageCount)
        return {};
    return QString::fromLatin1(keys[static_cast<size_t>(pageIndex)]);
}

// The numbers are positions in bottomBarItems(), not page indexes: banks is item 2 here but its
// key is at index 3.
BottomBarHighlight bottomBarHighlight(int pageIndex) {
    switch (pageIndex) {
    case partiesPage:
        return {0, true};
    case warehousePage:
        return {1, true};
    case banksPage:
        return {2, true};
    case transactionsPage:
        return {3, true};
    case profilePage:
        return {4, true};
    default:  // new book, bank SMS, settings: nothing looks selected
        // The 0 only keeps the item index valid; the false is what makes the bar draw every item
        // as unselected.
        return {0, false};
    }
}

// The first seven entries follow the order of the page indexes, which drawerSelectedEntry() relies
// on; the last four have no page of their own.
const std::array<NavigationItem, 11> &drawerEntries() {
    static const std::array<NavigationItem, 11> entries{{
        {u"دفتر", bookGlyph, bookGlyph, Destination::home},
        {u"دفتر حساب جدید", newBookGlyph, newBookGlyph, Destination::newBook},
        {u"انبار", warehouseGlyph, warehouseGlyph, Destination::wareHouse},
        {u"بانک", bankGlyph, bankGlyph, Destination::banks},
        {u"مبالغ", amountsGlyph, amountsGlyph, Destination::transactions},
        {u"پیامک بانک", bankSmsGlyph, bankSmsGlyph, Destination::bankSMS},
        {u"پروفایل", profileGlyph, profileSelectedGlyph, Destination::profile},
        {u"بروزرسانی اطلاعات", updateGlyph, updateGlyph, Destination::update},
        {u"ثبت نظر", ratingGlyph, ratingGlyph, Destination::rating},
        {u"اشتراک گذاری برنامه", shareGlyph, shareGlyph, Destination::share},
        {u"پشتیبانی", supportGlyph, supportGlyph, Destination::support},
    }};
    return entries;
}

const std::array<NavigationItem, 5> &bottomBarItems() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::array<NavigationItem, 5> items{{
        {u"دفتر", bookGlyph, bookGlyph, Destination::home},
        {u"انبار", warehouseGlyph, warehouseGlyph, Destination::wareHouse},
        {u"بانک", bankGlyph, bankGlyph, Destination::banks},
        {u"مبالغ", amountsGlyph, amountsGlyph, Destination::transactions},
        {u"پروفایل", profileGlyph, profileSelectedGlyph, Destination::profile},
    }};
    return items;
}

std::optional<int> drawerSelectedEntry(int pageIndex) {
    // Works without a table because position and index agree up to the profile: bank SMS is 5 in
    // both. Settings comes after it and has no entry, so the drawer marks nothing there.
    if (pageIndex >= partiesPage && pageIndex <= profilePage)
        return pageIndex;
    return std::nullopt;
}

}  // namespace homenav
