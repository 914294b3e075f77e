/*
 * Builds the entry form for one deposit or withdrawal and sends it through the bank page's
 * controller. The constructor lays out and connects the fields; the payment kind and the picked
 * image are copied into members as they change, while amount, description and time are read from
 * their widgets at the press. submit() marks the guard busy with the id of a fresh request and
 * then adds the event. onState() hears the controller's states and reacts to the answer that
 * carries this id: a rejected or failed one leaves the form open with a message, a successful one
 * finishes the page with the new record.
 */
#include "banks/BankTransactionCreatePage.h"

#include "banks/BankTexts.h"
#include "core/AppLog.h"
#include "core/CommonMessages.h"
#include "core/records/BankPaymentTypes.h"
#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/DateTimeField.h"
#include "ui/FormLabels.h"
#include "ui/ImageAttachmentField.h"
#include "ui/MoneyField.h"
#include "ui/MySnackbar.h"
#include "ui/TextButton.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

// The payment kind starts as the first entry, the same one the box below shows at first, so
// submitting without touching the box sends what the user sees. front() needs the list of kinds
// not to be empty.
BankTransactionCreatePage::BankTransactionCreatePage(QString bankId, const QString &bankName,
                                                     BankTransactionType direction,
                                                     std::shared_ptr<BankController> controller, QWidget *parent)
    : Page(parent), m_bankId(std::move(bankId)), m_direction(direction), m_controller(std::move(controller)),
      m_paymentKind(bankPaymentTypes().front()) {
    setObjectName(QStringLiteral("bankTransactionCreatePage"));
    const AppTheme &theme = appTheme();
    const bool out = direction == BankTransactionType::outcome;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(banktexts::bankTransactionTitle(direction, bankName), this);
    m_appBar->addBackButton();
    outer->addWidget(m_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the body fills its background, so the page's own shows behind the
    // fields.
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    // The stretch gives the scroll area all spare height. The fields scroll inside it while the
    // submit button stays in place below.
    outer->addWidget(scroll, 1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);

    m_amount = new MoneyField(BookCurrency::rial, QStringLiteral("مبلغ"), QStringLiteral("مبلغ"), body);
    m_amount->setObjectName(QStringLiteral("bankAmount"));
    m_amount->lineEdit()->setAlignment(Qt::AlignCenter);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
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

    DateTimeFieldSetup when;
    when.dateLabelName = QStringLiteral("bankDate");
    when.timeLabelName = QStringLiteral("bankTime");
    when.dateCaption = QStringLiteral("تاریخ : ");
    when.timeCaption = QStringLiteral("ساعت : ");
    when.captionApart = true;
    when.paddedTime = false;
    m_when = new DateTimeField(QDateTime::currentDateTime(), body, when);
    layout->addWidget(m_when);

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
    // darker(120) divides the colour's brightness by 1.2, so a value of 240 becomes 200 while the
    // button is pressed.
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:pressed { background: %2; }")
                                .arg(styleSheetColor(colour), styleSheetColor(colour.darker(120))));
    bottomLayout->addWidget(m_submit);
    m_spinner = new CircularProgress(bottom, 28);
    m_spinner->hide();
    bottomLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    outer->addWidget(bottom);

    // Connected after the box was filled, so the first selection does not pass through here; the
    // initialiser list has already set it.
    connect(m_kind, &QComboBox::currentTextChanged, this, [this](const QString &kind) { m_paymentKind = kind; });
    connect(m_image, &ImageAttachmentField::imagePicked, this, [this](const QString &file) { m_imageFile = file; });
    // Reset rather than set to an empty name, so that submit() passes on no file at all.
    connect(m_image, &ImageAttachmentField::imageRemoved, this, [this] { m_imageFile.reset(); });
    m_guard.watch(m_submit);
    m_guard.watch(m_when);
    // Button and spinner take turns in the same place: one of them is hidden whenever the other is
    // visible.
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_submit->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_submit, &QPushButton::clicked, this, &BankTransactionCreatePage::submit);
    // Enter in the amount field does not go through the button, so hiding the button cannot stop a
    // second send. The guard check inside submit() does that for both ways.
    connect(m_amount->lineEdit(), &QLineEdit::returnPressed, this, &BankTransactionCreatePage::submit);
    // Without a controller the form can still be filled in, but it hears no states, and submit()
    // returns early.
    if (m_controller)
        m_controller->listen(this, [this](const BankController::StatePtr &state) { onState(state); });
}

BankTransactionCreatePage::~BankTransactionCreatePage() = default;

void BankTransactionCreatePage::showEvent(QShowEvent *event) {
    Page::showEvent(event);
    qCInfo(appLog) << "bank transaction form shown";
}

QLabel *BankTransactionCreatePage::dateLabel() const {
    return m_when->dateLabel();
}

QLabel *BankTransactionCreatePage::timeLabel() const {
    return m_when->timeLabel();
}

QPushButton *BankTransactionCreatePage::dateButton() const {
    return m_when->dateButton();
}

QPushButton *BankTransactionCreatePage::timeButton() const {
    return m_when->timeButton();
}

QDateTime BankTransactionCreatePage::chosenDateTime() const {
    return m_when->dateTime();
}

// The pickers stay closed while an answer is awaited, so the moment on the form keeps matching the
// one that was sent.
void BankTransactionCreatePage::changeDate() {
    if (!m_guard.isBusy())
        m_when->pickDate();
}

void BankTransactionCreatePage::changeTime() {
    if (!m_guard.isBusy())
        m_when->pickTime();
}

void BankTransactionCreatePage::submit() {
    // Nothing more is sent (by a click or Enter) until its answer comes.
    if (!m_controller)
        return;
    const LedgerRequest request = m_controller->request();
    // The guard learns the id before the event is added. An answer arriving while add() is still
    // running would then already be recognised; in the opposite order it would be passed over and
    // the form would stay busy.
    if (!m_guard.begin(request.id))
        return;
    // The amount goes out as text and is not checked here. An entry that is turned down comes back
    // as BankTransactionInvalidState.
    m_controller->add<BankTransactionAddEvent>(m_bankId, m_amount->text(), m_direction, m_paymentKind,
                                               m_description->text(), m_when->dateTime(), m_imageFile, request);
}

void BankTransactionCreatePage::onState(const BankController::StatePtr &state) {
    // Only the answers to its own add free the guard: the page's record
    // reads and deletions answering on the same controller do not. The
    // controller hands the answer to the ledger, also once the form closed.
    const auto *invalid = stateAs<BankTransactionInvalidState>(state);
    const auto *added = stateAs<BankTransactionAddedState>(state);
    // Both kinds of answer share the base that holds the request, so the id can be compared before
    // asking which kind came. For a state of neither kind this is null.
    const auto *answer = invalid ? static_cast<const BankAnswerState *>(invalid) : added;
    if (!answer || !m_guard.endFor(answer->request.id))
        return;
    // Checked only after the guard was freed, so a form that is not shown also stops being busy,
    // but it shows no message and does not touch the navigator.
    if (!isShown())
        return;

    if (invalid) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
        return;
    }
    if (added) {
        if (added->result.isFailure()) {
            // A failure may come without a text; the general message then stands in, so the
            // snackbar is not blank.
            const QString message = added->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), this, MySnackbarType::success});
        // Finishing comes last, because it closes the form with the record as its result and the
        // snackbar above still needs the page.
        navigator()->finish(this, added->result.value());
    }
}
