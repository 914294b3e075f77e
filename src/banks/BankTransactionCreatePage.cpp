#include "banks/BankTransactionCreatePage.h"

#include "banks/BankInput.h"
#include "banks/BankTexts.h"
#include "banks/MoneyFieldFormat.h"
#include "core/AppLog.h"
#include "core/CommonMessages.h"
#include "core/format/DateFormat.h"
#include "core/format/JalaliDate.h"
#include "core/records/Bank.h"
#include "core/records/BankPaymentTypes.h"
#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/ImageAttachmentField.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/PickerSheets.h"
#include "ui/RaisedButton.h"
#include "ui/TextButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

}  // namespace

BankTransactionCreatePage::BankTransactionCreatePage(std::shared_ptr<Bank> bank, BankTransactionType direction,
                                                     std::shared_ptr<BankController> controller, QWidget *parent)
    : Page(parent), m_bank(bank ? std::move(bank) : std::make_shared<Bank>()), m_direction(direction),
      m_controller(std::move(controller)), m_dateTime(QDateTime::currentDateTime()),
      m_paymentKind(bankPaymentTypes().front()) {
    setObjectName(QStringLiteral("bankTransactionCreatePage"));
    const AppTheme &theme = appTheme();
    const bool out = direction == BankTransactionType::outcome;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(banktexts::bankTransactionTitle(direction, m_bank->name), this);
    m_appBar->addBackButton();
    outer->addWidget(m_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);

    m_amount = new OutlinedTextField(QStringLiteral("مبلغ"), QStringLiteral("مبلغ"), body);
    m_amount->setObjectName(QStringLiteral("bankAmount"));
    m_amount->setMaxLength(16);
    m_amount->lineEdit()->setAlignment(Qt::AlignCenter);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    keepMoneyFieldGrouped(m_amount, false);
    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(8);
    amountRow->addWidget(m_amount, 1);
    amountRow->addWidget(plainLabel(QStringLiteral("ریال"), theme.fontOf(15, 500), body));
    layout->addLayout(amountRow);

    m_description = new OutlinedTextField(QStringLiteral("شرح"), QStringLiteral("شرح (اختیاری)"), body);
    m_description->setObjectName(QStringLiteral("bankDescription"));
    m_description->setMaxLength(88);
    layout->addWidget(m_description);

    auto *kindRow = new QHBoxLayout;
    kindRow->setSpacing(8);
    m_kindLabel = plainLabel(out ? QStringLiteral("نوع برداشت : ") : QStringLiteral("نوع واریز : "),
                             theme.fontOf(15, 500), body);
    kindRow->addWidget(m_kindLabel);
    m_kind = new QComboBox(body);
    m_kind->setObjectName(QStringLiteral("bankPaymentKind"));
    m_kind->addItems(bankPaymentTypes());
    m_kind->setCurrentIndex(0);
    kindRow->addWidget(m_kind, 1);
    layout->addLayout(kindRow);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(8);
    dateRow->addWidget(plainLabel(QStringLiteral("تاریخ : "), theme.fontOf(15, 500), body));
    m_dateLabel = plainLabel(QString(), theme.fontOf(15), body);
    m_dateLabel->setObjectName(QStringLiteral("bankDate"));
    dateRow->addWidget(m_dateLabel, 1);
    m_dateButton = new TextButton(QStringLiteral("تغییر تاریخ"), body);
    dateRow->addWidget(m_dateButton);
    layout->addLayout(dateRow);

    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(8);
    timeRow->addWidget(plainLabel(QStringLiteral("ساعت : "), theme.fontOf(15, 500), body));
    m_timeLabel = plainLabel(QString(), theme.fontOf(15), body);
    m_timeLabel->setObjectName(QStringLiteral("bankTime"));
    timeRow->addWidget(m_timeLabel, 1);
    m_timeButton = new TextButton(QStringLiteral("تغییر ساعت"), body);
    timeRow->addWidget(m_timeButton);
    layout->addLayout(timeRow);

    m_image = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, body);
    m_image->setObjectName(QStringLiteral("bankImage"));
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // The bottom: the submit button in the direction's colour, or a spinner.
    auto *bottom = new QWidget(this);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(16, 8, 16, 16);
    m_submit = new RaisedButton(QStringLiteral("ثبت"), bottom);
    m_submit->setObjectName(QStringLiteral("bankTransactionSubmit"));
    const QColor colour = out ? theme.danger : theme.positive;
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:pressed { background: %2; }")
                                .arg(styleSheetColor(colour), styleSheetColor(colour.darker(120))));
    bottomLayout->addWidget(m_submit);
    m_spinner = new CircularProgress(bottom, 28);
    m_spinner->hide();
    bottomLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    outer->addWidget(bottom);

    connect(m_kind, &QComboBox::currentTextChanged, this, [this](const QString &kind) { m_paymentKind = kind; });
    connect(m_dateButton, &QPushButton::clicked, this, &BankTransactionCreatePage::changeDate);
    connect(m_timeButton, &QPushButton::clicked, this, &BankTransactionCreatePage::changeTime);
    connect(m_image, &ImageAttachmentField::imagePicked, this, [this](const QString &file) { m_imageFile = file; });
    connect(m_image, &ImageAttachmentField::imageRemoved, this, [this] { m_imageFile.reset(); });
    connect(m_submit, &QPushButton::clicked, this, &BankTransactionCreatePage::submit);
    connect(m_amount->lineEdit(), &QLineEdit::returnPressed, this, &BankTransactionCreatePage::submit);
    if (m_controller)
        m_controller->listen(this, [this](const BankController::StatePtr &state) { onState(state); });
    showDateTime();
}

BankTransactionCreatePage::~BankTransactionCreatePage() = default;

void BankTransactionCreatePage::showEvent(QShowEvent *event) {
    Page::showEvent(event);
    qCInfo(appLog) << "bank transaction form shown";
}

void BankTransactionCreatePage::showDateTime() {
    m_dateLabel->setText(formatJalaliDate(m_dateTime));
    m_timeLabel->setText(banktexts::formTimeText(m_dateTime.time()));
}

void BankTransactionCreatePage::changeDate() {
    if (m_busy)
        return;
    const JalaliDate today = JalaliDate::today();
    QPointer<BankTransactionCreatePage> self(this);
    showJalaliDatePickerSheet(this, today, today.year, [self](std::optional<JalaliDate> picked) {
        if (!self || !picked)
            return;
        self->m_dateTime = bankinput::withPickedDay(self->m_dateTime, *picked);
        self->showDateTime();
    });
}

void BankTransactionCreatePage::changeTime() {
    if (m_busy)
        return;
    QPointer<BankTransactionCreatePage> self(this);
    showTimePickerSheet(this, QTime(m_dateTime.time().hour(), m_dateTime.time().minute()),
                        [self](std::optional<QTime> picked) {
                            if (!self)
                                return;
                            self->m_dateTime = bankinput::withPickedTime(self->m_dateTime, picked);
                            self->showDateTime();
                        });
}

void BankTransactionCreatePage::submit() {
    if (m_busy || !m_controller)
        return;
    // Nothing more is sent until the controller answers.
    m_busy = true;
    m_controller->add<BankTransactionAddEvent>(m_bank->id, m_amount->text(), m_direction, m_paymentKind,
                                               m_description->text(), m_dateTime, m_imageFile);
}

void BankTransactionCreatePage::onState(const BankController::StatePtr &state) {
    m_busy = stateAs<BankLoadingState>(state) != nullptr;
    m_submit->setVisible(!m_busy);
    m_spinner->setVisible(m_busy);
    if (!isShown())
        return;

    if (const auto *invalid = stateAs<BankTransactionInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
        return;
    }
    if (const auto *added = stateAs<BankTransactionAddedState>(state)) {
        if (added->result.isFailure()) {
            const QString message = added->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), this, MySnackbarType::success});
        navigator()->finish(this, added->result.value());
    }
}
