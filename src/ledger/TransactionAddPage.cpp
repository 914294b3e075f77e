#include "ledger/TransactionAddPage.h"

#include "core/CommonMessages.h"
#include "core/format/DateFormat.h"
#include "core/format/JalaliDate.h"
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
#include "ui/OutlinedTextField.h"
#include "ui/PartyStatusLook.h"
#include "ui/PickerSheets.h"
#include "ui/RaisedButton.h"
#include "ui/PickerRow.h"
#include "ui/TextButton.h"
#include "ui/ToggleSwitch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int descriptionLimit = 88;

QString bankRowLabel(BookTransActionType direction) {
    return bankDirectionWords(direction) + QStringLiteral(" حساب");
}

QLabel *plainLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

QString transactionBalanceText(const AccountParty &party, const Book &book) {
    const qint64 net = book.bookCurrency == BookCurrency::toman ? party.netAmountToman : party.netAmount;
    return QStringLiteral("مانده حساب تا این مبلغ : ") + toPersianDigits(groupThousands(QString::number(net))) +
           QLatin1Char(' ') + book.currency;
}

TransactionAddPage::TransactionAddPage(TransactionAddArgs args, std::shared_ptr<TransactionController> controller,
                                       QWidget *parent)
    : Page(parent), m_args(std::move(args)), m_controller(std::move(controller)),
      m_dateTime(QDateTime::currentDateTime()) {
    setObjectName(QStringLiteral("transactionAddPage"));
    if (!m_args.party)
        m_args.party = std::make_shared<AccountParty>();
    if (!m_args.book)
        m_args.book = std::make_shared<Book>();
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
    m_amount = new OutlinedTextField(QStringLiteral("مبلغ"), QString(), form);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setMaxLength(18);
    m_amount->lineEdit()->setAlignment(Qt::AlignCenter);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    amountRow->addWidget(m_amount, 1);
    auto *currency = plainLabel(m_args.book->currency, form);
    currency->setFont(theme.font(TextStyle::bodyLarge));
    amountRow->addWidget(currency, 0, Qt::AlignVCenter);
    layout->addLayout(amountRow);

    m_balance = plainLabel(transactionBalanceText(*m_args.party, *m_args.book), form);
    m_balance->setObjectName(QStringLiteral("balanceLine"));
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
    for (const auto &bank : m_args.banks)
        if (bank)
            m_bankCombo->addItem(bank->name, bank->id);
    m_bankCombo->setCurrentIndex(-1);
    choice->addWidget(plainLabel(QStringLiteral("حساب"), m_bankChoice));
    choice->addWidget(m_bankCombo);
    m_kindCombo = new QComboBox(m_bankChoice);
    m_kindCombo->setObjectName(QStringLiteral("paymentKindCombo"));
    m_kindCombo->addItems(bankPaymentTypes());
    m_kindCombo->setCurrentIndex(int(bankPaymentTypes().size()) - 1);
    choice->addWidget(plainLabel(QStringLiteral("نوع انتقال"), m_bankChoice));
    choice->addWidget(m_kindCombo);
    m_bankChoice->hide();
    layout->addWidget(m_bankChoice);

    // Description: three lines, at most 88 characters typed.
    layout->addWidget(plainLabel(QStringLiteral("شرح"), form));
    m_description = new QPlainTextEdit(form);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(QStringLiteral("شرح (اختیاری)"));
    m_description->setTabChangesFocus(true);
    const int lineHeight = m_description->fontMetrics().lineSpacing();
    m_description->setFixedHeight(lineHeight * 3 + 16);
    layout->addWidget(m_description);

    // The card with date, time, image and the notification switch.
    auto *cardBody = new QWidget(form);
    auto *card = new QVBoxLayout(cardBody);
    card->setContentsMargins(12, 8, 12, 12);
    card->setSpacing(8);
    const PickerRow dateRow =
        addPickerRow(card, cardBody, QStringLiteral("dateLabel"), QStringLiteral("تغییر تاریخ"));
    m_dateLabel = dateRow.label;
    m_dateButton = dateRow.button;
    const PickerRow timeRow =
        addPickerRow(card, cardBody, QStringLiteral("timeLabel"), QStringLiteral("تغییر ساعت"));
    m_timeLabel = timeRow.label;
    m_timeButton = timeRow.button;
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
        const qint64 shown = m_args.book->bookCurrency == BookCurrency::toman ? tomanFromRial(*m_args.prefilledAmount)
                                                                              : *m_args.prefilledAmount;
        const QSignalBlocker blocker(m_amount);
        m_amount->setText(toPersianDigits(groupThousands(QString::number(shown))));
    }
    if (m_args.prefilledDescription && !m_args.prefilledDescription->isEmpty()) {
        const QSignalBlocker blocker(m_description);
        m_description->setPlainText(*m_args.prefilledDescription);
    }
    m_lastDescription = m_description->toPlainText();
    showDateTime();
    // The amount takes the typing when the page opens, unless it came filled.
    if (!(m_args.prefilledAmount && *m_args.prefilledAmount > 0))
        setFocusProxy(m_amount);

    connect(m_amount, &OutlinedTextField::textChanged, this, &TransactionAddPage::onAmountEdited);
    connect(m_amount->lineEdit(), &QLineEdit::returnPressed, this, &TransactionAddPage::save);
    connect(m_description, &QPlainTextEdit::textChanged, this, &TransactionAddPage::onDescriptionEdited);
    connect(m_bankSwitch, &ToggleSwitch::toggleRequested, this, [this](bool on) {
        if (!m_guard.isBusy())
            m_controller->add<TransactionBankToggleEvent>(on, m_args.banks);
    });
    connect(m_bankCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_bankId = m_bankCombo->itemData(index).toString();
    });
    connect(m_kindCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_paymentKind = m_kindCombo->itemText(index);
    });
    connect(m_smsSwitch, &ToggleSwitch::toggleRequested, this, [this](bool) {
        if (!m_guard.isBusy())
            m_controller->add<TransactionSmsCheckEvent>(m_args.party->phoneNumber);
    });
    connect(m_dateButton, &QPushButton::clicked, this, [this] {
        const JalaliDate today = JalaliDate::today();
        showJalaliDatePickerSheet(this, today, today.year, [this](std::optional<JalaliDate> picked) {
            if (picked)
                applyPickedDate(picked->toDate());
        });
    });
    connect(m_timeButton, &QPushButton::clicked, this, [this] {
        showTimePickerSheet(this, QTime(m_dateTime.time().hour(), m_dateTime.time().minute()),
                            [this](std::optional<QTime> picked) {
                                if (picked)
                                    applyPickedTime(*picked);
                            });
    });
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

void TransactionAddPage::setDateTime(const QDateTime &dateTime) {
    m_dateTime = dateTime;
    showDateTime();
}

void TransactionAddPage::applyPickedDate(const QDate &date) {
    if (!date.isValid())
        return;
    setDateTime(QDateTime(date, QTime(m_dateTime.time().hour(), m_dateTime.time().minute())));
}

void TransactionAddPage::applyPickedTime(const QTime &time) {
    if (!time.isValid())
        return;
    setDateTime(QDateTime(m_dateTime.date(), QTime(time.hour(), time.minute())));
}

void TransactionAddPage::showDateTime() {
    m_dateLabel->setText(QStringLiteral("تاریخ: ") + formatJalaliDate(m_dateTime));
    m_timeLabel->setText(QStringLiteral("ساعت: ") + formatTime(m_dateTime));
}

void TransactionAddPage::onAmountEdited(const QString &text) {
    const QString formatted = amountFieldText(text);
    if (formatted == text)
        return;
    const QSignalBlocker blocker(m_amount);
    m_amount->setText(formatted);
    m_amount->lineEdit()->setCursorPosition(int(formatted.size()));
}

void TransactionAddPage::onDescriptionEdited() {
    const QString text = m_description->toPlainText();
    // The limit stops typing; a longer text given at opening stays whole.
    if (text.size() > descriptionLimit && text.size() > m_lastDescription.size()) {
        const QSignalBlocker blocker(m_description);
        m_description->setPlainText(m_lastDescription);
        m_description->moveCursor(QTextCursor::End);
        return;
    }
    m_lastDescription = text;
}

void TransactionAddPage::hideBankChoice() {
    m_bankChoice->hide();
    m_bankId.reset();
    m_paymentKind.reset();
    m_bankCombo->setCurrentIndex(-1);
    m_kindCombo->setCurrentIndex(int(bankPaymentTypes().size()) - 1);
}

void TransactionAddPage::showBusy(bool busy) {
    m_save->setVisible(!busy);
    m_spinner->setVisible(busy);
}

void TransactionAddPage::save() {
    if (!m_controller || !m_guard.begin())
        return;
    auto event = std::make_shared<TransactionAddEvent>();
    event->amountText = m_amount->text();
    event->partyId = m_args.party->id;
    event->paymentKind = m_paymentKind;
    event->direction = m_args.direction;
    event->bankId = m_bankId;
    event->description = m_description->toPlainText();
    event->date = m_dateTime;
    event->imageFile = m_imageFile;
    event->sendNotificationSms = m_notify;
    m_controller->add(std::move(event));
}

void TransactionAddPage::onState(const TransactionController::StatePtr &state) {
    // Only the answers to this page's add free it: the opener's other
    // requests on the same controller never do.
    if (stateAs<TransactionInvalidState>(state) || stateAs<TransactionAddedState>(state))
        m_guard.end();
    if (!isShown())
        return;
    if (const auto *invalid = stateAs<TransactionInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
    } else if (stateAs<TransactionSmsAvailableState>(state)) {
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
    } else if (const auto *added = stateAs<TransactionAddedState>(state)) {
        if (added->result.isFailure()) {
            const QString message = added->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        QWidget *window = this->window();
        if (Navigator *nav = navigator())
            nav->finish(this, added->result.value());
        showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), window, MySnackbarType::success});
    }
}
