/*
 * Shows the options for issuing a saved invoice and runs the job that writes it. The members
 * m_includeBalance and m_includeCard hold the choices, and the check boxes only mirror them. The
 * balance option flips at once, while the card option goes to the controller as an event and
 * changes in onState when the answer comes. The share button leads through issue to issueDocument,
 * which awaits buildInvoicePdf and then offers the file for saving or shows the error. m_issuing
 * marks the time in between and blocks a second start and the back button.
 */
#include "warehouse/InvoiceShareSheet.h"

#include "core/format/DateFormat.h"
#include "ui/AppTheme.h"
#include "ui/LoadingOverlay.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"
#include "ui/RoundedPanel.h"
#include "ui/TextButton.h"
#include "ui/pdf/PdfSaveDialog.h"
#include "warehouse/InvoicePageRules.h"
#include "warehouse/InvoicePdf.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int footnoteLimit = 33;

QCheckBox *optionBox(const QString &text, QWidget *parent) {
    auto *box = new QCheckBox(text, parent);
    // Drawn a little larger than a plain check box; the tap decides, not Qt.
    box->setStyleSheet(QStringLiteral("QCheckBox { font-size: %1px; } QCheckBox::indicator { width: 22px; height: 22px; }")
                           .arg(appTheme().scaled(14)));
    return box;
}

}  // namespace

InvoiceShareSheet::InvoiceShareSheet(QWidget *context, InvoiceShareArgs args,
                                     std::shared_ptr<InvoiceController> controller, LoadingOverlay *loading)
    : BottomSheet(context), m_args(std::move(args)), m_controller(std::move(controller)), m_loading(loading) {
    setObjectName(QStringLiteral("invoiceShareSheet"));
    setDismissible(false);
    setMaxHeightFactor(1.0);
    const AppTheme &theme = appTheme();
    // Without a saved invoice the sheet still opens, with the title and colour of a sale, but
    // issue() then does nothing.
    const BookTransActionType direction = m_args.saved ? m_args.saved->ioType : BookTransActionType::outcome;
    const QString partyName = m_args.party ? m_args.party->name : QString();

    auto *header = new RoundedPanel(this);
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    header->setBackground(direction == BookTransActionType::outcome ? argb(0xFFD70040) : argb(0xFF007F5F));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 18, 16, 18);
    auto *title = new QLabel(QStringLiteral("فاکتور ") + (direction == BookTransActionType::income
                                                               ? QStringLiteral("خرید")
                                                               : QStringLiteral("فروش")),
                             header);
    title->setObjectName(QStringLiteral("shareTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(theme.fontOf(17, 700));
    title->setStyleSheet(QStringLiteral("color: white;"));
    headerLayout->addWidget(title);
    bodyLayout()->addWidget(header);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    m_balanceBox = optionBox(QStringLiteral("درج مانده کل ") + partyName + QStringLiteral(" در فاکتور"), body);
    m_balanceBox->setObjectName(QStringLiteral("balanceOption"));
    m_cardBox = optionBox(QStringLiteral("درج شماره کارت در فاکتور"), body);
    m_cardBox->setObjectName(QStringLiteral("cardOption"));
    m_footnote = new OutlinedTextField(QStringLiteral("متن زیر فاکتور"), QStringLiteral("متن زیر فاکتور(اختیاری)"), body);
    m_footnote->setObjectName(QStringLiteral("footnote"));
    m_footnote->setMaxLength(footnoteLimit);
    m_footnote->setText(initialFootnote(m_args.editing, direction));
    m_share = new RaisedButton(QStringLiteral("اشتراک گذاری فاکتور"), body);
    m_share->setObjectName(QStringLiteral("shareButton"));
    m_share->setMinimumHeight(48);
    m_back = new TextButton(QStringLiteral("بازگشت"), body);
    m_back->setObjectName(QStringLiteral("backButton"));
    layout->addWidget(m_balanceBox);
    layout->addWidget(m_cardBox);
    layout->addWidget(m_footnote);
    layout->addWidget(m_share);
    layout->addWidget(m_back, 0, Qt::AlignHCenter);
    bodyLayout()->addWidget(body);

    // The boxes show the sheet's values; a tap asks, the answer flips.
    connect(m_balanceBox, &QCheckBox::clicked, this, [this] {
        // Qt has already flipped the box when clicked arrives. The member is flipped as well and
        // written back, so the two can't drift apart; setChecked does not emit clicked, so this
        // doesn't call itself.
        m_includeBalance = !m_includeBalance;
        m_balanceBox->setChecked(m_includeBalance);
    });
    connect(m_cardBox, &QCheckBox::clicked, this, [this] {
        // Undoes Qt's own flip until the controller has answered. Clearing the option takes the
        // same route as setting it, and without a controller the box keeps its value.
        m_cardBox->setChecked(m_includeCard);
        if (m_controller)
            m_controller->add<InvoiceCardNumberCheckEvent>();
    });
    connect(m_share, &QPushButton::clicked, this, &InvoiceShareSheet::issue);
    connect(m_back, &QPushButton::clicked, this, [this] {
        // While a document is being built the button is ignored, so the sheet stays to receive the
        // result.
        if (!m_issuing)
            close();
    });
    // Subscribed last, so that m_cardBox exists before a state can reach onState.
    if (m_controller)
        m_controller->listen(this, [this](const InvoiceController::StatePtr &state) { onState(state); });
}

InvoiceShareSheet::~InvoiceShareSheet() = default;

void InvoiceShareSheet::onState(const InvoiceController::StatePtr &state) {
    if (stateAs<InvoiceCardNumberPresentState>(state)) {
        // The state says that a card number is there, not what the box should be, so each one
        // flips the value: a first tap gives true, a second gives false.
        m_includeCard = !m_includeCard;
        m_cardBox->setChecked(m_includeCard);
    } else if (stateAs<InvoiceCardNumberMissingState>(state)) {
        // The value is kept, and the user is told where to enter a card number. States other than
        // these two are ignored here.
        m_cardBox->setChecked(m_includeCard);
        showMySnackbar({QStringLiteral("ابتدا از قسمت ویرایش پروفایل، شماره کارت خود را وارد کنید"), this,
                        MySnackbarType::info});
    }
}

void InvoiceShareSheet::issue() {
    // issueDocument dereferences both the saved invoice and the party, so they are checked here,
    // before it starts.
    if (m_issuing || !m_args.saved || !m_args.party)
        return;
    // The returned task is dropped on purpose of flow: a QCoro task starts at once and runs on
    // without an owner, so the code up to its first suspension has run when this call returns.
    issueDocument();
}

QCoro::Task<> InvoiceShareSheet::issueDocument() {
    // Set before the first suspension, so a second tap during the wait already finds it.
    m_issuing = true;
    // The sheet can be destroyed during the wait. This guarded pointer lives in the coroutine's
    // frame and turns null then, so it has to be tested before any member is used again.
    QPointer<InvoiceShareSheet> self(this);
    QWidget *context = this->context();
    if (m_loading && context)
        showLoading(*m_loading, context);
    const QString dateText = m_args.dateTime ? formatShortJalaliDate(m_args.dateTime->date()) : QString();
    // The invoice's id serves as the file name. The editing flag is passed as balanceIsFinal: on
    // an edit the party's balance already holds the version that cost countedCostRial, while a new
    // invoice is still to be added to it. A blank footnote counts as none further on.
    auto building = buildInvoicePdf(*m_args.party, dateText, m_args.saved->id, m_includeCard, m_includeBalance,
                                    m_args.items, m_args.saved->ioType, m_footnote->text(), m_args.editing,
                                    m_args.countedCostRial);
    const PdfFileResult result = co_await std::move(building);
    // A sheet closed meanwhile (its page went away) does nothing more.
    if (!self || !self->isOpen())
        co_return;
    if (m_loading)
        hideLoading(*m_loading);
    // Cleared on success and failure alike, so the user can go back or issue the invoice again
    // with other options.
    m_issuing = false;
    if (result.isFailure()) {
        showMySnackbar({result.error(), this, MySnackbarType::error});
        co_return;
    }
    savePdfFile(this, result.value(), QStringLiteral("فاکتور ") + m_args.party->name);
}
