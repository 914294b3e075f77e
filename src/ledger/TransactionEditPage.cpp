/*
 * Opens a form filled with a stored transaction and sends the changed amount, bank, description,
 * date and image through a shared controller. The constructor builds the widgets, starts listening
 * to the controller and asks for the banks; save() sends an edit event under a request id, and
 * onState() takes the states that come back. m_guard holds that id until the answer, which blocks
 * a second save and tells this page's answer from others on the same controller. With a ledger,
 * objects are looked up again by the ids taken at opening, and the page closes when one is
 * missing.
 */
#include "ledger/TransactionEditPage.h"

#include "core/CommonMessages.h"
#include "ledger/TransactionDetailRules.h"
#include "home/data/LedgerLookup.h"
#include "home/data/TransactionRules.h"
#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/BorderedCard.h"
#include "ui/CircularProgress.h"
#include "ui/ImageAttachmentField.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/FormLabels.h"
#include "ui/LimitedTextEdit.h"
#include "ui/MoneyField.h"
#include "ui/PartyStatusLook.h"
#include "ui/DateTimeField.h"
#include "ui/TextButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int descriptionLimit = 88;

// The sign alone decides: 500 gives debtor, -500 gives creditor and 0 gives clear.
AccountPartyStatus statusOf(qint64 signedBalance) {
    if (signedBalance > 0)
        return AccountPartyStatus::debtor;
    if (signedBalance < 0)
        return AccountPartyStatus::creditor;
    return AccountPartyStatus::clear;
}

}  // namespace

// The ids are read from m_transaction, m_party and m_book in the initialiser list, so those three
// must stay declared before the ids in the class. A null argument becomes an empty object, which
// lets the body read all three without checks.
TransactionEditPage::TransactionEditPage(std::shared_ptr<BookTransaction> transaction, std::shared_ptr<Book> book,
                                         std::shared_ptr<AccountParty> party,
                                         std::shared_ptr<TransactionController> controller,
                                         std::shared_ptr<LedgerController> ledger, QWidget *parent)
    : Page(parent), m_transaction(transaction ? std::move(transaction) : std::make_shared<BookTransaction>()),
      m_book(book ? std::move(book) : std::make_shared<Book>()),
      m_party(party ? std::move(party) : std::make_shared<AccountParty>()), m_controller(std::move(controller)),
      m_ledger(std::move(ledger)), m_transactionId(m_transaction->id), m_partyId(m_party->id), m_bookId(m_book->id),
      m_bankId(m_transaction->bank) {
    setObjectName(QStringLiteral("transactionEditPage"));
    // The form opens with the current objects when the ledger holds them.
    if (const auto current = this->transaction())
        m_transaction = current;
    // The explicit this-> is needed: the constructor's parameter has the same name and hides the
    // method. A lookup that finds nothing leaves the opened object in place, so the form still has
    // values to show.
    if (const auto current = this->party())
        m_party = current;
    if (const auto current = this->book())
        m_book = current;
    const AppTheme &theme = appTheme();
    // Read after the lookups above, so the title, the bank label and the button colour follow the
    // current transaction.
    const BookTransActionType direction = m_transaction->ioType;
    const bool outcome = direction == BookTransActionType::outcome;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *appBar = new AppBar(QStringLiteral("ویرایش ") + transactionTitle(direction, m_party->name), this);
    appBar->addBackButton();
    outer->addWidget(appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget(scroll);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    auto *amountRow = new QHBoxLayout();
    m_amount = new MoneyField(m_book->bookCurrency, QStringLiteral("مبلغ"), QStringLiteral("مبلغ"), form);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->lineEdit()->setAlignment(Qt::AlignCenter);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    amountRow->addWidget(m_amount, 1);
    auto *currency = plainLabel(m_book->currency, form);
    currency->setFont(theme.font(TextStyle::bodyLarge));
    amountRow->addWidget(currency, 0, Qt::AlignVCenter);
    layout->addLayout(amountRow);

    // The balance before this transaction; it does not follow the typing.
    const qint64 before = balanceBeforeTransaction(*m_party, *m_transaction);
    m_balance = plainLabel(balanceBeforeText(before, m_book->bookCurrency), form);
    m_balance->setObjectName(QStringLiteral("balanceLine"));
    m_balance->setStyleSheet(
        QStringLiteral("color: %1;").arg(styleSheetColor(partyStatusLook(statusOf(before)).colour)));
    layout->addWidget(m_balance);

    m_bankChoice = new QWidget(form);
    auto *bankRow = new QHBoxLayout(m_bankChoice);
    bankRow->setContentsMargins(0, 0, 0, 0);
    m_bankLabel = plainLabel(outcome ? QStringLiteral("برداشت از حساب : ") : QStringLiteral("واریز به حساب : "),
                             m_bankChoice);
    m_bankCombo = new QComboBox(m_bankChoice);
    m_bankCombo->setObjectName(QStringLiteral("bankCombo"));
    bankRow->addWidget(m_bankLabel);
    bankRow->addWidget(m_bankCombo, 1);
    // Stays hidden until onState() receives a loaded, non-empty bank list.
    m_bankChoice->hide();
    layout->addWidget(m_bankChoice);

    layout->addWidget(plainLabel(QStringLiteral("شرح"), form));
    m_description = new LimitedTextEdit(2, descriptionLimit, form);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(QStringLiteral("شرح (اختیاری)"));
    layout->addWidget(m_description);

    auto *cardBody = new QWidget(form);
    auto *card = new QVBoxLayout(cardBody);
    card->setContentsMargins(12, 8, 12, 12);
    card->setSpacing(8);
    // A transaction without a date hands over an invalid QDateTime, which dateTime() turns back
    // into no date unless the user picks one.
    m_when = new DateTimeField(m_transaction->date.value_or(QDateTime()), cardBody);
    card->addWidget(m_when);
    m_image = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, cardBody);
    m_image->setAttachedImage(m_transaction->imageId, m_transaction->imageType);
    card->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(new BorderedCard(cardBody, QMargins(0, 0, 0, 0), form));
    layout->addStretch(1);

    auto *bottom = new QWidget(this);
    auto *bottomRow = new QVBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 8, 16, 12);
    m_save = new QPushButton(QStringLiteral("ویرایش مبلغ"), bottom);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(48);
    m_save->setFont(theme.fontOf(15, 700));
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; }")
                              .arg(styleSheetColor(outcome ? theme.danger : theme.positive)));
    m_spinner = new CircularProgress(bottom);
    m_spinner->hide();
    bottomRow->addWidget(m_save);
    bottomRow->addWidget(m_spinner, 0, Qt::AlignHCenter);
    outer->addWidget(bottom);

    // Opening values: the amount in the book's currency, exact (a Toman
    // figure with its Rial remainder after "."), the description as stored
    // (a longer one than the typing limit stays whole).
    m_openingAmount = editAmountText(m_transaction->cost, m_book->bookCurrency);
    m_amount->setText(m_openingAmount);
    m_description->setText(m_transaction->description.value_or(QString()));

    connect(m_amount->lineEdit(), &QLineEdit::returnPressed, this, &TransactionEditPage::save);
    // Listens to activated, which Qt emits for a user's choice and not for changes made in code.
    // Filling an empty combo box makes its first item current, so currentIndexChanged would
    // overwrite m_bankId with a bank nobody chose.
    connect(m_bankCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_bankId = m_bankCombo->itemData(index).toString();
    });
    // m_imageFile holds a file picked on this page. The stored image shown above does not set it,
    // so a save without a new pick carries no file.
    connect(m_image, &ImageAttachmentField::imagePicked, this, [this](const QString &file) { m_imageFile = file; });
    connect(m_image, &ImageAttachmentField::imageRemoved, this, [this] { m_imageFile.reset(); });
    m_guard.watch(m_save);
    connect(&m_guard, &SubmitGuard::busyChanged, this, &TransactionEditPage::showBusy);
    connect(m_save, &QPushButton::clicked, this, &TransactionEditPage::save);

    if (m_controller) {
        // The listener is in place before the load event is added, so the answer with the banks
        // cannot come too early to be seen.
        m_controller->listen(this, [this](const TransactionController::StatePtr &state) { onState(state); });
        m_controller->add<TransactionBanksLoadEvent>();
    }
    if (m_ledger)
        m_ledger->listen(this, [this](const LedgerController::StatePtr &) { closeWhenGone(); });
}

// With a ledger the lookup goes by id, so an object that was replaced there under the same id is
// picked up. Callers must expect null.
std::shared_ptr<BookTransaction> TransactionEditPage::transaction() const {
    return m_ledger ? ledgerlookup::transaction(m_ledger.get(), m_transactionId) : m_transaction;
}

std::shared_ptr<AccountParty> TransactionEditPage::party() const {
    return m_ledger ? ledgerlookup::party(m_ledger.get(), m_partyId) : m_party;
}

std::shared_ptr<Book> TransactionEditPage::book() const {
    return m_ledger ? ledgerlookup::currentBook(m_ledger.get(), m_bookId) : m_book;
}

bool TransactionEditPage::closeWhenGone() {
    // A further ledger state or a save may arrive while the page is on its way out; the flag keeps
    // it from being popped twice.
    if (m_closing)
        return true;
    if (transaction() && party() && book())
        return false;
    // Set before popPage(), so a call that comes back here during the pop returns at once.
    m_closing = true;
    if (Navigator *nav = navigator())
        nav->popPage(this);
    return true;
}

TransactionEditPage::~TransactionEditPage() = default;

QLabel *TransactionEditPage::dateLabel() const { return m_when->dateLabel(); }
QLabel *TransactionEditPage::timeLabel() const { return m_when->timeLabel(); }
TextButton *TransactionEditPage::dateButton() const { return m_when->dateButton(); }
TextButton *TransactionEditPage::timeButton() const { return m_when->timeButton(); }

// An invalid held value means that no date is set, and it becomes nullopt.
std::optional<QDateTime> TransactionEditPage::dateTime() const {
    const QDateTime held = m_when->dateTime();
    return held.isValid() ? std::optional<QDateTime>(held) : std::nullopt;
}

void TransactionEditPage::applyPickedDate(const QDate &date) { m_when->applyPickedDate(date); }
void TransactionEditPage::applyPickedTime(const QTime &time) { m_when->applyPickedTime(time); }

// The button and the spinner take turns in the same place, driven by the guard's busyChanged.
void TransactionEditPage::showBusy(bool busy) {
    m_save->setVisible(!busy);
    m_spinner->setVisible(busy);
}

void TransactionEditPage::save() {
    // Return in the amount field also leads here, so hiding the button is not enough to stop a
    // second save.
    if (!m_controller || m_guard.isBusy())
        return;
    // Nothing is sent for a transaction that is no longer in the current record.
    if (closeWhenGone())
        return;
    // For this page's book and party: the amount is read in that book's unit.
    LedgerRequest request =
        m_ledger ? m_ledger->request(m_partyId, m_bookId) : LedgerRequest::forBook(nullptr, m_book, m_partyId);
    // From here until onState() ends the guard with this same id, other calls to save() return
    // early.
    if (!m_guard.begin(request.id))
        return;
    const auto current = transaction();
    auto event = std::make_shared<TransactionEditEvent>();
    event->transactionId = m_transactionId;
    // The controller reads it (a refused amount is its answer, with its
    // message). An amount the user left as it opened goes back as stored,
    // in Rial: a Toman field cannot hold a Rial remainder.
    if (m_amount->text() == m_openingAmount) {
        // For example, 125 Rial opens as 12.5 in a Toman book. Left untouched, it goes back as 125
        // marked as Rial; without the changed currency it would be read as 125 Toman, ten times
        // too much.
        request.currency = BookCurrency::rial;
        event->amountText = QString::number(current->cost);
    } else {
        event->amountText = m_amount->text();
    }
    // Copied in after the branch above, because that may have changed the currency. The id is
    // still the one the guard began with.
    event->request = request;
    event->partyId = m_partyId;
    event->direction = current->ioType;
    event->bankId = m_bankId;
    event->description = m_description->text();
    event->date = dateTime();
    event->imageFile = m_imageFile;
    m_bankChoice->hide();
    m_controller->add(std::move(event));
}

void TransactionEditPage::onState(const TransactionController::StatePtr &state) {
    if (stateAs<TransactionBusyState>(state)) {
        m_bankChoice->hide();
        return;
    }
    // Only the answers to this page's own edit free it and act here: the
    // opener's other requests on the same controller never do.
    const auto *refused = stateAs<TransactionInvalidState>(state);
    const auto *answered = stateAs<TransactionEditedState>(state);
    // A bank list is neither of the two states, so it passes this test without touching the guard.
    // For the two answers, endFor() must accept the id before anything below runs.
    if ((refused || answered) && !m_guard.endFor(refused ? refused->request.id : answered->request.id))
        return;
    if (const auto *banks = stateAs<TransactionBanksLoadedState>(state)) {
        // A failed load and an empty list both leave the choice hidden, and m_bankId keeps the
        // stored bank.
        const bool show = banks->result.isSuccess() && !banks->result.value().empty();
        if (show) {
            // Cleared first, since a later bank list on the same controller would otherwise add
            // its names to the earlier ones.
            m_bankCombo->clear();
            for (const auto &bank : banks->result.value())
                if (bank)
                    m_bankCombo->addItem(bank->name, bank->id);
            // findData() gives -1 when the bank is not in the list, which shows no selection.
            // m_bankId is left as it was, so a save still sends the stored bank.
            m_bankCombo->setCurrentIndex(m_bankId ? m_bankCombo->findData(*m_bankId) : -1);
        }
        m_bankChoice->setVisible(show);
        return;
    }
    m_bankChoice->hide();
    // The guard has been freed by now, so a page that is not shown skips the messages but does not
    // stay busy.
    if (!isShown())
        return;
    if (const auto *invalid = stateAs<TransactionInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
    } else if (const auto *edited = stateAs<TransactionEditedState>(state)) {
        // After a failure the page stays open with what the user typed, and the freed guard allows
        // another try.
        if (edited->result.isFailure()) {
            const QString message = edited->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        // Fetched before finish() closes the page: the success message has to appear over the
        // window, as the page is leaving it.
        QWidget *window = this->window();
        if (Navigator *nav = navigator())
            nav->finish(this, edited->result.value());
        showMySnackbar({QStringLiteral("با موفقیت ویرایش شد"), window, MySnackbarType::success});
    }
}
