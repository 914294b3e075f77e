/*
 * Fills a form from a book, sends its changes and closes with the answer. With a ledger the book
 * is looked up by id each time it is needed, because the record the page was opened with may no
 * longer be the current one. Every ledger state checks that the book still exists, and submit
 * checks again before sending. The guard ties each answer to the request that is waiting, and
 * onState then closes the page or leaves it open with a message.
 */
#include "ledger/BookEditPage.h"

#include "core/records/Book.h"
#include "core/CommonMessages.h"
#include "home/data/LedgerLookup.h"
#include "ledger/CurrencyChoice.h"
#include "ui/AppBar.h"
#include "ui/CircularProgress.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/TextButton.h"
#include "ui/ControllerBinding.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

BookEditPage::BookEditPage(std::shared_ptr<Book> book, std::shared_ptr<LedgerController> ledger, QWidget *parent)
    : Page(parent), m_book(book ? std::move(book) : std::make_shared<Book>()), m_ledger(std::move(ledger)),
      m_bookId(m_book->id), m_controller(makeController<BookController>()) {
    setObjectName(QStringLiteral("bookEditPage"));
    // Prefers the ledger's record, so the fields below start from its present values. If the
    // ledger does not hold the book, the opened one stays. The parameter hides the method's name,
    // hence this->.
    if (const auto current = this->book())
        m_book = current;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(QStringLiteral("ویرایش  ") + m_book->name, this);
    m_appBar->addBackButton();
    outer->addWidget(m_appBar);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);
    outer->addWidget(body, 1);

    m_name = new OutlinedTextField(QStringLiteral("نام دفتر"),
                                   QStringLiteral("مثلا :دفتر مشتریان -دفتر حساب و کتاب -دفتر  فروش اقساطی و ..."), body);
    m_name->setObjectName(QStringLiteral("bookName"));
    m_name->setMaxLength(33);
    m_name->setText(m_book->name);
    layout->addWidget(m_name);

    m_description =
        new OutlinedTextField(QStringLiteral("توضیحات(اختیاری)"), QStringLiteral("توضیحات(اختیاری)"), body);
    m_description->setObjectName(QStringLiteral("bookDescription"));
    m_description->setMaxLength(77);
    m_description->setText(m_book->description);
    layout->addWidget(m_description);

    m_currency = new CurrencyChoice(m_book->bookCurrency, body);
    layout->addWidget(m_currency);

    m_buttons = new QWidget(body);
    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_save = new RaisedButton(QStringLiteral("ثبت تغییرات"), m_buttons);
    m_back = new TextButton(QStringLiteral("بازگشت"), m_buttons);
    row->addWidget(m_save, 1);
    row->addWidget(m_back, 0);
    layout->addWidget(m_buttons);
    m_spinner = new CircularProgress(body);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    m_guard.watch(m_buttons);
    // The signal alone swaps the buttons and the spinner, so one of them is visible at a time.
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_buttons->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_save, &QPushButton::clicked, this, &BookEditPage::submit);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &BookEditPage::submit);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = navigator())
            nav->popPage(this);
    });
    bindController(this, m_controller, [this](const BookController::StatePtr &state) { onState(state); });
    // The kind of ledger state does not matter: whatever changed, the page only asks whether its
    // book is still there.
    if (m_ledger)
        m_ledger->listen(this, [this](const LedgerController::StatePtr &) { closeWhenGone(); });
}

std::shared_ptr<Book> BookEditPage::book() const {
    if (!m_ledger)
        return m_book;
    const auto user = ledgerlookup::currentUser(m_ledger.get());
    if (!user)
        return nullptr;
    // Compared by id, since a ledger that has reloaded may hold a new object for the same book.
    // Null entries are passed over.
    for (const auto &held : user->bookList)
        if (held && held->id == m_bookId)
            return held;
    return nullptr;
}

bool BookEditPage::closeWhenGone() {
    // After the first closing this stays true, so later ledger states and presses neither close
    // the page again nor send anything.
    if (m_closing)
        return true;
    if (book())
        return false;
    // Set before popPage, so that a call made while the page is being closed returns at once.
    m_closing = true;
    if (Navigator *nav = navigator())
        nav->popPage(this);
    return true;
}

BookEditPage::~BookEditPage() = default;

void BookEditPage::submit() {
    // Nothing more is sent until the answer to this request.
    // Nothing is sent for a book that is no longer in the current record.
    const LedgerRequest request = m_ledger ? m_ledger->recordRequest() : LedgerRequest::forBook(nullptr, nullptr);
    // The order matters: begin must come last, because a guard made busy for a request that is not
    // sent would wait for an answer that cannot come. Passing the first test also means that
    // book() below finds a record.
    if (closeWhenGone() || !m_guard.begin(request.id))
        return;
    m_controller->add<BookEditEvent>(book(), m_name->text(), m_description->text(), m_currency->currency(),
                                     request);
}

void BookEditPage::onState(const BookController::StatePtr &state) {
    // Only the answers to this page's request free it (the ledger has taken
    // an edit's answer from the controller, whether or not the page is still
    // open).
    const auto *invalid = stateAs<BookInvalidState>(state);
    const auto *unchanged = stateAs<BookUnchangedState>(state);
    const auto *edited = stateAs<BookEditedState>(state);
    // A state that is none of these three gives null and is ignored, which keeps the guard busy
    // until a real answer.
    const LedgerRequest *answered =
        invalid ? &invalid->request : unchanged ? &unchanged->request : edited ? &edited->request : nullptr;
    // The guard is freed before the test of isShown, so a page that was covered when the answer
    // came is not left with its spinner.
    if (!answered || !m_guard.endFor(answered->id))
        return;
    if (!isShown())
        return;

    // Nothing was changed, so the page is popped without a result, and whoever opened it can tell
    // this from a saved edit.
    if (stateAs<BookUnchangedState>(state)) {
        navigator()->popPage(this);
        return;
    }
    if (stateAs<BookInvalidState>(state)) {
        showMySnackbar({BookController::emptyNameMessage(), this, MySnackbarType::error});
        return;
    }
    if (edited) {
        // A failure keeps the page and its fields as they are for another try.
        if (edited->result.isFailure()) {
            const QString message = edited->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("دفتر با موفقیت ویرایش شد"), this, MySnackbarType::success});
        // The result is the book from the answer, not m_book, which still holds the values from
        // before the edit or an older object.
        navigator()->finish(this, edited->result.value());
    }
}
