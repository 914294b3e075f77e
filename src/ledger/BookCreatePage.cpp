/*
 * Builds the new-book form and sends one creation request at a time. The button and Enter both
 * lead to submit, which opens the guard with the request's id and passes the fields to the book
 * controller. The answer returns through onState, which frees the guard only for that same id and
 * then shows the outcome. The guard's busy signal alone switches between the buttons and the
 * spinner, so no other code has to keep the two in step.
 */
#include "ledger/BookCreatePage.h"

#include "core/records/Book.h"
#include "core/CommonMessages.h"
#include "ledger/CurrencyChoice.h"
#include "home/data/LedgerController.h"
#include "ui/CircularProgress.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/TextButton.h"
#include "ui/ControllerBinding.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

BookCreatePage::BookCreatePage(const HomeTabContext &context, QWidget *parent)
    : HomeTabPage(context, parent), m_controller(makeController<BookController>()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);

    m_name = new OutlinedTextField(QStringLiteral("نام دفتر"),
                                   QStringLiteral("مثلا : دفتر مشتریان - دفتر حساب و کتاب - دفتر فروش اقساطی و ..."),
                                   this);
    m_name->setObjectName(QStringLiteral("bookName"));
    m_name->setMaxLength(33);
    layout->addWidget(m_name);

    m_description = new OutlinedTextField(QStringLiteral("توضیحات"), QStringLiteral("توضیحات(اختیاری)"), this);
    m_description->setObjectName(QStringLiteral("bookDescription"));
    m_description->setMaxLength(66);
    layout->addWidget(m_description);

    m_currency = new CurrencyChoice(BookCurrency::toman, this);
    layout->addWidget(m_currency);

    // The button area: the two buttons, or the spinner while the book is
    // being created.
    m_buttons = new QWidget(this);
    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_create = new RaisedButton(QStringLiteral("ایجاد دفتر"), m_buttons);
    m_back = new TextButton(QStringLiteral("بازگشت"), m_buttons);
    row->addWidget(m_create, 1);
    row->addWidget(m_back, 0);
    layout->addWidget(m_buttons);
    m_spinner = new CircularProgress(this);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    m_guard.watch(m_buttons);
    // Exactly one of the two is visible, matching the spinner hidden at construction while the
    // guard is idle.
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_buttons->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_create, &QPushButton::clicked, this, &BookCreatePage::submit);
    // Going back is left to the ledger, which is asked for the main page. Without a ledger the
    // button does nothing.
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (ledger())
            ledger()->add<LedgerShowMainPageEvent>();
    });
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &BookCreatePage::submit);
    bindController(this, m_controller, [this](const BookController::StatePtr &state) { onState(state); });
}

BookCreatePage::~BookCreatePage() = default;

// Each showing puts the cursor in the name field again, not just the first, after the base class
// has handled the event.
void BookCreatePage::showEvent(QShowEvent *event) {
    HomeTabPage::showEvent(event);
    takeFocus();
}

void BookCreatePage::takeFocus() {
    m_name->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void BookCreatePage::submit() {
    // Nothing more is sent (by the mouse or by Enter in the name field)
    // until the answer to this request.
    // The answer acts on the record current now.
    const LedgerRequest request = ledger() ? ledger()->recordRequest() : LedgerRequest::forBook(nullptr, nullptr);
    if (!m_guard.begin(request.id))
        return;
    m_controller->add<BookCreateEvent>(m_name->text(), m_description->text(), m_currency->currency(), request);
}

void BookCreatePage::onState(const BookController::StatePtr &state) {
    // Only the answers to this page's request free it (the controller has
    // handed a creation's answer to the ledger).
    const auto *invalid = stateAs<BookInvalidState>(state);
    const auto *created = stateAs<BookCreatedState>(state);
    // Picks the request out of whichever answer came. Other states, such as those of work in
    // progress, give null and leave the guard busy.
    const LedgerRequest *answered = invalid ? &invalid->request : created ? &created->request : nullptr;
    // endFor both checks and frees: once it accepts the id, the buttons are back before a message
    // appears. It is not called for a state that carries no answer.
    if (!answered || !m_guard.endFor(answered->id))
        return;

    if (invalid) {
        showMySnackbar({BookController::emptyNameMessage(), this, MySnackbarType::error});
        return;
    }
    if (created) {
        // A failed creation leaves the fields filled, so the user can press again without
        // retyping. An empty error text is replaced by the general message.
        if (created->result.isFailure()) {
            const QString message = created->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("دفتر با موفقیت ساخته شد"), this, MySnackbarType::success});
        // The currency keeps the user's last choice; only the two texts are emptied.
        m_name->setText(QString());
        m_description->setText(QString());
    }
}
