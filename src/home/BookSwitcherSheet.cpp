/*
 * Builds a bottom sheet that lists the user's books, with tiles to select, edit or delete one and
 * a button to start a new one. Selecting and adding close the sheet and send an event to the
 * ledger controller, editing hides it behind a pushed page, and deleting goes through a
 * confirmation to the book controller. While a deletion runs, a flag blocks the tile actions and
 * holds the sheet open until the state with the matching request id arrives.
 */
#include "home/BookSwitcherSheet.h"

#include <utility>

#include "ui/AppTheme.h"
#include "core/CommonMessages.h"
#include "core/records/User.h"
#include "home/data/BookController.h"
#include "home/EntryPoints.h"
#include "home/data/LedgerController.h"
#include "ui/BookSwitcherTile.h"
#include "ui/BorderedCard.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/Page.h"
#include "ui/QuestionDialogs.h"
#include "ui/RaisedButton.h"

#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFrame *thinDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(appTheme().outlineVariant.name()));
    return line;
}

}  // namespace

BookSwitcherSheet::BookSwitcherSheet(QWidget *context, std::shared_ptr<User> user, int screenHeight,
                                     std::shared_ptr<LedgerController> ledger, std::shared_ptr<BookController> books)
    : BottomSheet(context), m_ledger(std::move(ledger)), m_books(std::move(books)) {
    // The ledger's current record (the given one only without a ledger).
    std::shared_ptr<User> shown = m_ledger && m_ledger->user() ? m_ledger->user() : std::move(user);
    // An empty record stands in when there is none, so the sheet shows an empty list and the code
    // below needs no null checks.
    if (!shown)
        shown = std::make_shared<User>();
    m_shownUser = shown;
    setObjectName(QStringLiteral("bookSwitcherSheet"));
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(0);

    // The list of books, one third of the window high whatever its length.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("bookList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *rows = new QWidget;
    rows->setAutoFillBackground(false);
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    const std::shared_ptr<const Book> current = shown->activeBook;
    // Counts the rows shown, not the positions in bookList. For a list of null, A, B, tile A gets
    // index 0 and no divider above it, and B gets index 1 with one.
    int index = 0;
    for (const std::shared_ptr<Book> &book : shown->bookList) {
        if (!book)
            continue;
        if (index > 0)
            rowLayout->addWidget(thinDivider(rows));
        auto *tile = new BookSwitcherTile(book, current, index, rows);
        connect(tile, &BookSwitcherTile::selectRequested, this, [this, book] { selectBook(book); });
        connect(tile, &BookSwitcherTile::editRequested, this, [this, book] { editBook(book); });
        connect(tile, &BookSwitcherTile::deleteRequested, this, [this, book] { askToDelete(book); });
        rowLayout->addWidget(tile);
        m_tiles.append(tile);
        ++index;
    }
    // The scroll area stretches its content to the viewport, so this takes up the spare height and
    // keeps a short list at the top.
    rowLayout->addStretch(1);
    scroll->setWidget(rows);

    auto *card = new BorderedCard(scroll);
    card->setObjectName(QStringLiteral("bookListCard"));
    // A height of 900 gives 300; the lower bound matters for heights under 3, where the integer
    // division gives 0.
    card->setFixedHeight(std::max(1, screenHeight / 3));
    m_card = card;
    layout->addWidget(card);
    layout->addSpacing(8);

    m_newBook = new RaisedButton(QStringLiteral("دفتر حساب جدید"));
    connect(m_newBook, &QPushButton::clicked, this, [this] {
        close();
        if (m_ledger)
            m_ledger->add<LedgerShowNewBookPageEvent>();
    });
    layout->addWidget(m_newBook);
    setBody(body);

    if (m_books)
        m_books->listen(this, [this](const BookController::StatePtr &state) { onBookState(state); });
    if (m_ledger) {
        // A refresh or a logout replaced the record the rows were drawn
        // from: the sheet closes (a deletion on its way keeps it open).
        m_ledger->listen(this, [this](const LedgerController::StatePtr &) {
            // Pointers are compared, not contents, so a record changed in place leaves the sheet
            // open.
            if (!m_deleting && !isClosing() && m_ledger->user() != m_shownUser.lock())
                close();
        });
    }
}

BookSwitcherSheet::~BookSwitcherSheet() = default;

void BookSwitcherSheet::selectBook(const std::shared_ptr<Book> &book) {
    // Tile signals that arrive during a deletion or while the sheet is closing are dropped.
    if (m_deleting || isClosing())
        return;
    // m_ledger is still used after this call, so close() must not destroy the sheet on the spot.
    close();
    if (m_ledger)
        m_ledger->add<LedgerBookSelectedEvent>(book);
}

void BookSwitcherSheet::editBook(const std::shared_ptr<Book> &book) {
    if (m_deleting || isClosing())
        return;
    Page *shell = Page::of(context());
    Navigator *navigator = shell ? shell->navigator() : nullptr;
    // Checked before hide(), because a sheet hidden without a page on top would have nothing to
    // bring it to its close.
    if (!navigator || !entryPoints().bookEditPage)
        return;
    // The edit page shows on top; the sheet waits out of sight and closes
    // when the page comes back.
    hide();
    // The sheet may be gone by the time the page returns; the pointer is then null and the
    // callback does nothing. The returned book is ignored here.
    QPointer<BookSwitcherSheet> sheet(this);
    // The edit page's controller hands the answer to the ledger.
    navigator->push(entryPoints().bookEditPage(book, m_ledger), nullptr, [sheet](const std::shared_ptr<Book> &) {
        if (sheet)
            sheet->close();
    });
}

void BookSwitcherSheet::askToDelete(const std::shared_ptr<Book> &book) {
    if (m_deleting || isClosing() || !book)
        return;
    const QString subject = QStringLiteral("تمامی اطلاعات مربوط به ") + book->name +
                            QStringLiteral(" شامل (طرفحساب ها،تراکنش ها) بهمراه دفتر حذف خواهد شد. \n  \n");
    // The answer comes later, when the sheet may no longer exist, so the callback holds it weakly.
    // The book is captured as a shared pointer and stays alive even if the ledger replaces its
    // list meanwhile.
    QPointer<BookSwitcherSheet> sheet(this);
    showConfirmDialog(subject, this, QStringLiteral("از حذف دفتر اطمینان دارید؟"), [] {},
                      [sheet, book] {
                          if (sheet)
                              sheet->deleteBook(book);
                      });
}

void BookSwitcherSheet::deleteBook(const std::shared_ptr<Book> &book) {
    // The flag is tested again because time has passed since askToDelete(); a second confirmation
    // must not start another deletion.
    if (!m_books || m_deleting)
        return;
    // Until the answer has come the sheet stays, so that the deletion the
    // server makes is always passed on to the ledger.
    m_deleting = true;
    // The flag and the request are set before the event is sent, so even an immediate answer finds
    // the id that onBookState() compares with.
    m_deleteRequest = m_ledger ? m_ledger->recordRequest() : LedgerRequest::forBook(nullptr, nullptr);
    setDismissible(false);
    m_books->add<BookDeleteEvent>(book->id, m_deleteRequest);
}

void BookSwitcherSheet::onBookState(const BookController::StatePtr &state) {
    // Only the answer to the sheet's own deletion; the controller has handed
    // it to the ledger.
    const auto *deleted = stateAs<BookDeletedState>(state);
    // The controller may report deletions requested elsewhere, so only the id of this sheet's
    // request ends the wait.
    if (!deleted || isClosing() || !m_deleting || deleted->request.id != m_deleteRequest.id)
        return;
    // Lifted before the result is examined, so after a failure the sheet stays open, can be
    // dismissed again and allows another try.
    m_deleting = false;
    setDismissible(true);
    if (deleted->result.isFailure()) {
        const QString message = deleted->result.error();
        showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
        return;
    }
    // The success message is shown on the widget behind the sheet, as the sheet itself is closing;
    // the sheet serves only when there is no such widget.
    QWidget *shell = context();
    close();
    showMySnackbar({QStringLiteral("دفتر با موفقیت حذف شد"), shell ? shell : this, MySnackbarType::success});
}
