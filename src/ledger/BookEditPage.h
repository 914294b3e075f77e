#pragma once

#include "home/data/BookController.h"
#include "home/data/LedgerController.h"
#include "ui/Page.h"
#include "ui/SubmitGuard.h"

#include <memory>

class AppBar;
class CircularProgress;
class CurrencyChoice;
class OutlinedTextField;
class QPushButton;
struct Book;

// Edits a book's name, description and currency. It closes with the
// server's edited book as its result, or without a result when nothing was
// changed or the user went back. With a ledger it keeps the book's id: it
// sends for the current record's book and closes when the book is gone.
class BookEditPage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<Book>;

    explicit BookEditPage(std::shared_ptr<Book> book, std::shared_ptr<LedgerController> ledger = nullptr,
                          QWidget *parent = nullptr);
    ~BookEditPage() override;

    AppBar *appBar() const { return m_appBar; }
    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *descriptionField() const { return m_description; }
    CurrencyChoice *currencyChoice() const { return m_currency; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *backButton() const { return m_back; }
    const std::shared_ptr<BookController> &controller() const { return m_controller; }

    // What the button and Enter do: sends once until the answer.
    void submit();
    bool isBusy() const { return m_guard.isBusy(); }

private:
    void onState(const BookController::StatePtr &state);
    // The current record's book (the opened one without a ledger); null when gone.
    std::shared_ptr<Book> book() const;
    bool closeWhenGone();

    std::shared_ptr<Book> m_book;
    std::shared_ptr<LedgerController> m_ledger;
    QString m_bookId;
    bool m_closing = false;
    std::shared_ptr<BookController> m_controller;
    AppBar *m_appBar;
    OutlinedTextField *m_name;
    OutlinedTextField *m_description;
    CurrencyChoice *m_currency;
    QWidget *m_buttons;
    QPushButton *m_save;
    QPushButton *m_back;
    CircularProgress *m_spinner;
    // Busy from the press until the answer to this page's own request.
    SubmitGuard m_guard;
};
