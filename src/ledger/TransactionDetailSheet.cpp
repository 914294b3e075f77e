/*
 * Shows one transaction in a bottom sheet and offers to delete, share or edit it. The texts are
 * drawn once in the constructor, but the actions look the transaction, party and user up again by
 * id, so they work on the ledger's present records. closeWhenGone() stands before each action and
 * also runs on every ledger state, closing the sheet once one of the three can't be found. A
 * delete goes through a confirm dialog, the guard and the controller; an edit closes the sheet and
 * pushes a page on the opener's navigator.
 */
#include "ledger/TransactionDetailSheet.h"

#include "core/format/NumberFormat.h"
#include "core/storage/Preferences.h"
#include "home/EntryPoints.h"
#include "home/data/LedgerLookup.h"
#include "ledger/TransactionDetailRules.h"
#include "ledger/TransactionEditPage.h"
#include "ui/AppTheme.h"
#include "ui/FormLabels.h"
#include "ui/BorderedCard.h"
#include "ui/Icons.h"
#include "ui/ImageAttachmentField.h"
#include "ui/Navigator.h"
#include "ui/Page.h"
#include "ui/QuestionDialogs.h"
#include "ui/RoundedPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page a widget sits on, for the opener's navigation history.
Page *pageOf(QWidget *widget) {
    // Starts at the widget itself and climbs the parents, so the nearest enclosing page wins.
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *page = qobject_cast<Page *>(w))
            return page;
    return nullptr;
}

}  // namespace

// Missing records are replaced by empty ones first, then the ids are noted, and then the ledger's
// current records take the place of the opener's. The layout below relies on all three pointers
// being set.
TransactionDetailSheet::TransactionDetailSheet(QWidget *context, TransactionDetailArgs args)
    : BottomSheet(context), m_args(std::move(args)) {
    setObjectName(QStringLiteral("transactionDetailSheet"));
    if (!m_args.party)
        m_args.party = std::make_shared<AccountParty>();
    if (!m_args.transaction)
        m_args.transaction = std::make_shared<BookTransaction>();
    if (!m_args.user)
        m_args.user = std::make_shared<User>();
    // The ids must be set before the lookups that follow, since transaction() and party() search
    // the ledger by them.
    m_transactionId = m_args.transaction->id;
    m_partyId = m_args.party->id;
    // A lookup that finds nothing keeps the record the opener passed, so the sheet can still be
    // drawn; the next ledger state then closes it.
    if (const auto current = transaction())
        m_args.transaction = current;
    if (const auto current = party())
        m_args.party = current;
    if (const auto current = user())
        m_args.user = current;
    // From here on this local name hides the transaction() method. It refers to the record as it
    // was at opening, and later changes in the ledger do not redraw the labels.
    const BookTransaction &transaction = *m_args.transaction;
    // Rial is the unit when the user has no active book.
    const BookCurrency currency =
        m_args.user->activeBook ? m_args.user->activeBook->bookCurrency : BookCurrency::rial;
    const bool outcome = transaction.ioType == BookTransActionType::outcome;
    const AppTheme &theme = appTheme();

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);

    // Header: close, title, delete.
    auto *header = new RoundedPanel(body);
    // The header colour tells the direction: the theme's danger colour, slightly translucent, for
    // a payment and a fixed colour for a receipt.
    QColor band = outcome ? theme.danger : argb(0xFF2A9D8F);
    if (outcome)
        band.setAlphaF(0.9);
    header->setBackground(band);
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 8, 8, 8);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(QIcon(iconPixmap(IconFont::platform, 62469, 24, Qt::white)));
    close->setAutoRaise(true);
    m_title = plainLabel(transactionDetailTitle(transaction), header);
    m_title->setFont(theme.fontOf(16, 700));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_delete = new QToolButton(header);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setIcon(QIcon(iconPixmap(IconFont::platform, 62660, 24, Qt::white)));
    m_delete->setAutoRaise(true);
    headerLayout->addWidget(close);
    headerLayout->addWidget(m_title, 1, Qt::AlignCenter);
    headerLayout->addWidget(m_delete);
    layout->addWidget(header);

    auto *content = new QVBoxLayout();
    content->setContentsMargins(16, 0, 16, 0);
    content->setSpacing(10);
    m_amount = plainLabel(formatAmount(currency, transaction.cost) + QStringLiteral("  ") + currencyWord(currency), body);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setFont(theme.fontOf(20, 700));
    m_amount->setAlignment(Qt::AlignCenter);
    content->addWidget(m_amount);
    m_partyLine = plainLabel(transactionPartyLine(transaction, m_args.party->name), body);
    m_partyLine->setObjectName(QStringLiteral("partyLine"));
    m_partyLine->setAlignment(Qt::AlignCenter);
    content->addWidget(m_partyLine);

    if (transaction.haveCommodity) {
        // Without a warehouse the list is empty, and every invoice line then shows the wording for
        // a deleted commodity.
        const CommodityList commodities = m_args.user->wareHouse ? m_args.user->wareHouse->commodities : CommodityList{};
        m_lines = new QListWidget(body);
        m_lines->setObjectName(QStringLiteral("invoiceLines"));
        m_lines->setFrameShape(QFrame::NoFrame);
        for (const auto &line : transaction.commodities) {
            if (!line)
                continue;
            const InvoiceLineTexts texts = invoiceLineTexts(*line, commodities, currency);
            // Giving the list as parent adds the item to it, so no addItem() call is needed. The
            // name takes the first row, the quantity and total the second.
            auto *item = new QListWidgetItem(texts.name + QLatin1Char('\n') + texts.amount + QStringLiteral("    ") +
                                             texts.total, m_lines);
            // The total is also kept on its own, so it can be read back without splitting the
            // joined text.
            item->setData(Qt::UserRole, texts.total);
        }
        // The list takes at most a quarter of the usable screen height, for example 250 of 1000
        // pixels, and scrolls beyond that. The fixed 200 serves when no screen is known.
        int maxHeight = 200;
        if (QScreen *screen = context ? context->screen() : nullptr)
            maxHeight = screen->availableGeometry().height() / 4;
        m_lines->setMaximumHeight(maxHeight);
        content->addWidget(m_lines);
    }

    auto *cardBody = new QWidget(body);
    auto *card = new QVBoxLayout(cardBody);
    card->setContentsMargins(12, 8, 12, 8);
    card->setSpacing(6);
    m_dateLine = plainLabel(transactionDateLine(transaction), cardBody);
    m_dateLine->setObjectName(QStringLiteral("dateLine"));
    m_dateLine->setAlignment(Qt::AlignCenter);
    card->addWidget(m_dateLine);
    // The bank row and its divider exist only for a transaction with an account, which is also
    // what transactionBankLine() expects.
    if (transaction.bank) {
        card->addWidget(divider(cardBody));
        m_bankLine = plainLabel(transactionBankLine(transaction, m_args.user->bankList), cardBody);
        m_bankLine->setObjectName(QStringLiteral("bankLine"));
        m_bankLine->setWordWrap(true);
        card->addWidget(m_bankLine);
    }
    card->addWidget(divider(cardBody));
    m_description =
        plainLabel(QStringLiteral("توضیحات : ") + transaction.description.value_or(QString()), cardBody);
    m_description->setObjectName(QStringLiteral("descriptionLine"));
    m_description->setWordWrap(true);
    card->addWidget(m_description);
    card->addWidget(divider(cardBody));
    card->addWidget(plainLabel(QStringLiteral("تصویر ضمیمه "), cardBody));
    if (transaction.imageId) {
        auto *image = new ImageAttachmentField(QString(), true, cardBody);
        image->setObjectName(QStringLiteral("image"));
        image->setAttachedImage(transaction.imageId, transaction.imageType);
        image->setFixedSize(120, 120);
        // Shown only (the picture is changed on the edit page); a tap
        // shows it larger.
        image->setPreviewOnly(QSize(256, 256));
        m_image = image;
        card->addWidget(image, 0, Qt::AlignHCenter);
    }
    content->addWidget(new BorderedCard(cardBody, QMargins(0, 0, 0, 0), body));

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    // The signs in the buttons' label colour (light on the theme's navy).
    const QColor sign = theme.raisedButtonForeground;
    m_edit = new QPushButton(QIcon(materialPixmap(0xe3c9, 20, sign)), QStringLiteral("ویرایش"), body);
    m_edit->setObjectName(QStringLiteral("editButton"));
    m_share = new QPushButton(QIcon(materialPixmap(0xe80d, 20, sign)), QStringLiteral("اشتراک گذاری"), body);
    m_share->setObjectName(QStringLiteral("shareButton"));
    for (QPushButton *button : {m_edit, m_share})
        button->setMinimumHeight(44);
    buttons->addWidget(m_edit, 1);
    buttons->addWidget(m_share, 1);
    content->addLayout(buttons);
    layout->addLayout(content);
    setBody(body);

    connect(close, &QToolButton::clicked, this, &ModalLayer::close);
    connect(m_delete, &QToolButton::clicked, this, &TransactionDetailSheet::askDelete);
    connect(m_share, &QPushButton::clicked, this, &TransactionDetailSheet::share);
    connect(m_edit, &QPushButton::clicked, this, &TransactionDetailSheet::edit);
    m_guard.watch(m_delete);
    // The answer only frees the guard. It does not close the sheet, since that is left to the
    // ledger listener below.
    if (m_args.controller)
        m_args.controller->listen(this, [this](const TransactionController::StatePtr &state) {
            // Only the answer to this sheet's own delete frees it.
            if (const auto *deleted = stateAs<TransactionDeletedState>(state))
                m_guard.endFor(deleted->request.id);
        });
    // After a successful delete this is what closes the sheet: the ledger reports a new state, the
    // lookup by id finds nothing and closeWhenGone() acts. Without a ledger there is no such
    // signal.
    if (m_args.ledger)
        m_args.ledger->listen(this, [this](const LedgerController::StatePtr &) { closeWhenGone(); });
}

// With a ledger the answer can be null once the record is gone, so callers go through
// closeWhenGone() first. Without one it is the opener's record, which the constructor made
// non-null. party() and user() follow the same pattern.
std::shared_ptr<BookTransaction> TransactionDetailSheet::transaction() const {
    return m_args.ledger ? ledgerlookup::transaction(m_args.ledger.get(), m_transactionId) : m_args.transaction;
}

std::shared_ptr<AccountParty> TransactionDetailSheet::party() const {
    return m_args.ledger ? ledgerlookup::party(m_args.ledger.get(), m_partyId) : m_args.party;
}

// The ledger builds the request when there is one; otherwise it is made for the user's active
// book. A party that can't be found gives an empty id rather than a crash.
LedgerRequest TransactionDetailSheet::request() const {
    const auto current = party();
    const QString partyId = current ? current->id : QString();
    if (m_args.ledger)
        return m_args.ledger->request(partyId);
    return LedgerRequest::forBook(m_args.user, m_args.user ? m_args.user->activeBook : nullptr, partyId);
}

std::shared_ptr<User> TransactionDetailSheet::user() const {
    return m_args.ledger ? ledgerlookup::currentUser(m_args.ledger.get()) : m_args.user;
}

// True tells the caller to stop, whether the sheet was closing already or has just been closed
// here. False means that transaction, party and user were all found, and share(), edit() and
// askDelete() dereference them on the strength of that.
bool TransactionDetailSheet::closeWhenGone() {
    if (isClosing())
        return true;
    if (transaction() && party() && user())
        return false;
    close();
    return true;
}

void TransactionDetailSheet::askDelete() {
    if (m_guard.isBusy() || closeWhenGone())
        return;
    // The dialog's callback may run after the sheet has been destroyed. The QPointer turns null in
    // that case, where a captured `this` would dangle.
    QPointer<TransactionDetailSheet> self(this);
    // The checks made before the dialog are repeated on confirm, because the record can disappear
    // or the sheet can close while the question is open.
    showConfirmDialog(transactionDeleteQuestion(*transaction()), this, QString(), [] {}, [self] {
        // Busy from the confirm until the answer to this delete.
        if (!self || !self->isOpen() || !self->m_args.controller || self->closeWhenGone())
            return;
        // Built at the confirm, not when the question was asked, so it names the party as the
        // ledger has it now. The guard and the event share its id, by which the answer is matched.
        const LedgerRequest request = self->request();
        if (!self->m_guard.begin(request.id))
            return;
        self->m_args.controller->add<TransactionDeleteEvent>(self->m_transactionId, request);
    });
}

// Takes no guard, as nothing here waits for an answer. The commodities go along so that the
// receiver of the event has them; without a warehouse the list is empty.
void TransactionDetailSheet::share() {
    if (!m_args.controller || closeWhenGone())
        return;
    const auto current = user();
    m_args.controller->add<TransactionShareEvent>(
        transaction(), current->wareHouse ? current->wareHouse->commodities : CommodityList{}, party());
}

void TransactionDetailSheet::edit() {
    if (closeWhenGone())
        return;
    // The search starts at the context the sheet was opened from, because the edit page belongs on
    // that page's navigator.
    Page *opener = pageOf(context());
    Navigator *nav = opener ? opener->navigator() : nullptr;
    // All three records are fetched before close(). The shared pointers keep them alive, even if
    // the ledger drops them afterwards.
    const auto transaction = this->transaction();
    const auto party = this->party();
    const auto user = this->user();
    // The sheet goes first so that it does not lie over the new page. The code below still reads
    // m_args and calls request(), so the object has to outlive this call.
    close();
    if (!nav)
        return;
    const BookCurrency currency = user->activeBook ? user->activeBook->bookCurrency : BookCurrency::rial;
    // Remains empty when the transaction is an invoice and no invoice edit page is registered; the
    // sheet is then closed and nothing is pushed.
    TypedPage<std::shared_ptr<BookTransaction>> page;
    if (transaction->isInvoice) {
        if (entryPoints().invoiceEditPage) {
            InvoiceEditRequest request;
            request.transaction = transaction;
            request.commodities = user->wareHouse ? user->wareHouse->commodities : CommodityList{};
            request.party = party;
            request.currency = currency;
            request.transactions = m_args.controller;
            request.ledger = m_args.ledger;
            // The `this->` is needed because the local variable `request` hides the method.
            request.request = this->request();
            page = entryPoints().invoiceEditPage(std::move(request));
        }
    } else {
        page = new TransactionEditPage(transaction, user->activeBook, party, m_args.controller, m_args.ledger);
    }
    if (!page)
        return;
    // The transaction controller hands the edit's answer to the ledger, for
    // the record and book the edit was made for.
    nav->push(page, nullptr, [](const std::shared_ptr<BookTransaction> &) {});
}

// Callers must be ready for null, which is returned when the sheet refuses to open.
TransactionDetailSheet *openTransactionDetailSheet(QWidget *context, TransactionDetailArgs args) {
    auto *sheet = new TransactionDetailSheet(context, std::move(args));
    if (!sheet->open())
        return nullptr;
    return sheet;
}
