#include "banks/BankListPage.h"

#include "banks/BankCreatePage.h"
#include "banks/BankListDelegate.h"
#include "banks/BankListModel.h"
#include "banks/BankPage.h"
#include "banks/LiquidityCard.h"
#include "banks/TapListView.h"
#include "core/AppLog.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "ui/AppTheme.h"
#include "ui/FormLabels.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/RaisedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char16_t addGlyph = 0xe145;

}  // namespace

BankListPage::BankListPage(const HomeTabContext &context, QWidget *parent) : HomeTabPage(context, parent) {
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(0);

    m_total = new LiquidityCard(QStringLiteral("مجموع:"), this);
    m_total->setObjectName(QStringLiteral("bankTotal"));
    layout->addWidget(m_total);
    layout->addSpacing(12);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->addWidget(plainLabel(QStringLiteral("حساب"), theme.fontOf(14, 700), this));
    header->addStretch(1);
    header->addWidget(plainLabel(QStringLiteral("موجودی"), theme.fontOf(14, 700), this));
    layout->addLayout(header);
    layout->addSpacing(8);

    m_model = new BankListModel(this);
    m_list = new TapListView(this);
    m_list->setObjectName(QStringLiteral("bankList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new BankListDelegate(m_list));
    m_list->setMouseTracking(true);
    // Room under the last account, clear of the floating button.
    m_list->setBottomRoom(48);
    layout->addWidget(m_list, 1);

    m_empty = plainLabel(QStringLiteral("هنوز حسابی ثبت نشده"), theme.fontOf(15, 500), this);
    m_empty->setObjectName(QStringLiteral("bankListEmpty"));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 24, 0, 0);
    layout->addWidget(m_empty, 1);

    m_add = new RaisedButton(materialIcon(addGlyph, theme.raisedButtonForeground), QStringLiteral("حساب جدید"), this);
    m_add->setObjectName(QStringLiteral("bankAddButton"));
    m_add->adjustSize();
    m_add->raise();

    connect(m_list, &TapListView::rowTapped, this,
            [this](const QModelIndex &index) { openBank(m_model->bankAt(index.row())); });
    connect(m_add, &QPushButton::clicked, this, &BankListPage::openCreatePage);
    if (ledger()) {
        // Every change of the ledger is drawn from its current record: an
        // account added, edited or deleted anywhere, a balance changed in
        // place, a refresh, a logout.
        ledger()->listen(this, [this](const LedgerController::StatePtr &) { redraw(); });
    }
    redraw();
}

BankListPage::~BankListPage() = default;

void BankListPage::showUser(const std::shared_ptr<User> &user) {
    HomeTabPage::showUser(user);
    redraw();
}

int BankListPage::rowCount() const {
    return m_model->rowCount();
}

QString BankListPage::totalText() const {
    return m_total->amountText();
}

void BankListPage::redraw() {
    const std::shared_ptr<User> &shown = user();
    qCDebug(appLog) << "bank list drawn with" << (shown ? shown->bankList.size() : 0) << "accounts";
    m_model->setBanks(shown ? shown->bankList : BankList());
    m_total->setBalance(shown ? shown->bankBalanceSum : 0);
    const bool empty = m_model->rowCount() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
}

void BankListPage::openBank(const std::shared_ptr<Bank> &bank) {
    Navigator *navigator = Navigator::of(this);
    if (!bank || !navigator)
        return;
    // Its controller hands a deletion to the ledger; the list redraws on
    // the ledger's state.
    navigator->push(new BankPage(bank->id, ledger()));
}

void BankListPage::openCreatePage() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // Its controller hands the new account to the ledger (also when the
    // page was left before the answer); the list redraws on its state.
    navigator->push(new BankCreatePage);
}

void BankListPage::resizeEvent(QResizeEvent *event) {
    HomeTabPage::resizeEvent(event);
    placeAddButton();
}

void BankListPage::placeAddButton() {
    // At the bottom of the end side (left, right to left).
    const QSize size = m_add->sizeHint();
    const int margin = 16;
    const int x = layoutDirection() == Qt::RightToLeft ? margin : width() - size.width() - margin;
    m_add->setGeometry(x, height() - size.height() - margin, size.width(), size.height());
    m_add->raise();
}
