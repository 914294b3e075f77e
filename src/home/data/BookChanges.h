#pragma once

#include "core/records/Book.h"
#include "core/records/User.h"

#include <memory>

// The ledger's changes to a user record's books, each in place on the
// record it is given. Only these write the current-book preferences
// ("activeBook" and the currency).

// The current book of a record that a refresh is building follows the book
// saved in "activeBook", which the user may have picked meanwhile. When the
// saved id names none of its books, the preferences follow the record.
void followSavedBook(User &user);

// A book new to the list goes to its front; the book of that id becomes the
// record's current one, saved as such.
void createBook(User &user, const std::shared_ptr<Book> &book);

// The held book of that id takes the edit's names and currency; when it is
// the saved current book, the currency preference follows.
void editBook(User &user, const Book &book);

// The record's own object of the book (or `book` itself when the record has
// none, or there is no record) becomes current and is saved as such.
std::shared_ptr<Book> selectBook(User *user, const std::shared_ptr<Book> &book);

// The book of that id leaves the list, taking its invoices' stock and its
// transactions' bank effects with it; when it was current, the first book
// left becomes current.
void deleteBook(User &user, const QString &bookId);
