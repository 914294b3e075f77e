/*
 * Lays out the payment or receipt form and carries one save from press to answer. The constructor
 * fills gaps in the arguments, builds the widgets, puts in the opening values and only then
 * connects signals and listens to the shared controller. save() takes a fresh request id, marks
 * the guard busy and sends the form as an event; the answer comes back through onState(), which
 * frees the guard by that id and then shows an error or closes the page. The bank and SMS switches
 * take the same round trip: a tap only asks, and the controller's state sets the switch.
 */
#include "ledger/TransactionAddPage.h"

#include "core/CommonMessages.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/records/BankPaymentTypes.h"
#include "core/records/MoneyUnits.h"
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
#include "ui/RaisedButton.h"
#include "ui/TextButton.h"
#include "ui/ToggleSwitch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int descriptionLimit = 88;

QString bankRowLabel(BookTransActionType direction) {
    return bankDirectionWords(direction) + QStringLiteral(" حساب");
}

}  // namespace

// Picks the party's stored Toman figure for a Toman book and the other net amount for any other
// book, so nothing is converted here. The sign is not removed, unlike balanceBeforeText() on the
// edit side, and the unit is the book's own currency text rather than one derived from the enum.
QString transactionBalanceText(const AccountParty &party, const Book &book) {
    const qint64 net = book.bookCurrency == BookCurrency::toman ? party.netAmountToman : party.netAmount;
    return QStringLiteral("مانده حساب تا این مبلغ : ") + toPersianDigits(groupThousands(QString::number(net))) +
           QLatin1Char(' ') + book.currency;
}

TransactionAddPage::TransactionAddPage(TransactionAddArgs args, std::shared_ptr<TransactionController> controller,
                                       QWidget *parent)
    : Page(parent), m_args(std::move(args)), m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("transactionAddPage"));
    // A null party or book becomes an empty record here, because the rest of the page dereferences
    // both without checking. It has to come before the request is built, which already reads the
    // party's id.
    if (!m_args.party)
        m_args.party = std::make_shared<AccountParty>();
    if (!m_args.book)
        m_args.book = std::make_shared<Book>();
    // An opener without a ledger: the page's own book.
    if (m_args.request.bookId.isEmpty())
        m_args.request = LedgerRequest::forBook(m_args.request.user, m_args.book, m_args.party->id);
    const AppTheme &theme = appTheme();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *appBar = new AppBar(transactionTitle(m_args.direction, m_args.party->name), this);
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

    // Amount, with the book's currency word after the number.
    auto *amountRow = new QHBoxLayout();
    amountRow->setSpacing(8);
    // Built for the book's currency, so the text that save() later sends is in the book's unit and
    // not necessarily in Rial.
    m_amount = new MoneyField(m_args.book->bookCurrency, QStringLiteral("مبلغ"), QString(), form);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->lineEdit()->setAlignment(Qt::AlignCenter);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    amountRow->addWidget(m_amount, 1);
    auto *currency = plainLabel(m_args.book->currency, form);
    currency->setFont(theme.font(TextStyle::bodyLarge));
    amountRow->addWidget(currency, 0, Qt::AlignVCenter);
    layout->addLayout(amountRow);

    m_balance = plainLabel(transactionBalanceText(*m_args.party, *m_args.book), form);
    m_balance->setObjectName(QStringLiteral("balanceLine"));
    // The colour follows the party's status, not the sign of the number shown.
    m_balance->setStyleSheet(QStringLiteral("color: %1;").arg(styleSheetColor(partyStatusLook(m_args.party->status).colour)));
    layout->addWidget(m_balance);

    // Bank switch and, while it is on, the account and the payment kind.
    auto *bankRow = new QHBoxLayout();
    m_bankSwitch = new ToggleSwitch(form);
    m_bankSwitch->setObjectName(QStringLiteral("bankSwitch"));
    bankRow->addWidget(plainLabel(bankRowLabel(m_args.direction), form), 1);
    bankRow->addWidget(m_bankSwitch, 0);
    layout->addLayout(bankRow);

    m_bankChoice = new QWidget(form);
    auto *choice = new QVBoxLayout(m_bankChoice);
    choice->setContentsMargins(0, 0, 0, 0);
    choice->setSpacing(8);
    m_bankCombo = new QComboBox(m_bankChoice);
    m_bankCombo->setObjectName(QStringLiteral("bankCombo"));
    m_bankCombo->setPlaceholderText(QStringLiteral("حساب"));
    // Null entries are skipped, so a row number in the combo can differ from the index in `banks`.
    // The account's id therefore travels as item data, and the handler below reads it from there.
    for (const auto &bank : m_args.banks)
        if (bank)
            m_bankCombo->addItem(bank->name, bank->id);
    // QComboBox selects the first item added to an empty box. Clearing that shows the placeholder
    // and keeps the box in step with m_bankId, which is still unset; otherwise an account would
    // look chosen but not be sent.
    m_bankCombo->setCurrentIndex(-1);
    choice->addWidget(plainLabel(QStringLiteral("حساب"), m_bankChoice));
    choice->addWidget(m_bankCombo);
    m_kindCombo = new QComboBox(m_bankChoice);
    m_kindCombo->setObjectName(QStringLiteral("paymentKindCombo"));
    m_kindCombo->addItems(bankPaymentTypes());
    // Shows the last payment kind at first. Setting an index from code does not emit activated, so
    // m_paymentKind stays unset, and save() sends no kind until the user picks one.
    m_kindCombo->setCurrentIndex(int(bankPaymentTypes().size()) - 1);
    choice->addWidget(plainLabel(QStringLiteral("نوع انتقال"), m_bankChoice));
    choice->addWidget(m_kindCombo);
    // Stays hidden until the controller answers a bank toggle with `on` true.
    m_bankChoice->hide();
    layout->addWidget(m_bankChoice);

    // Description: three lines, at most 88 characters typed.
    layout->addWidget(plainLabel(QStringLiteral("شرح"), form));
    m_description = new LimitedTextEdit(3, descriptionLimit, form);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(QStringLiteral("شرح (اختیاری)"));
    layout->addWidget(m_description);

    // The card with date, time, image and the notification switch.
    auto *cardBody = new QWidget(form);
    auto *card = new QVBoxLayout(cardBody);
    card->setContentsMargins(12, 8, 12, 12);
    card->setSpacing(8);
    // Starts at the moment the page is built. If the user leaves it alone, that opening time is
    // what gets saved, not the time of the press.
    m_when = new DateTimeField(QDateTime::currentDateTime(), cardBody);
    card->addWidget(m_when);
    m_image = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, cardBody);
    card->addWidget(m_image, 0, Qt::AlignHCenter);
    auto *smsRow = new QHBoxLayout();
    m_smsSwitch = new ToggleSwitch(cardBody);
    m_smsSwitch->setObjectName(QStringLiteral("smsSwitch"));
    smsRow->addWidget(plainLabel(QStringLiteral("ارسال پیامک اطلاع رسانی"), cardBody), 1);
    smsRow->addWidget(m_smsSwitch, 0);
    card->addLayout(smsRow);
    layout->addWidget(new BorderedCard(cardBody, QMargins(0, 0, 0, 0), form));
    layout->addStretch(1);

    // The save button, kept under the scrolling form.
    auto *bottom = new QWidget(this);
    auto *bottomRow = new QVBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 8, 16, 12);
    m_save = new RaisedButton(QStringLiteral("ثبت مبلغ"), bottom);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(48);
    m_spinner = new CircularProgress(bottom);
    m_spinner->hide();
    bottomRow->addWidget(m_save);
    bottomRow->addWidget(m_spinner, 0, Qt::AlignHCenter);
    outer->addWidget(bottom);

    // Opening values.
    if (m_args.prefilledAmount && *m_args.prefilledAmount > 0) {
        // The prefilled amount is in Rial while the field takes the book's unit: 50,000 Rial is
        // put in as 5,000 for a Toman book and unchanged otherwise. A zero or negative prefill is
        // ignored and leaves the field empty.
        const qint64 shown = m_args.book->bookCurrency == BookCurrency::toman ? tomanFromRial(*m_args.prefilledAmount)
                                                                              : *m_args.prefilledAmount;
        m_amount->setAmount(shown);
    }
    if (m_args.prefilledDescription && !m_args.prefilledDescription->isEmpty())
        m_description->setText(*m_args.prefilledDescription);
    // The amount takes the typing when the page opens, unless it came filled.
    if (!(m_args.prefilledAmount && *m_args.prefilledAmount > 0))
        setFocusProxy(m_amount);

    // Return in the amount field takes the same path as the button; save() itself turns away a
    // second press while busy.
    connect(m_amount->lineEdit(), &QLineEdit::returnPressed, this, &TransactionAddPage::save);
    // The handler does not set the switch. onState() does, from the answer, so with no account
    // registered the switch is not turned on and a message appears instead.
    connect(m_bankSwitch, &ToggleSwitch::toggleRequested, this, [this](bool on) {
        if (!m_guard.isBusy())
            m_controller->add<TransactionBankToggleEvent>(on, m_args.banks);
    });
    // activated comes only from a choice by the user, so the index resets in hideBankChoice() do
    // not run this handler and cannot write a value back into m_bankId.
    connect(m_bankCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_bankId = m_bankCombo->itemData(index).toString();
    });
    connect(m_kindCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_paymentKind = m_kindCombo->itemText(index);
    });
    // The requested value is ignored. Each "available" answer flips m_notify, so switching the SMS
    // off goes through the same phone number check as switching it on.
    connect(m_smsSwitch, &ToggleSwitch::toggleRequested, this, [this](bool) {
        if (!m_guard.isBusy())
            m_controller->add<TransactionSmsCheckEvent>(m_args.party->phoneNumber);
    });
    // An unset m_imageFile means no picture; removing the image returns to that state rather than
    // to an empty path.
    connect(m_image, &ImageAttachmentField::imagePicked, this, [this](const QString &file) { m_imageFile = file; });
    connect(m_image, &ImageAttachmentField::imageRemoved, this, [this] { m_imageFile.reset(); });
    m_guard.watch(m_save);
    connect(&m_guard, &SubmitGuard::busyChanged, this, &TransactionAddPage::showBusy);
    connect(m_save, &QPushButton::clicked, this, &TransactionAddPage::save);

    // The opener owns the controller: this page only listens while it lives.
    if (m_controller)
        m_controller->listen(this, [this](const TransactionController::StatePtr &state) { onState(state); });
}

TransactionAddPage::~TransactionAddPage() = default;

// The date and time live only in m_when. These members forward to it and the page keeps no copy,
// so save() sends exactly what the field holds.
QLabel *TransactionAddPage::dateLabel() const { return m_when->dateLabel(); }
QLabel *TransactionAddPage::timeLabel() const { return m_when->timeLabel(); }
TextButton *TransactionAddPage::dateButton() const { return m_when->dateButton(); }
TextButton *TransactionAddPage::timeButton() const { return m_when->timeButton(); }
QDateTime TransactionAddPage::dateTime() const { return m_when->dateTime(); }
void TransactionAddPage::setDateTime(const QDateTime &dateTime) { m_when->setDateTime(dateTime); }
void TransactionAddPage::applyPickedDate(const QDate &date) { m_when->applyPickedDate(date); }
void TransactionAddPage::applyPickedTime(const QTime &time) { m_when->applyPickedTime(time); }

// Clears the stored choices as well as the view, so that a save after the bank is switched off
// carries neither account nor kind. The combos go back to their opening rows to match the cleared
// values.
void TransactionAddPage::hideBankChoice() {
    m_bankChoice->hide();
    m_bankId.reset();
    m_paymentKind.reset();
    m_bankCombo->setCurrentIndex(-1);
    m_kindCombo->setCurrentIndex(int(bankPaymentTypes().size()) - 1);
}

// The button and the spinner swap places, so one of the two is visible at any time after the first
// change.
void TransactionAddPage::showBusy(bool busy) {
    m_save->setVisible(!busy);
    m_spinner->setVisible(busy);
}

void TransactionAddPage::save() {
    if (!m_controller || m_guard.isBusy())
        return;
    // The renewed copy is local and m_args.request stays as the template. The guard and the event
    // must carry the same id, since onState() recognises the answer by it.
    const LedgerRequest request = m_args.request.renewed();
    // Nothing is sent when the guard refuses to begin, so an event never leaves without the guard
    // waiting for its answer.
    if (!m_guard.begin(request.id))
        return;
    auto event = std::make_shared<TransactionAddEvent>();
    event->request = request;
    // The controller reads it (a refused amount is its answer, with its message).
    event->amountText = m_amount->text();
    event->partyId = m_args.party->id;
    event->paymentKind = m_paymentKind;
    event->direction = m_args.direction;
    event->bankId = m_bankId;
    event->description = m_description->text();
    event->date = m_when->dateTime();
    event->imageFile = m_imageFile;
    event->sendNotificationSms = m_notify;
    m_controller->add(std::move(event));
}

void TransactionAddPage::onState(const TransactionController::StatePtr &state) {
    // Only the answers to this page's own add free it and act here: the
    // opener's other requests on the same controller never do.
    const auto *invalid = stateAs<TransactionInvalidState>(state);
    const auto *added = stateAs<TransactionAddedState>(state);
    if (invalid || added) {
        if (!m_guard.endFor(invalid ? invalid->request.id : added->request.id))
            return;
    }
    // Checked after the guard is freed, not before: a page that is not on show at that moment
    // would otherwise stay busy and refuse every later save.
    if (!isShown())
        return;
    if (invalid) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
    } else if (stateAs<TransactionSmsAvailableState>(state)) {
        // The state carries no wanted value, so the flag is flipped and the switch is then set
        // from it; save() reads the same flag.
        m_notify = !m_notify;
        m_smsSwitch->setChecked(m_notify);
    } else if (const auto *unavailable = stateAs<TransactionSmsUnavailableState>(state)) {
        showMySnackbar({unavailable->message, this, MySnackbarType::info});
    } else if (stateAs<TransactionNoBankState>(state)) {
        showMySnackbar({QStringLiteral("حسابی ثبت نشده، ابتدا حساب خود را از منو برنامه در قسمت بانک وارد کنید"), this,
                        MySnackbarType::info});
    } else if (const auto *toggled = stateAs<TransactionBankToggledState>(state)) {
        m_bankSwitch->setChecked(toggled->on);
        if (toggled->on)
            m_bankChoice->show();
        else
            hideBankChoice();
    } else if (added) {
        // A failure leaves the page open with all its entries. The guard is already free, so the
        // user can press again, and that attempt gets a new id.
        if (added->result.isFailure()) {
            const QString message = added->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        // The window is read before finish() takes this page away, and the success message hangs
        // on the window so that it can outlast the page.
        QWidget *window = this->window();
        if (Navigator *nav = navigator())
            nav->finish(this, added->result.value());
        showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), window, MySnackbarType::success});
    }
}
