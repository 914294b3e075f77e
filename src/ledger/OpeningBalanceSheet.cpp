/*
 * Asks for the old balance with a new party and posts it as one transaction, or closes with
 * nothing posted when there is none. A direction button leads to post(), which makes the guard
 * busy under the request's id and sends the event; showBusy() then hides the buttons and bars
 * dismissal. onState() takes the answer with that id: a failure frees the form for another try, a
 * success closes the sheet. The party and the unit are looked up in the ledger, with fallbacks
 * when it has none.
 */
#include "ledger/OpeningBalanceSheet.h"

#include "home/data/LedgerLookup.h"
#include "ui/MoneyField.h"

#include "ledger/TransactionDetailRules.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QPushButton *colouredButton(const QString &text, const QColor &colour, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setMinimumHeight(44);
    button->setFont(appTheme().fontOf(15, 700));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; }")
                              .arg(styleSheetColor(colour)));
    return button;
}

}  // namespace

// m_partyId is taken from the party passed in, before that pointer is replaced below; the lookups
// go by this id.
OpeningBalanceSheet::OpeningBalanceSheet(QWidget *context, std::shared_ptr<AccountParty> party,
                                         std::shared_ptr<User> user, QString currencyWord,
                                         std::shared_ptr<TransactionController> controller,
                                         std::shared_ptr<LedgerController> ledger)
    : BottomSheet(context), m_partyId(party ? party->id : QString()), m_controller(std::move(controller)),
      m_ledger(std::move(ledger)) {
    Q_UNUSED(user);
    // The ledger's own record of the party wins over the one passed in, so a name changed
    // meanwhile shows as it is now.
    if (const auto current = ledgerlookup::party(m_ledger.get(), m_partyId))
        party = current;
    // With no record at all an empty one supplies the name; its id is not used, and post() still
    // looks for m_partyId.
    if (!party)
        party = std::make_shared<AccountParty>();
    const auto book = ledgerlookup::currentBook(m_ledger.get());
    // Without a current book the amount is taken in rial.
    const BookCurrency unit = book ? book->bookCurrency : BookCurrency::rial;
    setObjectName(QStringLiteral("openingBalanceSheet"));
    const AppTheme &theme = appTheme();
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto *icon = new QLabel(body);
    icon->setPixmap(materialPixmap(0xe86c, 64, theme.positive));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto *added = new QLabel(party->name + QStringLiteral(" با موفقیت اضافه شد"), body);
    added->setTextFormat(Qt::PlainText);
    added->setAlignment(Qt::AlignCenter);
    added->setWordWrap(true);
    layout->addWidget(added);
    // "مانده حساب " and then the party's name and a blank in bold. The name
    // is isolated and its piece reads right to left, so a Latin name keeps
    // its blank on the side of "از قبل:".
    auto *questionRow = new QHBoxLayout();
    questionRow->setSpacing(0);
    // U+200F comes first to set the piece's direction. U+2068 and U+2069 enclose the name, which
    // takes its direction from its own first strong letter without turning the text around it.
    const QString isolatedName = QChar(0x200F) + (QChar(0x2068) + party->name + QChar(0x2069)) + QLatin1Char(' ');
    const QStringList pieces = {QStringLiteral("مانده حساب "), isolatedName, QStringLiteral("از قبل:")};
    for (int i = 0; i < pieces.size(); ++i) {
        auto *piece = new QLabel(pieces[i], body);
        piece->setTextFormat(Qt::PlainText);
        if (i == 1) {
            piece->setObjectName(QStringLiteral("openingBalanceName"));
            piece->setFont(theme.fontOf(14, 700));
        }
        questionRow->addWidget(piece);
    }
    questionRow->addStretch(1);
    layout->addLayout(questionRow);

    auto *amountRow = new QHBoxLayout();
    m_amount = new MoneyField(unit, QStringLiteral("مبلغ"), QStringLiteral("مبلغ"), body);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    amountRow->addWidget(m_amount, 1);
    auto *suffix = new QLabel(currencyWord, body);
    suffix->setTextFormat(Qt::PlainText);
    suffix->setObjectName(QStringLiteral("currencyWord"));
    amountRow->addWidget(suffix);
    layout->addLayout(amountRow);

    m_buttons = new QWidget(body);
    auto *buttons = new QVBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *pair = new QHBoxLayout();
    m_creditor = colouredButton(QStringLiteral("طلبکارم"), theme.danger, m_buttons);
    m_debtor = colouredButton(QStringLiteral("بدهکارم"), theme.positive, m_buttons);
    pair->addWidget(m_creditor, 1);
    pair->addWidget(m_debtor, 1);
    buttons->addLayout(pair);
    m_settled = colouredButton(QStringLiteral("حسابم تسویه هست"), theme.raisedButtonBackground, m_buttons);
    buttons->addWidget(m_settled);
    layout->addWidget(m_buttons);
    m_spinner = new CircularProgress(body);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    setBody(body);

    m_guard.watch(m_creditor);
    m_guard.watch(m_debtor);
    m_guard.watch(m_settled);
    connect(&m_guard, &SubmitGuard::busyChanged, this, &OpeningBalanceSheet::showBusy);
    connect(m_creditor, &QPushButton::clicked, this, [this] { post(BookTransActionType::outcome); });
    connect(m_debtor, &QPushButton::clicked, this, [this] { post(BookTransActionType::income); });
    // A settled account has nothing to post, so this only closes the sheet.
    connect(m_settled, &QPushButton::clicked, this, [this] {
        if (!m_guard.isBusy())
            close();
    });
    if (m_controller)
        m_controller->listen(this, [this](const TransactionController::StatePtr &state) { onState(state); });
}

void OpeningBalanceSheet::post(BookTransActionType direction) {
    if (m_guard.isBusy() || !m_controller || isClosing())
        return;
    // A typed 0 means there was no balance and ends like the settled button, with no request. A
    // text that is not an amount passes this test and goes out as amountText, for the controller
    // to answer.
    const TypedMoney typed = m_amount->read(ZeroAmount::allowed);
    if (typed.isAmount() && typed.typed == 0) {
        close();
        return;
    }
    // No request for a party that is no longer in the current record.
    if (!ledgerlookup::party(m_ledger.get(), m_partyId))
        return;
    // One request id ties the steps together: the guard waits for it, the event carries it and
    // onState() compares it.
    const LedgerRequest request = m_ledger ? m_ledger->request(m_partyId) : LedgerRequest().renewed();
    // begin() comes before the event is sent, so an answer that arrives at once finds the guard
    // already waiting for its id.
    if (!m_guard.begin(request.id))
        return;
    auto event = std::make_shared<TransactionAddEvent>();
    event->request = request;
    event->amountText = m_amount->text();
    event->partyId = m_partyId;
    event->direction = direction;
    event->description = QStringLiteral("مانده از قبل");
    event->date = QDateTime::currentDateTime();
    m_controller->add(std::move(event));
}

void OpeningBalanceSheet::showBusy(bool busy) {
    // The request's answer must reach the ledger: no dismissal meanwhile.
    setDismissible(!busy);
    m_buttons->setVisible(!busy);
    m_spinner->setVisible(busy);
}

void OpeningBalanceSheet::onState(const TransactionController::StatePtr &state) {
    // Only the answers to this sheet's add free it: the page's other requests
    // on the same controller never do.
    if (!m_guard.isBusy())
        return;
    if (const auto *invalid = stateAs<TransactionInvalidState>(state)) {
        // An answer with another id belongs to a different request: endFor() returns false and the
        // sheet stays busy.
        if (!m_guard.endFor(invalid->request.id))
            return;
        showMySnackbar({invalid->message, this, MySnackbarType::error});
    } else if (const auto *added = stateAs<TransactionAddedState>(state)) {
        if (!m_guard.endFor(added->request.id))
            return;
        // An added state can still carry a failure. The guard is free by now, so the amount stays
        // in the field and the buttons take another press.
        if (added->result.isFailure()) {
            showMySnackbar({added->result.error(), this, MySnackbarType::error});
            return;
        }
        // Taken before the close, so that the success message hangs on the window and not on a
        // sheet that is going away.
        QWidget *window = this->window();
        // The controller handed the answer to the ledger.
        if (isOpen())
            close();
        showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), window, MySnackbarType::success});
    }
}

OpeningBalanceSheet *openOpeningBalanceSheet(QWidget *context, std::shared_ptr<AccountParty> party,
                                             std::shared_ptr<User> user, QString currencyWord,
                                             std::shared_ptr<TransactionController> controller,
                                             std::shared_ptr<LedgerController> ledger) {
    auto *sheet = new OpeningBalanceSheet(context, std::move(party), std::move(user), std::move(currencyWord),
                                          std::move(controller), std::move(ledger));
    // Focus moves to the amount only when the sheet did open; otherwise the caller gets null.
    if (!sheet->open())
        return nullptr;
    sheet->amountField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    return sheet;
}
