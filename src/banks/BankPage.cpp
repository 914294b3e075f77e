#include "banks/BankPage.h"

#include "banks/BankEditSheet.h"
#include "banks/BankRecordOrder.h"
#include "banks/BankTransactionCreatePage.h"
#include "banks/BankTransactionDelegate.h"
#include "banks/BankTransactionDetailSheet.h"
#include "banks/BankTransactionModel.h"
#include "banks/LiquidityCard.h"
#include "banks/TapListView.h"
#include "core/AppLog.h"
#include "core/CommonMessages.h"
#include "core/records/FindById.h"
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
        // refresh, a logout) is drawn from the current record.
        m_ledger->listen(this, [this](const LedgerController::StatePtr &state) {
            // A list older than a change was not taken: it is asked again.
            if (const auto *loaded = stateAs<LedgerBankRecordsLoadedState>(state);
                loaded && loaded->bankId == m_bankId) {
                m_recordsTaken = !loaded->outdated;
                if (loaded->outdated) {
                    loadRecords();
                    return;
                }
            }
            redraw();
        });
    }
    m_drawn = opened;
    redraw();
    loadRecords();
}

void BankPage::loadRecords() {
    // The ledger takes the answer for the record current now, unless it
    // changed meanwhile.
    m_recordsTaken = false;
    m_loadFor = m_ledger ? m_ledger->user() : nullptr;
    m_loadSentAt = m_ledger ? m_ledger->changeCount() : 0;
    m_controller->add<BankTransactionsLoadEvent>(m_bankId);
}

void BankPage::showEvent(QShowEvent *event) {
    Page::showEvent(event);
    if (bank())
        return;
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

void BankPage::openForm(BankTransactionType direction) {
    Navigator *nav = navigator();
    if (!nav || m_loading.isShown())
        return;
    const std::shared_ptr<Bank> shown = bank();
    if (!shown)
        return;
    auto *form = new BankTransactionCreatePage(m_bankId, shown->name, direction, m_controller);
    // Sent also without a record; the ledger ignores such an event. It acts
    // on the account of that id in the record the form was opened from.
    nav->push(form, nullptr,
              [ledger = m_ledger, shown, user = m_ledger ? m_ledger->user() : nullptr](
                  const std::shared_ptr<BankTransaction> &record) {
                  if (ledger)
                      ledger->add<LedgerBankTransactionAddedEvent>(record, shown, user);
              });
}

void BankPage::openDetails(const std::shared_ptr<BankTransaction> &record) {
    const std::shared_ptr<Bank> shown = bank();
    if (!record || !shown || m_loading.isShown())
        return;
    auto controller = m_controller;
    QPointer<BankPage> self(this);
    auto *sheet = new BankTransactionDetailSheet(this, shown->name, record, [self, controller, record] {
        // The answer acts on the record current now.
        if (self)
            self->m_recordDeleteFor = self->m_ledger ? self->m_ledger->user() : nullptr;
        controller->add<BankTransactionDeleteEvent>(record->bank, record->id);
    });
    m_detailSheet = sheet;
    sheet->open();
}

void BankPage::openEditSheet() {
    if (m_loading.isShown())
        return;
    if (!bank())
        return;
    auto *sheet = new BankEditSheet(this, m_ledger, m_bankId, m_controller,
                                    [this, user = m_ledger ? m_ledger->user() : nullptr](
                                        const std::shared_ptr<Bank> &edited) { applyEdit(edited, user); });
    m_editSheet = sheet;
    if (sheet->open())
        sheet->focusName();
}

void BankPage::askToDeleteAccount() {
    const std::shared_ptr<Bank> shown = bank();
    if (!shown || m_loading.isShown() || m_deleteGuard.isBusy())
        return;
    QPointer<BankPage> self(this);
    showConfirmDialog(shown->name, this, QStringLiteral("حذف شود؟"), [] {}, [self] {
        // One deletion at a time: busy from the confirmation to its answer.
        if (!self || !self->m_deleteGuard.begin())
            return;
        self->m_controller->add<BankDeleteEvent>(self->m_bankId);
    });
}

void BankPage::applyEdit(const std::shared_ptr<Bank> &edited, const std::shared_ptr<User> &user) {
    if (!edited)
        return;
    // The ledger copies the texts into the account it holds (its balance
    // and records stay); the page redraws on its change.
    if (m_ledger)
        m_ledger->add<LedgerBankEditedEvent>(edited, user);
}

void BankPage::onState(const BankController::StatePtr &state) {
    if (stateAs<BankLoadingState>(state))
        showLoading(m_loading, this);
    else
        hideLoading(m_loading);
    if (!isShown())
        return;

    if (const auto *loaded = stateAs<BankTransactionsLoadedState>(state)) {
        if (loaded->result.isFailure()) {
            showMySnackbar({QStringLiteral("خطا در دریافت لیست تراکنش ها"), this, MySnackbarType::error});
            return;
        }
        BankTransactionList records = loaded->result.value();
        sortBankRecordsNewestFirst(records);
        // The ledger keeps the records in the bank it holds (the page
        // redraws on its state).
        if (m_ledger)
            m_ledger->add<LedgerBankRecordsLoadedEvent>(m_loadFor, m_bankId, std::move(records));
        return;
    }
    if (stateAs<BankTransactionAddedState>(state)) {
        redraw();
        return;
    }
    if (const auto *deleted = stateAs<BankDeletedState>(state)) {
        m_deleteGuard.end();
        if (deleted->result.isFailure()) {
            showMySnackbar({deleted->result.error(), this, MySnackbarType::error});
            return;
        }
        showMySnackbar({QStringLiteral("با موفقیت حذف شد"), this, MySnackbarType::success});
        // The account leaves the list: the total falls by the balance it
        // counted.
        std::shared_ptr<Bank> gone = bank();
        if (!gone) {
            gone = std::make_shared<Bank>();
            gone->id = m_bankId;
        }
        navigator()->finish(this, gone);
        return;
    }
    if (const auto *deleted = stateAs<BankTransactionDeletedState>(state)) {
        if (deleted->result.isFailure()) {
            showMySnackbar({deleted->result.error(), this, MySnackbarType::error});
            return;
        }
        const std::shared_ptr<BankTransaction> &record = deleted->result.value();
        showMySnackbar({QStringLiteral("با موفقیت حذف شد"), this, MySnackbarType::success});
        // The ledger takes the record out of its bank (the page redraws on
        // its state).
        if (m_ledger && record)
            m_ledger->add<LedgerBankTransactionDeletedEvent>(m_recordDeleteFor, record);
        redraw();
        if (m_detailSheet)
            m_detailSheet->close();
    }
}
