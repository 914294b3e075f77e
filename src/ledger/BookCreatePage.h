#pragma once

#include "home/data/BookController.h"
#include "home/HomeTabPage.h"
#include "ui/SubmitGuard.h"

#include <memory>

class CircularProgress;
class CurrencyChoice;
class OutlinedTextField;
class QPushButton;

// The home shell's new-book tab: the book's name and description, its
// currency (toman at first), "ایجاد دفتر" and "بازگشت". A created book is
// passed on to the ledger, which makes it current; the fields are then
// emptied for the next time.
class BookCreatePage : public HomeTabPage {
    Q_OBJECT
public:
    explicit BookCreatePage(const HomeTabContext &context, QWidget *parent = nullptr);
    ~BookCreatePage() override;

    OutlinedTextField *nameField() const { return m_name; }
    OutlinedTextField *descriptionField() const { return m_description; }
    CurrencyChoice *currencyChoice() const { return m_currency; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *backButton() const { return m_back; }
    const std::shared_ptr<BookController> &controller() const { return m_controller; }

    void takeFocus() override;

protected:
    void showEvent(QShowEvent *event) override;

    // What the button and Enter do: sends once until the answer.
    void submit();
    bool isBusy() const { return m_guard.isBusy(); }

private:
    void onState(const BookController::StatePtr &state);

    std::shared_ptr<BookController> m_controller;
    OutlinedTextField *m_name;
    OutlinedTextField *m_description;
    CurrencyChoice *m_currency;
    QWidget *m_buttons;
    QPushButton *m_create;
    QPushButton *m_back;
    CircularProgress *m_spinner;
    // Busy from the press until the answer to this page's own request.
    SubmitGuard m_guard;
};
