/*
 * Shows one account as a view of the ledger: redraw() looks the account up by id each time and
 * fills the title, balance and list from it, or empties the list and tries to close the page when
 * the lookup fails. Changes go the other way, as events added to the controller or through the
 * sheets and form that share it. Controller states come back to onState(), which handles the
 * loading overlay, the deletion guards and the messages, but leaves the records to redraw(). A
 * guard begun with a request id is ended by the answer carrying that id.
 */
#include "banks/BankPage.h"

#include "banks/BankEditSheet.h"
#include "banks/BankTransactionCreatePage.h"
#include "banks/BankTransactionDelegate.h"
#include "banks/BankTransactionDetailSheet.h"
#include "banks/BankTransactionModel.h"
#include "banks/LiquidityCard.h"
#include "banks/TapListView.h"
#include "core/AppLog.h"
#include "core/CommonMessages.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/ControllerBinding.h"
#include "ui/FormLabels.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/QuestionDialogs.h"
#include "ui/RaisedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t editGlyph = 0xe3c9;
constexpr int deleteSign = 62660;

QPushButton *colouredButton(const QString &text, const QColor &colour, QWidget *parent) {
    auto *button = new RaisedButton(text, parent);
    // The pressed colour is derived from the given one: darker(120) divides its brightness by 1.2.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:pressed { background: %2; }")
                              .arg(styleSheetColor(colour), styleSheetColor(colour.darker(120))));
    return button;
}

}  // namespace

BankPage::BankPage(QString bankId, std::shared_ptr<LedgerController> ledger, QWidget *parent)
    : Page(parent), m_bankId(std::move(bankId)), m_ledger(std::move(ledger)),
      m_controller(makeController<BankController>()) {
    setObjectName(QStringLiteral("bankPage"));
    const AppTheme &theme = appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Null when the account is already gone; the page is still built in full, with an empty title.
    const std::shared_ptr<Bank> opened = bank();
    m_appBar = new AppBar(opened ? opened->name : QString(), this);
    m_appBar->addBackButton();
    m_editButton = m_appBar->addActionButton(materialIcon(editGlyph, theme.appBarForeground), QStringLiteral("ویرایش"));
    m_editButton->setObjectName(QStringLiteral("bankEdit"));
    m_deleteButton =
        m_appBar->addActionButton(icon(IconFont::platform, deleteSign, theme.appBarForeground), QStringLiteral("حذف"));
    m_deleteButton->setObjectName(QStringLiteral("bankDelete"));
    outer->addWidget(m_appBar);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(0);
    m_balance = new LiquidityCard(QStringLiteral("نقدینگی حساب: "), body);
    m_balance->setObjectName(QStringLiteral("bankBalance"));
    layout->addWidget(m_balance);
    layout->addSpacing(12);

    m_model = new BankTransactionModel(this);
    m_list = new TapListView(body);
    m_list->setObjectName(QStringLiteral("bankTransactions"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new BankTransactionDelegate(m_list));
    m_list->setMouseTracking(true);
    layout->addWidget(m_list, 1);

    m_empty = plainLabel(QStringLiteral("هنوز تراکنشی ثبت نشده است"), theme.fontOf(15, 500), body);
    m_empty->setObjectName(QStringLiteral("bankTransactionsEmpty"));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 24, 0, 0);
    layout->addWidget(m_empty, 1);
    outer->addWidget(body, 1);

    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(12, 8, 12, 12);
    row->setSpacing(12);
    m_deposit = colouredButton(QStringLiteral("واریز"), theme.positive, buttons);
    m_deposit->setObjectName(QStringLiteral("bankDeposit"));
    m_withdraw = colouredButton(QStringLiteral("برداشت"), theme.danger, buttons);
    m_withdraw->setObjectName(QStringLiteral("bankWithdraw"));
    row->addWidget(m_deposit, 1);
    row->addWidget(m_withdraw, 1);
    outer->addWidget(buttons);

    connect(m_editButton, &QToolButton::clicked, this, &BankPage::openEditSheet);
    connect(m_deleteButton, &QToolButton::clicked, this, &BankPage::askToDeleteAccount);
    connect(m_deposit, &QPushButton::clicked, this, [this] { openForm(BankTransactionType::income); });
    connect(m_withdraw, &QPushButton::clicked, this, [this] { openForm(BankTransactionType::outcome); });
    connect(m_list, &TapListView::rowTapped, this,
            [this](const QModelIndex &index) { openDetails(m_model->recordAt(index.row())); });

    m_deleteGuard.watch(m_deleteButton);
    bindController(this, m_controller, [this](const BankController::StatePtr &state) { onState(state); });
    if (m_ledger) {
        // Every change of the ledger (a record added or deleted, an edit, a
        // read taken, a refresh, a logout) is drawn from the current record.
        m_ledger->listen(this, [this](const LedgerController::StatePtr &) { redraw(); });
    }
    // Set before the first redraw() so that it finds the same object and does not load; the
    // loadRecords() below then asks just once. With m_drawn still empty the records would be
    // requested twice.
    m_drawn = opened;
    redraw();
    loadRecords();
}

void BankPage::loadRecords() {
    // A read under the ledger's rule: the page draws what the ledger takes.
    m_recordsTaken = false;
    // The flag was cleared first and is set again in onState() by the loaded state for this
    // account, so until then it does not repeat the previous read's outcome.
    m_controller->add<BankTransactionsLoadEvent>(m_bankId);
}

// closeWhenGone() does nothing while the page is not shown, so an account lost before that is
// dealt with here.
void BankPage::showEvent(QShowEvent *event) {
    Page::showEvent(event);
    if (bank())
        return;
    // The zero timer waits until control is back in the event loop, so the page is not popped from
    // inside its own show event. The account is looked up again then, as it may have changed in
    // between.
    QPointer<BankPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->bank())
            self->closeWhenGone();
    });
}

std::shared_ptr<Bank> BankPage::bank() const {
    return ledgerlookup::bank(m_ledger.get(), m_bankId);
}

BankPage::~BankPage() = default;

BankTransactionDetailSheet *BankPage::detailSheet() const {
    return m_detailSheet;
}

BankEditSheet *BankPage::editSheet() const {
    return m_editSheet;
}

void BankPage::redraw() {
    const std::shared_ptr<Bank> shown = bank();
    if (!shown) {
        m_model->setRecords(BankTransactionList());
        closeWhenGone();
        return;
    }
    // Compares objects, not ids: a balance changed in place keeps the pointer and is only redrawn,
    // while a replaced account has a new one. If the old account was freed, lock() returns null,
    // which also counts as different.
    if (m_drawn.lock() != shown) {
        // A refresh brought the account anew: its records are loaded again.
        m_drawn = shown;
        loadRecords();
    }
    qCInfo(appLog) << "bank page drawn with" << shown->bankTransactions.size() << "records";
    m_appBar->setTitle(shown->name);
    m_balance->setBalance(shown->balance);
    m_model->setRecords(shown->bankTransactions);
    const bool empty = m_model->rowCount() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
}

void BankPage::closeWhenGone() {
    Navigator *nav = navigator();
    if (!nav || !isShown())
        return;
    // With the pages opened from it (a form for the gone account), top first.
    nav->popThrough(this);
}

// The form gets the page's own controller, so the states of its requests arrive in onState() too.
void BankPage::openForm(BankTransactionType direction) {
    Navigator *nav = navigator();
    if (!nav || m_loading.isShown())
        return;
    const std::shared_ptr<Bank> shown = bank();
    if (!shown)
        return;
    // The controller hands its answer to the ledger (also after the form
    // closed); the page redraws on the ledger's state.
    nav->push(new BankTransactionCreatePage(m_bankId, shown->name, direction, m_controller));
}

void BankPage::openDetails(const std::shared_ptr<BankTransaction> &record) {
    const std::shared_ptr<Bank> shown = bank();
    if (!record || !shown || m_loading.isShown())
        return;
    // The callback owns the controller and the record but only watches the page: a redraw that
    // replaces the rows cannot take the record from it, and it does nothing once the page is gone.
    auto controller = m_controller;
    QPointer<BankPage> self(this);
    auto *sheet = new BankTransactionDetailSheet(this, shown->name, record, [self, controller, record] {
        // One deletion at a time: busy from the confirmation to its answer.
        const LedgerRequest request = controller->request();
        // The same request goes into the guard and the event, which is how onState() matches the
        // answer to it. When begin() returns false no event is sent.
        if (!self || !self->m_recordDeleteGuard.begin(request.id))
            return;
        controller->add<BankTransactionDeleteEvent>(record->bank, record->id, request);
    });
    m_recordDeleteGuard.watch(sheet->deleteButton());
    m_detailSheet = sheet;
    sheet->open();
}

void BankPage::openEditSheet() {
    if (m_loading.isShown())
        return;
    if (!bank())
        return;
    auto *sheet = new BankEditSheet(this, m_ledger, m_bankId, m_controller);
    m_editSheet = sheet;
    if (sheet->open())
        sheet->focusName();
}

void BankPage::askToDeleteAccount() {
    const std::shared_ptr<Bank> shown = bank();
    // The guard is tested twice: here, so that no dialog opens while a deletion waits for its
    // answer, and by begin() after the confirmation, when things may have changed since the dialog
    // opened.
    if (!shown || m_loading.isShown() || m_deleteGuard.isBusy())
        return;
    QPointer<BankPage> self(this);
    showConfirmDialog(shown->name, this, QStringLiteral("حذف شود؟"), [] {}, [self] {
        if (!self)
            return;
        // One deletion at a time: busy from the confirmation to its answer.
        const LedgerRequest request = self->m_controller->request();
        if (!self->m_deleteGuard.begin(request.id))
            return;
        self->m_controller->add<BankDeleteEvent>(self->m_bankId, request);
    });
}

// The order matters: overlay, guards and m_recordsTaken are updated for a hidden page too, and
// only the messages and the closing wait behind the isShown() check. Moving that check up would
// leave a guard busy after an answer that came while the page was not shown.
void BankPage::onState(const BankController::StatePtr &state) {
    if (stateAs<BankLoadingState>(state))
        showLoading(m_loading, this);
    else
        hideLoading(m_loading);
    // Each guard is freed only by the answer to its own request, shown or not.
    const auto *accountDeleted = stateAs<BankDeletedState>(state);
    // When endFor() returns false the answer belongs to another request; the pointer is dropped so
    // that the page neither reports it nor closes for it.
    if (accountDeleted && !m_deleteGuard.endFor(accountDeleted->request.id))
        accountDeleted = nullptr;
    const auto *recordDeleted = stateAs<BankTransactionDeletedState>(state);
    if (recordDeleted && !m_recordDeleteGuard.endFor(recordDeleted->request.id))
        recordDeleted = nullptr;
    const auto *loaded = stateAs<BankTransactionsLoadedState>(state);
    if (loaded && loaded->bankId == m_bankId)
        m_recordsTaken = loaded->taken;
    if (!isShown())
        return;

    // What the ledger took is drawn on its own state; here only the outcome.
    if (loaded && loaded->result.isFailure()) {
        showMySnackbar({QStringLiteral("خطا در دریافت لیست تراکنش ها"), this, MySnackbarType::error});
        return;
    }
    if (accountDeleted) {
        if (accountDeleted->result.isFailure()) {
            showMySnackbar({accountDeleted->result.error(), this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("با موفقیت حذف شد"), this, MySnackbarType::success});
        // The ledger may have dropped the account by now. A Bank with just its id then takes its
        // place, so the result is not null and can be told from a plain close.
        std::shared_ptr<Bank> gone = bank();
        if (!gone) {
            gone = std::make_shared<Bank>();
            gone->id = m_bankId;
        }
        navigator()->finish(this, gone);
        return;
    }
    // A failed deletion leaves the detail sheet open; only a success closes it, and m_detailSheet
    // is null by then if the sheet was already destroyed.
    if (recordDeleted) {
        if (recordDeleted->result.isFailure()) {
            showMySnackbar({recordDeleted->result.error(), this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("با موفقیت حذف شد"), this, MySnackbarType::success});
        if (m_detailSheet)
            m_detailSheet->close();
    }
}
