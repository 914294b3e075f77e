/*
 * Changes the user's book list and current book, and keeps the saved book id and currency in line
 * with them. Books are matched by id and the object already in the list is preferred, so pages
 * holding it see the change. Deleting a book also reaches into the warehouse and the banks,
 * through revertInvoiceLines and revertBankEffect.
 */
#include "home/data/BookChanges.h"

#include "core/records/FindById.h"
#include "core/storage/Preferences.h"
#include "home/data/BankChanges.h"
#include "home/data/TransactionEffects.h"

void followSavedBook(User &user) {
    const QString savedId = readActiveBookId();
    if (user.activeBook && user.activeBook->id == savedId)
        return;
    // Say 7 is saved and the record's current book is 3. If the list has 7, it becomes current; if
    // not, 3 is saved instead. With no current book either, nothing is written.
    if (const auto saved = findById(user.bookList, savedId)) {
        user.activeBook = saved;
        saveCurrency(saved->bookCurrency);
    } else if (user.activeBook) {
        saveActiveBookId(user.activeBook->id);
        saveCurrency(user.activeBook->bookCurrency);
    }
}

void createBook(User &user, const std::shared_ptr<Book> &book) {
    if (!findById(user.bookList, book->id))
        user.bookList.insert(user.bookList.begin(), book);
    // Looked up again because a book of that id may have been there already; then the held object
    // becomes current, not `book`, whose values are not copied.
    user.activeBook = findById(user.bookList, book->id);
    saveActiveBookId(user.activeBook->id);
    saveCurrency(user.activeBook->bookCurrency);
}

void editBook(User &user, const Book &book) {
    const auto stored = findById(user.bookList, book.id);
    if (!stored)
        return;
    stored->name = book.name;
    stored->description = book.description;
    stored->currency = book.currency;
    stored->bookCurrency = book.bookCurrency;
    // The test uses the saved id, not `user.activeBook`, so the currency is saved only for the
    // book the preferences name.
    if (book.id == readActiveBookId()) {
        user.activeBook = stored;
        saveCurrency(stored->bookCurrency);
    }
}

std::shared_ptr<Book> selectBook(User *user, const std::shared_ptr<Book> &book) {
    std::shared_ptr<Book> selected = book;
    if (user) {
        // The record's own book, so every page shares one object.
        if (const auto stored = findById(user->bookList, book->id))
            selected = stored;
        user->activeBook = selected;
    }
    saveActiveBookId(selected->id);
    saveCurrency(selected->bookCurrency);
    return selected;
}

void deleteBook(User &user, const QString &bookId) {
    // This pointer keeps the book alive after it leaves the list, so its transactions can still be
    // walked below.
    const auto stored = findById(user.bookList, bookId);
    removeAllById(user.bookList, bookId);

    if (bookId == readActiveBookId()) {
        // Clearing first covers the last book's removal: with no book left, the saved id stays
        // empty and the currency preference keeps its value.
        saveActiveBookId(QString());
        if (!user.bookList.empty()) {
            user.activeBook = user.bookList.front();
            saveActiveBookId(user.activeBook->id);
            saveCurrency(user.activeBook->bookCurrency);
        } else {
            user.activeBook = nullptr;
        }
    }

    if (stored) {
        for (const std::shared_ptr<BookTransaction> &transaction : stored->bookTransactions) {
            if (!transaction)
                continue;
            if (user.wareHouse)
                revertInvoiceLines(*user.wareHouse, *transaction);
            revertBankEffect(user, *transaction);
        }
    }
}
