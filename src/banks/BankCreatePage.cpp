/*
 * Builds the form for a new account and carries one submission from the press to its outcome.
 * submit() takes a request from the controller, claims the guard with its id and sends the texts
 * as typed. The controller answers with a state that carries the same request, and onState() then
 * frees the guard and either shows an error or finishes the page with the created account. The
 * guard's busy signal alone swaps the button and the spinner.
 */
#include "banks/BankCreatePage.h"

#include "core/AppLog.h"
#include "core/CommonMessages.h"
#include "ui/AppBar.h"
#include "ui/CircularProgress.h"
#include "ui/ControllerBinding.h"
#include "ui/FormLabels.h"
#include "ui/MoneyField.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

BankCreatePage::BankCreatePage(QWidget *parent) : Page(parent), m_controller(makeController<BankController>()) {
    setObjectName(QStringLiteral("bankCreatePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(QStringLiteral("حساب جدید"), this);
    m_appBar->addBackButton();
    outer->addWidget(m_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);

    m_name = new OutlinedTextField(QStringLiteral("نام حساب"), QStringLiteral("مثلا: بانک ملت، دخل روزانه، تنخواه..."),
                                   body);
    m_name->setObjectName(QStringLiteral("bankName"));
    m_name->setMaxLength(33);
    layout->addWidget(m_name);

    // The amount is in rial, as the suffix label beside the field says and as
    // bankinput::readBalance() later reads the text.
    m_balance = new MoneyField(BookCurrency::rial, QStringLiteral("موجودی"), QStringLiteral("موجودی"), body);
    m_balance->setObjectName(QStringLiteral("bankBalance"));
    // This only suggests a keyboard to the input method and does not filter what is typed, so the
    // controller still has to check the text.
    m_balance->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *balanceRow = new QHBoxLayout;
    balanceRow->setSpacing(8);
    balanceRow->addWidget(m_balance, 1);
    auto *suffix = plainLabel(QStringLiteral("ریال"), body);
    balanceRow->addWidget(suffix, 0);
    layout->addLayout(balanceRow);

    m_description = new OutlinedTextField(QStringLiteral("توضیحات"), QStringLiteral("توضیحات(اختیاری)"), body);
    m_description->setObjectName(QStringLiteral("bankDescription"));
    m_description->setMaxLength(36);
    layout->addWidget(m_description);

    m_submit = new RaisedButton(QStringLiteral("ثبت"), body);
    m_submit->setObjectName(QStringLiteral("bankCreateSubmit"));
    m_submit->setMinimumHeight(48);
    layout->addWidget(m_submit);
    m_spinner = new CircularProgress(body, 28);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    m_guard.watch(m_submit);
    // Button and spinner trade places in one spot, so each path that begins or ends a submission
    // keeps them in step.
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_submit->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_submit, &QPushButton::clicked, this, &BankCreatePage::submit);
    // The cast gives the braced list one element type, without which the loop would not compile.
    // Enter can still come from a field while the button is hidden, which is why submit() itself
    // asks the guard.
    for (OutlinedTextField *field : {m_name, static_cast<OutlinedTextField *>(m_balance), m_description})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &BankCreatePage::submit);
    bindController(this, m_controller, [this](const BankController::StatePtr &state) { onState(state); });
    setFocusOnShow(m_name->lineEdit());
}

BankCreatePage::~BankCreatePage() = default;

void BankCreatePage::showEvent(QShowEvent *event) {
    Page::showEvent(event);
    qCInfo(appLog) << "bank create page shown";
}

void BankCreatePage::submit() {
    // Nothing more is sent (by a click or Enter) until the answer comes.
    const LedgerRequest request = m_controller->request();
    // The guard learns the id before the event goes out, so even an answer that needs no server
    // call, such as a refused balance, finds it waiting.
    if (!m_guard.begin(request.id))
        return;
    m_controller->add<BankCreateEvent>(m_name->text(), m_balance->text(), m_description->text(), request);
}

void BankCreatePage::onState(const BankController::StatePtr &state) {
    // Only the answer to its own request frees the guard. The controller
    // hands a created account to the ledger, also once the page closed.
    const auto *refused = stateAs<BankBalanceInvalidState>(state);
    const auto *created = stateAs<BankCreatedState>(state);
    // Both outcomes share a base that holds the request, so one check covers them. Any other
    // state, such as BankLoadingState, leaves this null and is ignored.
    const auto *answer = refused ? static_cast<const BankAnswerState *>(refused) : created;
    if (!answer || !m_guard.endFor(answer->request.id))
        return;
    // Checked after the guard is freed, so a page that is not shown is still released from busy
    // and only the messages and the closing are skipped.
    if (!isShown())
        return;

    if (refused) {
        showMySnackbar({refused->message, this, MySnackbarType::error});
        return;
    }
    if (created) {
        // On failure the page stays open with its fields untouched, so the user can press again.
        // An empty error text is replaced by the general message.
        if (created->result.isFailure()) {
            const QString message = created->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("حساب جدید با موفقیت ثبت شد"), this, MySnackbarType::success});
        navigator()->finish(this, created->result.value());
    }
}
