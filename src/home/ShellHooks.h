#pragma once

#include "home/HomeTabPage.h"

#include "core/records/Enums.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct AccountParty;
struct Book;
struct User;
class Page;
class QWidget;

// A new money transaction for a party, filled in beforehand (the bank-SMS
// page registers a message this way).
struct TransactionDraft {
    std::shared_ptr<AccountParty> party;
    BookTransActionType direction = BookTransActionType::income;
    std::shared_ptr<User> user;
    std::optional<qint64> amount;  // for the amount field; none when unknown
    QString description;
};

// What the home shell and its tabs need of the features above them: the tab
// pages, the book edit page of the book switcher, the login page it opens
// after a logout, and the transaction add page. The app hands them down at
// start-up (the shell and the tabs never include another feature's page).
struct ShellHooks {
    std::function<HomeTabPage *(int pageIndex, const HomeTabContext &context, QWidget *parent)> buildTabPage;
    std::function<Page *(std::shared_ptr<Book> book)> bookEditPage;
    std::function<Page *()> loginPage;
    // The add page of a money transaction; it closes with the created
    // std::shared_ptr<BookTransaction>, or with nothing.
    std::function<Page *(const TransactionDraft &draft)> transactionAddPage;
};

ShellHooks &shellHooks();
