/*
 * Runs an invoice form from its first line to the saved transaction it closes with. Adding or
 * removing a line goes through the invoice controller and comes back as a state; onInvoiceState()
 * then changes m_items and m_available together and redraws the list and total. A save takes
 * m_guard, hands a renewed request to the derived page's sendSave(), and waits for
 * onTransactionState(), which handles a refusal itself and passes other answers to the derived
 * page. Once onSaved() sets m_saved, editing and saving are blocked, and the dialog, the share
 * sheet, the back action and a vanished party all lead to finish().
 */
#include "warehouse/InvoicePage.h"

#include "core/CommonMessages.h"
#include "core/storage/Preferences.h"
#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/BorderedCard.h"
#include "ui/CircularProgress.h"
#include "ui/DateTimeField.h"
#include "ui/FormLabels.h"
#include "ui/Icons.h"
#include "ui/ImageAttachmentField.h"
#include "ui/LimitedTextEdit.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/RaisedButton.h"
#include "ui/RoundedPanel.h"
#include "ui/TextButton.h"
#include "warehouse/InvoiceItemDelegate.h"
#include "warehouse/InvoiceItemDialog.h"
#include "warehouse/InvoiceItemListModel.h"
#include "warehouse/InvoiceLine.h"
#include "warehouse/InvoiceSavedDialog.h"
#include "warehouse/InvoiceShareSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int descriptionLimit = 88;

}  // namespace

// The other members read m_setup, since `setup` is already moved from at that point. This works
// because m_setup is declared before them in the class; members are initialised in declaration
// order, not in the order written here.
InvoicePage::InvoicePage(Setup setup, QWidget *parent)
    : Page(parent), m_setup(std::move(setup)), m_currency(m_setup.currency),
      m_transactions(m_setup.transactions), m_invoice(m_setup.invoice), m_ledger(m_setup.ledger) {
    // An empty party keeps m_setup.party non-null, so reading its id below and using it as a
    // fallback later need no check.
    if (!m_setup.party)
        m_setup.party = std::make_shared<AccountParty>();
    m_partyId = m_setup.party->id;
    // The book's unit of the current record.
    if (m_ledger && m_ledger->user())
        if (const auto book = ledgerlookup::currentBook(m_ledger.get()))
            m_currency = book->bookCurrency;
    // A controller handed in by the opener is used as it is, but this page still closes it when it
    // is removed or destroyed.
    if (!m_invoice)
        m_invoice = makeController<InvoiceController>();
}

InvoicePage::~InvoicePage() = default;

// Kept out of the constructor because showBalance() calls the pure virtual balanceLine(), which
// needs the derived object to exist. m_currency must be settled before the call as well, since the
// items model receives it here.
void InvoicePage::build(const QDateTime &initial) {
    const AppTheme &theme = appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *appBar = new AppBar(m_setup.title, this);
    appBar->addBackButton();
    outer->addWidget(appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget(scroll);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    // The total box.
    auto *totalBox = new RoundedPanel(form);
    totalBox->setBackground(Qt::white);
    totalBox->setRadius(theme.cardRadius);
    auto *totalRow = new QHBoxLayout(totalBox);
    totalRow->setContentsMargins(16, 14, 16, 14);
    auto *totalCaption = plainLabel(QStringLiteral("جمع فاکتور:"), totalBox);
    totalCaption->setFont(theme.fontOf(15, 600));
    m_totalLabel = plainLabel(QString(), totalBox);
    m_totalLabel->setObjectName(QStringLiteral("invoiceTotal"));
    m_totalLabel->setFont(theme.fontOf(17, 700));
    totalRow->addWidget(totalCaption);
    totalRow->addStretch(1);
    totalRow->addWidget(m_totalLabel);
    layout->addWidget(totalBox);

    m_balanceLabel = plainLabel(QString(), form);
    m_balanceLabel->setObjectName(QStringLiteral("balanceLine"));
    m_balanceLabel->setFont(theme.fontOf(13, 500));
    layout->addWidget(m_balanceLabel);
    layout->addWidget(divider(form));

    auto *itemsRow = new QHBoxLayout();
    auto *itemsCaption = plainLabel(QStringLiteral("اقلام : "), form);
    itemsCaption->setFont(theme.fontOf(15, 600));
    m_addItem = new TextButton(materialIcon(0xe145, theme.seed), QStringLiteral("افزودن کالا"), form);
    m_addItem->setObjectName(QStringLiteral("addItem"));
    itemsRow->addWidget(itemsCaption);
    itemsRow->addStretch(1);
    itemsRow->addWidget(m_addItem);
    layout->addLayout(itemsRow);

    // The lines: a bordered box, at most a quarter of the window tall.
    m_itemsModel = new InvoiceItemListModel(m_currency, this);
    m_itemsView = new QListView(form);
    m_itemsView->setObjectName(QStringLiteral("invoiceItems"));
    m_itemsView->setModel(m_itemsModel);
    auto *delegate = new InvoiceItemDelegate(m_itemsView);
    m_itemsView->setItemDelegate(delegate);
    m_itemsView->setFrameShape(QFrame::NoFrame);
    // Every row must have the same height: the view measures one row for all, and rebuildItems()
    // multiplies the height of row 0 by the number of lines.
    m_itemsView->setUniformItemSizes(true);
    m_itemsView->setSelectionMode(QAbstractItemView::NoSelection);
    m_itemsView->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_itemsBox = new BorderedCard(m_itemsView, QMargins(0, 0, 0, 0), form);
    layout->addWidget(m_itemsBox);
    connect(delegate, &InvoiceItemDelegate::removeRequested, this, &InvoicePage::removeItemAt);

    // Description: two lines, at most 88 characters typed.
    m_description = new LimitedTextEdit(2, descriptionLimit, form);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(QStringLiteral("شرح (اختیاری)"));
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 2 + 18);
    layout->addWidget(plainLabel(QStringLiteral("شرح"), form));
    layout->addWidget(m_description);

    // The card: date, time, image (and what the page adds).
    auto *cardBody = new QWidget(form);
    m_cardLayout = new QVBoxLayout(cardBody);
    m_cardLayout->setContentsMargins(12, 8, 12, 12);
    m_cardLayout->setSpacing(8);
    DateTimeFieldSetup dateSetup;
    dateSetup.dividerBetween = true;
    dateSetup.paddedTime = false;
    m_dateTimeField = new DateTimeField(initial, cardBody, dateSetup);
    m_cardLayout->addWidget(m_dateTimeField);
    m_cardLayout->addWidget(divider(cardBody));
    m_image = new ImageAttachmentField(QStringLiteral("تصویر ضمیمه"), true, cardBody);
    m_cardLayout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(new BorderedCard(cardBody, QMargins(0, 0, 0, 0), form));

    // The save control: pinned under the form on a new invoice, at the end
    // of the form when editing.
    auto *saveArea = new QWidget(m_setup.editing ? form : static_cast<QWidget *>(this));
    auto *saveLayout = new QVBoxLayout(saveArea);
    // Inside the form the 16 pixel side margins are already there, so only the pinned area brings
    // its own.
    saveLayout->setContentsMargins(m_setup.editing ? 0 : 16, 8, m_setup.editing ? 0 : 16, 12);
    m_save = new RaisedButton(m_setup.saveText, saveArea);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(48);
    m_guard.watch(m_save);
    m_spinner = new CircularProgress(saveArea);
    m_spinner->hide();
    saveLayout->addWidget(m_save);
    saveLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    if (m_setup.editing) {
        layout->addWidget(saveArea);
        layout->addStretch(1);
    } else {
        layout->addStretch(1);
        layout->addSpacing(16);
        // A light band under the pinned button (the style reaches the band only).
        saveArea->setObjectName(QStringLiteral("saveBand"));
        saveArea->setAttribute(Qt::WA_StyledBackground);
        saveArea->setStyleSheet(QStringLiteral("#saveBand { background: #F2F4F8; }"));
        outer->addWidget(saveArea);
    }

    // Lines the derived page put into m_items before calling build() appear through this first
    // call; without it the total label would stay blank until the first change.
    rebuildItems();
    showBalance();

    connect(m_addItem, &QPushButton::clicked, this, [this] {
        if (!m_guard.isBusy() && !m_saved)
            openPicker();
    });
    connect(m_image, &ImageAttachmentField::imagePicked, this, [this](const QString &file) { m_imageFile = file; });
    // After a removal m_imageFile is empty, the same as before the first pick, so on its own it
    // does not tell the two apart.
    connect(m_image, &ImageAttachmentField::imageRemoved, this, [this] { m_imageFile.reset(); });
    connect(m_save, &QPushButton::clicked, this, &InvoicePage::save);

    // The invoice controller is this page's own; the transaction controller
    // belongs to the opener, so this page only listens to it.
    m_invoice->listen(this, [this](const InvoiceController::StatePtr &state) { onInvoiceState(state); });
    // The lambdas hold their own shared pointer, which keeps the controller alive for as long as
    // the connections exist. close() can run twice, once when the page is removed and again when
    // it is destroyed.
    connect(this, &Page::removed, this, [invoice = m_invoice] { invoice->close(); });
    // destroyed() is sent from the QObject destructor, when m_invoice is already gone, so the
    // captured copy is the one that must be used. It covers a page deleted without having been
    // removed first.
    connect(this, &QObject::destroyed, [invoice = m_invoice] { invoice->close(); });
    // Without a transaction controller the page still builds and edits lines; save() then returns
    // without sending.
    if (m_transactions)
        m_transactions->listen(this, [this](const TransactionController::StatePtr &state) { onTransactionState(state); });
    if (m_ledger)
        m_ledger->listen(this, [this](const LedgerController::StatePtr &) { onLedgerChanged(); });
}

// Looked up by id on each call, so callers should not hold on to the result across ledger changes.
// A null answer means the current record has no such party: save() then refuses and
// onLedgerChanged() closes the page.
std::shared_ptr<AccountParty> InvoicePage::party() const {
    // The request's object stands in only while the ledger holds no record.
    if (m_ledger && m_ledger->user())
        return ledgerlookup::party(m_ledger.get(), m_partyId);
    return m_setup.party;
}

void InvoicePage::showBalance() {
    const InvoiceBalanceLine balance = balanceLine();
    m_balanceLabel->setText(balance.text);
    m_balanceLabel->setStyleSheet(QStringLiteral("color: %1;").arg(styleSheetColor(balance.colour)));
}

void InvoicePage::onLedgerChanged() {
    if (party()) {
        showBalance();
        return;
    }
    // The party left the current record: a saved invoice still closes with
    // its result; an unsaved one has nobody to go to.
    if (m_saved) {
        finish();
        return;
    }
    // A page waiting for its save stays open, so that the answer still finds it; if the save
    // fails, the next ledger change makes this decision again. popPage() closes without a result.
    if (!m_guard.isBusy() && isShown())
        if (Navigator *nav = navigator())
            nav->popPage(this);
}

QLabel *InvoicePage::dateLabel() const {
    return m_dateTimeField->dateLabel();
}

QLabel *InvoicePage::timeLabel() const {
    return m_dateTimeField->timeLabel();
}

QPushButton *InvoicePage::dateButton() const {
    return m_dateTimeField->dateButton();
}

QPushButton *InvoicePage::timeButton() const {
    return m_dateTimeField->timeButton();
}

// Empty before build() has made the field, and empty when the field holds no valid date and time.
std::optional<QDateTime> InvoicePage::dateTime() const {
    const QDateTime held = m_dateTimeField ? m_dateTimeField->dateTime() : QDateTime();
    return held.isValid() ? std::optional<QDateTime>(held) : std::nullopt;
}

// Summed from the lines on each call rather than stored, so it cannot drift from m_items.
qint64 InvoicePage::total() const {
    return invoiceTotal(m_items, m_currency);
}

// Must follow each change to m_items: the model, the total, the visibility of the box and the
// height of the list are all refreshed here and nowhere else in this class.
void InvoicePage::rebuildItems() {
    m_itemsModel->setItems(m_items);
    m_totalLabel->setText(groupedPersianNumber(total()) + QLatin1Char(' ') + currencyWord(m_currency));
    m_itemsBox->setVisible(!m_items.empty());
    // At most a quarter of the window tall; the list scrolls inside.
    const int rowHeight = m_itemsView->sizeHintForRow(0) > 0 ? m_itemsView->sizeHintForRow(0) : 53;
    // The window height is read at the time of the call, so a resized window affects the list only
    // at the next rebuild. 800 stands in when no height is known.
    const int windowHeight = window() && window()->height() > 0 ? window()->height() : 800;
    // With 53 pixel rows in an 800 pixel window the limit is 200: three lines give 3 x 53 + 2 =
    // 161 and fit, five give 267 and are cut to 200 with scrolling. The inner max keeps one full
    // row in a low window: at 160 pixels a quarter is only 40, so 53 is used.
    m_itemsView->setFixedHeight(std::min(rowHeight * int(m_items.size()) + 2, std::max(rowHeight, windowHeight / 4)));
}

void InvoicePage::applyPickedDate(const QDate &day) {
    m_dateTimeField->applyPickedDate(day);
}

void InvoicePage::applyPickedTime(const QTime &time) {
    m_dateTimeField->applyPickedTime(time);
}

void InvoicePage::removeItemAt(int row) {
    // Lines are frozen from the press of save onwards, because issueDocument() later passes
    // m_items to the share sheet as the lines of the saved invoice.
    if (m_guard.isBusy() || m_saved || row < 0 || row >= int(m_items.size()))
        return;
    // The controller answers at once: the answer removes this row, not
    // another line of the same commodity.
    m_removingRow = row;
    m_invoice->add<InvoiceItemRemoveEvent>(m_items[size_t(row)]);
    // Cleared even if no removal was answered; otherwise a later removal from elsewhere would be
    // tied to this old row.
    m_removingRow = -1;
}

void InvoicePage::openItemSheet(const std::shared_ptr<Commodity> &commodity) {
    if (!commodity || !isShown())
        return;
    // The sheet shares m_invoice, so the line it makes reaches the page as an
    // InvoiceItemAddedState in onInvoiceState().
    auto *sheet = new InvoiceItemDialog(this, commodity, m_setup.direction, m_currency, m_invoice);
    sheet->open();
}

bool InvoicePage::returnsToPicker(const InvoiceItem &) const {
    return true;
}

// The controller's answer, not the button press, changes the lines. The picker's list is updated
// in the same step, so a commodity is not offered while a line holds it.
void InvoicePage::onInvoiceState(const InvoiceController::StatePtr &state) {
    if (const auto *added = stateAs<InvoiceItemAddedState>(state)) {
        const auto &commodity = added->item.commodity;
        // A commodity is on the invoice once: a second line is refused,
        // with the reason (the sheet closes on the answer).
        if (commodity && linesHold(m_items, commodity->id)) {
            if (isShown())
                showMySnackbar({commodityOnInvoiceText(), this, MySnackbarType::error});
            return;
        }
        m_items.push_back(added->item);
        // Set once and not reset here: adding a line and removing it again still counts as a
        // change.
        m_itemsChanged = true;
        if (commodity)
            takeFromAvailable(m_available, commodity->id);
        rebuildItems();
    } else if (const auto *removed = stateAs<InvoiceItemRemovedState>(state)) {
        // The line removed is the row pressed; a line that is the same in
        // every value otherwise.
        const auto sameLine = [&](const InvoiceItem &item) {
            // Commodities are compared as pointers, not by id, so a reloaded object with the same
            // id does not match.
            const InvoiceItem &gone = removed->item;
            return item.commodity == gone.commodity && item.quantity == gone.quantity &&
                   item.unitPrice == gone.unitPrice && item.lineTotal == gone.lineTotal;
        };
        auto found = m_items.end();
        // The remembered row counts only if it still holds the removed line. With identical lines
        // in rows 0 and 2 and the sign of row 2 pressed, row 2 goes; the search alone would take
        // row 0.
        if (m_removingRow >= 0 && m_removingRow < int(m_items.size()) && sameLine(m_items[size_t(m_removingRow)]))
            found = m_items.begin() + m_removingRow;
        else
            found = std::find_if(m_items.begin(), m_items.end(), sameLine);
        m_removingRow = -1;
        if (found == m_items.end())
            return;
        // Copied because erasing invalidates `found`, while the commodity is still needed below.
        const InvoiceItem item = *found;
        // The erase has to come before linesHold(): with the line still in the list its own
        // commodity would count as held and would not return to the picker.
        m_items.erase(found);
        m_itemsChanged = true;
        // Back to the picker once no line holds it (a saved invoice may
        // hold one commodity on two lines).
        if (item.commodity && returnsToPicker(item) && !linesHold(m_items, item.commodity->id))
            returnToAvailable(m_available, item.commodity);
        rebuildItems();
    }
}

void InvoicePage::setSpinner(bool shown) {
    m_save->setVisible(!shown);
    m_spinner->setVisible(shown);
}

void InvoicePage::save() {
    if (m_saved || !m_transactions || !party())
        return;
    // Nothing more is sent until the controller answers this save.
    const LedgerRequest request = m_setup.request.renewed();
    // The id taken here is the one answersSave() later compares with. A second press while the
    // guard is taken stops at this point and sends nothing.
    if (!m_guard.begin(request.id))
        return;
    // Shown before sending: should the answer arrive within sendSave(), endSave() or onSaved() has
    // the last word on the spinner.
    setSpinner(true);
    sendSave(request);
}

// For a save that failed. onSaved() does not call it, because releasing the guard would allow the
// same invoice to be sent again.
void InvoicePage::endSave() {
    m_guard.end();
    setSpinner(false);
}

void InvoicePage::showFailure(const QString &message) {
    showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
}

void InvoicePage::onTransactionState(const TransactionController::StatePtr &state) {
    // After the save, later states of the shared controller must not bring the spinner or the
    // button back.
    if (m_saved)
        return;
    // A busy state is not matched to a request, so work started by the opener shows the spinner
    // here too; the next state that is not busy sets it back according to the guard.
    if (stateAs<TransactionBusyState>(state)) {
        setSpinner(true);
        return;
    }
    // The opener shares the controller: its own answers leave a save of
    // this page waiting.
    setSpinner(m_guard.isBusy());
    if (const auto *invalid = stateAs<TransactionInvalidState>(state)) {
        if (!answersSave(invalid->request.id))
            return;
        endSave();
        if (isShown())
            showFailure(invalid->message);
        return;
    }
    // Passed on without checking whose answer it is: the derived page has to ask answersSave()
    // before it treats a state as the result of its own save.
    onOwnTransactionState(state);
}

// `saved` must not be null, as it is dereferenced for the dialog. Setting m_saved first makes the
// other handlers treat the page as done while the dialog is open.
void InvoicePage::onSaved(const std::shared_ptr<BookTransaction> &saved) {
    // The guard stays taken: the invoice is saved once.
    m_saved = saved;
    // The button stays away: the invoice is saved once.
    m_save->setEnabled(false);
    setSpinner(false);
    m_save->hide();
    QPointer<InvoicePage> self(this);
    // If the dialog cannot be shown, no choice will come back, so the page closes at once with its
    // result. The weak pointer covers a choice that arrives after the page has been deleted.
    if (!showInvoiceSavedDialog(this, *saved, [self](InvoiceSavedChoice choice) {
            if (!self)
                return;
            if (choice == InvoiceSavedChoice::issue)
                self->issueDocument();
            else
                self->finish();
        }))
        finish();
}

void InvoicePage::issueDocument() {
    InvoiceShareArgs args;
    args.saved = m_saved;
    const auto current = party();
    // When the party has left the ledger the opener's object is used, so a saved invoice can still
    // be issued.
    args.party = current ? current : m_setup.party;
    args.items = m_items;
    args.dateTime = dateTime();
    args.editing = m_setup.editing;
    args.countedCostRial = countedCostRial();
    // The sheet borrows m_loading by address, so it must not use it after this page is gone.
    auto *sheet = new InvoiceShareSheet(this, std::move(args), m_invoice, &m_loading);
    QPointer<InvoicePage> self(this);
    // Whatever closes the sheet, the page closes with the saved invoice.
    connect(sheet, &ModalLayer::closed, this, [self] {
        if (self)
            self->finish();
    });
    // The page does not count on closed() from a sheet that failed to open.
    if (!sheet->open())
        finish();
}

// Does nothing without a saved invoice or when the page is not shown, so the several paths that
// end here may call it more than once.
void InvoicePage::finish() {
    if (!m_saved || !isShown())
        return;
    if (Navigator *nav = navigator())
        nav->finish(this, m_saved);
}

// Three cases: a saved invoice closes with its result, a save under way swallows the back action
// so the page stays for its answer, and otherwise the page closes in the usual way.
void InvoicePage::handleBack() {
    if (m_saved) {
        finish();
        return;
    }
    if (m_guard.isBusy())
        return;
    Page::handleBack();
}
