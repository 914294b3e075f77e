#include "ledger/TransactionEditPage.h"

#include "core/CommonMessages.h"
#include "core/format/DateFormat.h"
#include "core/format/JalaliDate.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "ledger/TransactionDetailRules.h"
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
#include "ui/PickerRow.h"
#include "ui/TextButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int descriptionLimit = 88;

QLabel *plainLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

AccountPartyStatus statusOf(qint64 signedBalance) {
    if (signedBalance > 0)
        return AccountPartyStatus::debtor;
    if (signedBalance < 0)
        return AccountPartyStatus::creditor;
    return AccountPartyStatus::clear;
}

}  // namespace

TransactionEditPage::TransactionEditPage(std::shared_ptr<BookTransaction> transaction, std::shared_ptr<Book> book,
                                         std::shared_ptr<AccountParty> party,
                                         std::shared_ptr<TransactionController> controller, QWidget *parent)
    : Page(parent), m_transaction(transaction ? std::move(transaction) : std::make_shared<BookTransaction>()),
      m_book(book ? std::move(book) : std::make_shared<Book>()),
      m_party(party ? std::move(party) : std::make_shared<AccountParty>()), m_controller(std::move(controller)),
      m_dateTime(m_transaction->date), m_bankId(m_transaction->bank) {
    setObjectName(QStringLiteral("transactionEditPage"));
    const AppTheme &theme = appTheme();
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
    m_amount = new OutlinedTextField(QStringLiteral("مبلغ"), QStringLiteral("مبلغ"), form);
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
    m_bankChoice->hide();
    layout->addWidget(m_bankChoice);

    layout->addWidget(plainLabel(QStringLiteral("شرح"), form));
    m_description = new QPlainTextEdit(form);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(QStringLiteral("شرح (اختیاری)"));
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 2 + 16);
    layout->addWidget(m_description);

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

    // Opening values: the amount in the book's currency, the description as
    // stored (a longer one than the typing limit stays whole).
    {
        const qint64 shown = m_book->bookCurrency == BookCurrency::toman ? m_transaction->costToman : m_transaction->cost;
        const QSignalBlocker blocker(m_amount);
        m_amount->setText(toPersianDigits(groupThousands(QString::number(shown))));
    }
    {
        const QSignalBlocker blocker(m_description);
        m_description->setPlainText(m_transaction->description.value_or(QString()));
    }
    m_lastDescription = m_description->toPlainText();
    showDateTime();

    connect(m_amount, &OutlinedTextField::textChanged, this, &TransactionEditPage::onAmountEdited);
    connect(m_amount->lineEdit(), &QLineEdit::returnPressed, this, &TransactionEditPage::save);
    connect(m_description, &QPlainTextEdit::textChanged, this, &TransactionEditPage::onDescriptionEdited);
    connect(m_bankCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_bankId = m_bankCombo->itemData(index).toString();
    });
    connect(m_dateButton, &QPushButton::clicked, this, [this] {
        const JalaliDate today = JalaliDate::today();
        showJalaliDatePickerSheet(this, today, today.year, [this](std::optional<JalaliDate> picked) {
            if (picked)
                applyPickedDate(picked->toDate());
        });
    });
    connect(m_timeButton, &QPushButton::clicked, this, [this] {
        const QTime shown = m_dateTime ? m_dateTime->time() : QTime(0, 0);
        showTimePickerSheet(this, QTime(shown.hour(), shown.minute()), [this](std::optional<QTime> picked) {
            if (picked)
                applyPickedTime(*picked);
        });
    });
    connect(m_image, &ImageAttachmentField::imagePicked, this, [this](const QString &file) { m_imageFile = file; });
    connect(m_image, &ImageAttachmentField::imageRemoved, this, [this] { m_imageFile.reset(); });
    m_guard.watch(m_save);
    connect(&m_guard, &SubmitGuard::busyChanged, this, &TransactionEditPage::showBusy);
    connect(m_save, &QPushButton::clicked, this, &TransactionEditPage::save);

    if (m_controller) {
        m_controller->listen(this, [this](const TransactionController::StatePtr &state) { onState(state); });
        m_controller->add<TransactionBanksLoadEvent>();
    }
}

TransactionEditPage::~TransactionEditPage() = default;

// A transaction without a date takes the picked day at 00:00, or today at
// the picked time.
void TransactionEditPage::applyPickedDate(const QDate &date) {
    if (!date.isValid())
        return;
    const QTime time = m_dateTime ? m_dateTime->time() : QTime(0, 0);
    m_dateTime = QDateTime(date, QTime(time.hour(), time.minute()));
    showDateTime();
}

void TransactionEditPage::applyPickedTime(const QTime &time) {
    if (!time.isValid())
        return;
    const QDate day = m_dateTime ? m_dateTime->date() : QDate::currentDate();
    m_dateTime = QDateTime(day, QTime(time.hour(), time.minute()));
    showDateTime();
}

void TransactionEditPage::showDateTime() {
    m_dateLabel->setText(QStringLiteral("تاریخ: ") + (m_dateTime ? formatJalaliDate(*m_dateTime) : QString()));
    m_timeLabel->setText(QStringLiteral("ساعت: ") + (m_dateTime ? formatTime(*m_dateTime) : QString()));
}

void TransactionEditPage::onAmountEdited(const QString &text) {
    QString formatted = amountFieldText(text);
    // At most 18 characters typed.
    if (formatted.size() > 18)
        formatted = amountFieldText(text.left(text.size() - 1));
    if (formatted == text)
        return;
    const QSignalBlocker blocker(m_amount);
    m_amount->setText(formatted);
    m_amount->lineEdit()->setCursorPosition(int(formatted.size()));
}

void TransactionEditPage::onDescriptionEdited() {
    const QString text = m_description->toPlainText();
    // The limit stops typing; a longer stored description stays whole.
    if (text.size() > descriptionLimit && text.size() > m_lastDescription.size()) {
        const QSignalBlocker blocker(m_description);
        m_description->setPlainText(m_lastDescription);
        m_description->moveCursor(QTextCursor::End);
        return;
    }
    m_lastDescription = text;
}

void TransactionEditPage::showBusy(bool busy) {
    m_save->setVisible(!busy);
    m_spinner->setVisible(busy);
}

void TransactionEditPage::save() {
    if (!m_controller || !m_guard.begin())
        return;
    auto event = std::make_shared<TransactionEditEvent>();
    event->transactionId = m_transaction->id;
    event->amountText = m_amount->text();
    event->partyId = m_party->id;
    event->direction = m_transaction->ioType;
    event->bankId = m_bankId;
    event->description = m_description->toPlainText();
    event->date = m_dateTime;
    event->imageFile = m_imageFile;
    m_bankChoice->hide();
    m_controller->add(std::move(event));
}

void TransactionEditPage::onState(const TransactionController::StatePtr &state) {
    if (stateAs<TransactionBusyState>(state)) {
        m_bankChoice->hide();
        return;
    }
    // Only the answers to this page's edit free it: the opener's other
    // requests on the same controller never do.
    if (stateAs<TransactionInvalidState>(state) || stateAs<TransactionEditedState>(state))
        m_guard.end();
    if (const auto *banks = stateAs<TransactionBanksLoadedState>(state)) {
        const bool show = banks->result.isSuccess() && !banks->result.value().empty();
        if (show) {
            m_bankCombo->clear();
            for (const auto &bank : banks->result.value())
                if (bank)
                    m_bankCombo->addItem(bank->name, bank->id);
            m_bankCombo->setCurrentIndex(m_bankId ? m_bankCombo->findData(*m_bankId) : -1);
        }
        m_bankChoice->setVisible(show);
        return;
    }
    m_bankChoice->hide();
    if (!isShown())
        return;
    if (const auto *invalid = stateAs<TransactionInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
    } else if (const auto *edited = stateAs<TransactionEditedState>(state)) {
        if (edited->result.isFailure()) {
            const QString message = edited->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        QWidget *window = this->window();
        if (Navigator *nav = navigator())
            nav->finish(this, edited->result.value());
        showMySnackbar({QStringLiteral("با موفقیت ویرایش شد"), window, MySnackbarType::success});
    }
}
