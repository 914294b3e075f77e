#pragma once

#include "home/data/LedgerRequest.h"

#include "core/records/Book.h"
#include "ui/BottomSheet.h"

#include <QList>
#include <memory>

class BookController;
class BookSwitcherTile;
class LedgerController;
class QPushButton;
struct User;

// The book switcher: a bottom sheet listing the user's books in a card one
// third of the window high (longer lists scroll). A book is chosen, edited
// or deleted from its row; "دفتر حساب جدید" asks for the new-book tab.
//
// A deletion confirmed here goes to the registry's BookController; until
// its answer has come the sheet cannot be dismissed, so the server's
// deletion always reaches the ledger.
class BookSwitcherSheet : public BottomSheet {
    Q_OBJECT
public:
    // `context` is the home shell; `screenHeight` the window's height when
    // the sheet opens. The rows are the ledger's current record's books;
    // `user` is used only without a ledger.
    BookSwitcherSheet(QWidget *context, std::shared_ptr<User> user, int screenHeight,
                      std::shared_ptr<LedgerController> ledger, std::shared_ptr<BookController> books);
    ~BookSwitcherSheet() override;

    QList<BookSwitcherTile *> tiles() const { return m_tiles; }
    QWidget *listCard() const { return m_card; }
    QPushButton *newBookButton() const { return m_newBook; }
    bool isDeleting() const { return m_deleting; }

    // The actions of a row (what its buttons do).
    void selectBook(const std::shared_ptr<Book> &book);
    void editBook(const std::shared_ptr<Book> &book);
    void askToDelete(const std::shared_ptr<Book> &book);

private:
    void deleteBook(const std::shared_ptr<Book> &book);
    void onBookState(const std::shared_ptr<const struct BookState> &state);

    // The record the rows were drawn from (not kept alive by the sheet).
    std::weak_ptr<User> m_shownUser;
    std::shared_ptr<LedgerController> m_ledger;
    std::shared_ptr<BookController> m_books;
    QWidget *m_card;
    QList<BookSwitcherTile *> m_tiles;
    QPushButton *m_newBook;
    bool m_deleting = false;
    // The record current when the deletion was sent: its answer acts there.
    LedgerRequest m_deleteRequest;
};
