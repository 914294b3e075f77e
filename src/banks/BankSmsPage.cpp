/*
 * Shows a tab that switches between an invitation to grant message access and a searchable,
 * filterable list. Searches, filters and permission requests go to the controller as events. Its
 * states come back to onState, which keeps the state, opens the dialog, toast or sheet it calls
 * for, updates the stored lists and then redraws chips and body. The loaded, found and filtered
 * lists are kept side by side, and shownItems picks the one the model gets. A tapped record leads
 * through the party picker to the transaction add page, whose result returns as a registration
 * event.
 */
#include "banks/BankSmsPage.h"

#include "banks/BankSmsFilterChips.h"
#include "banks/BankSmsFilterSheet.h"
#include "banks/BankSmsListModel.h"
#include "banks/BankSmsLists.h"
#include "banks/BankSmsNumbersSheet.h"
#include "banks/BankSmsPartyPickerSheet.h"
#include "banks/BankSmsTileDelegate.h"
#include "core/records/Book.h"
#include "core/records/BookTransaction.h"
#include "core/records/User.h"
#include "home/EntryPoints.h"
#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "platform/SmsSource.h"
#include "ui/AppTheme.h"
#include "ui/ControllerBinding.h"
#include "ui/FlowLayout.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/Page.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/RaisedButton.h"
#include "ui/Toast.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are positions in m_body, so the constructor has to add the invitation before the list
// page.
enum BodyIndex { invitationView = 0, listView = 1 };

// The dialog is returned already open so that onState can keep it and hold back the load until it
// closes.
PlatformAlertDialog *showBankSmsInfoDialog(QWidget *context) {
    auto *dialog = new PlatformAlertDialog(context);
    dialog->setTitleIcon(materialPixmap(0xe88e, 32, appTheme().seed));  // info
    dialog->setMessage(QStringLiteral("لیست پیامک ها فقط در همین دستگاه ذخیره و نمایش داده میشوند. اگر از حساب "
                                      "کاربری در دستگاه دیگری استفاده میکنید، توجه کنید که در دستگاه دیگر لیست "
                                      "پیامک ها در دسترس نیست."),
                       appTheme().font(TextStyle::bodyMedium));
    dialog->addAction(QStringLiteral("خواندم"), AlertActionRole::defaultAction, [] {});
    dialog->open();
    return dialog;
}

void showSmsPermissionToast(QWidget *context) {
    showToast(context, QStringLiteral("دسترسی به sms را فعال کنید"), QColor(0x09, 0x2A, 0x5A), QColor(Qt::white), 16);
}

// A state that matches none of these, such as loading or a refused permission, brings the
// invitation back. A failed registration is named here so that the list stays in view with its
// error message.
bool showsList(const BankSmsController::StatePtr &state) {
    return stateAs<BankSmsLoadedState>(state) || stateAs<BankSmsRegisteredState>(state) ||
           stateAs<BankSmsSearchResultState>(state) || stateAs<BankSmsFilteredState>(state) ||
           stateAs<BankSmsPermissionGrantedState>(state) || stateAs<BankSmsRegisterFailedState>(state);
}

}  // namespace

BankSmsPage::BankSmsPage(const HomeTabContext &context, QWidget *parent)
    : BankSmsPage(context, makeController<BankSmsController>(), parent) {}

// Members are initialised in declaration order: m_controller must stay declared before m_state,
// which reads its first value through it. The parameter has been moved from by then and can't be
// used instead.
BankSmsPage::BankSmsPage(const HomeTabContext &context, std::shared_ptr<BankSmsController> controller,
                         QWidget *parent)
    : HomeTabPage(context, parent), m_controller(std::move(controller)), m_state(m_controller->state()) {
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    layout->addWidget(m_body);

    // The invitation to let the program read the messages.
    auto *invitation = new QWidget;
    auto *invitationLayout = new QVBoxLayout(invitation);
    invitationLayout->setContentsMargins(24, 24, 24, 24);
    invitationLayout->setSpacing(12);
    invitationLayout->addStretch(1);
    auto *headline = new QLabel(QStringLiteral("پیامک های بانکی اینجا نمایش داده میشوند"));
    headline->setTextFormat(Qt::PlainText);
    headline->setAlignment(Qt::AlignCenter);
    headline->setWordWrap(true);
    headline->setFont(theme.font(TextStyle::titleMedium));
    invitationLayout->addWidget(headline);
    auto *hint = new QLabel(QStringLiteral("برای ثبت تراکنش های بانکی، امکان خواندن پیامک را فعال کنید"));
    hint->setTextFormat(Qt::PlainText);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setFont(theme.font(TextStyle::bodyMedium));
    invitationLayout->addWidget(hint);
    auto *read = new RaisedButton(materialIcon(0xe625, theme.raisedButtonForeground), QStringLiteral("خواندن پیامک"));
    read->setObjectName(QStringLiteral("readSms"));
    // The click only sends the request; granted, denied and permanently denied each come back as a
    // state in onState.
    connect(read, &QPushButton::clicked, this, [this] { m_controller->add<BankSmsPermissionRequestEvent>(); });
    invitationLayout->addWidget(read, 0, Qt::AlignHCenter);
    invitationLayout->addStretch(2);
    m_body->addWidget(invitation);

    // The list with its search field, filter button and chips.
    auto *listPage = new QWidget;
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(12, 12, 12, 0);
    listLayout->setSpacing(0);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("smsSearch"));
    m_search->setPlaceholderText(QStringLiteral("جستجو در پیام ها"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(materialIcon(0xe8b6, theme.onSurfaceVariant), QLineEdit::LeadingPosition);
    m_search->setFont(theme.font(TextStyle::bodyMedium));
    m_search->setMinimumHeight(40);
    // Runs on each change of the text, the clear button included. The lambda reads m_allItems when
    // it runs, so a search covers the latest loaded list and not an earlier result.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller->add<BankSmsSearchEvent>(m_allItems, text); });
    searchRow->addWidget(m_search, 1);
    m_filterButton = new QToolButton;
    m_filterButton->setObjectName(QStringLiteral("smsFilter"));
    m_filterButton->setIcon(materialIcon(0xe429, theme.seed));  // tune
    m_filterButton->setIconSize(QSize(24, 24));
    m_filterButton->setAutoRaise(true);
    m_filterButton->setToolTip(QStringLiteral("مرتب سازی و فیلتر"));
    connect(m_filterButton, &QToolButton::clicked, this, &BankSmsPage::openFilterSheet);
    searchRow->addWidget(m_filterButton);
    listLayout->addLayout(searchRow);

    m_chipsGap = new QWidget;
    m_chipsGap->setFixedHeight(8);
    listLayout->addWidget(m_chipsGap);
    m_chips = new QWidget;
    m_chipsLayout = new FlowLayout(m_chips);
    m_chipsLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_chips);
    listLayout->addSpacing(12);

    m_model = new BankSmsListModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("smsList"));
    m_list->setModel(m_model);
    // A view doesn't take ownership of its delegate, so the delegate gets the list as its parent
    // to be deleted with it.
    m_list->setItemDelegate(new BankSmsTileDelegate(m_list));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setWordWrap(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { openSms(m_model->at(index.row())); });
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex &index) { openSms(m_model->at(index.row())); });
    listLayout->addWidget(m_list, 1);
    m_empty = new QLabel(QStringLiteral("موردی یافت نشد"));
    m_empty->setObjectName(QStringLiteral("noSms"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setFont(theme.font(TextStyle::bodyLarge));
    // The list and this label have the same stretch, and refreshBody shows just one of them, so
    // the visible one fills the height.
    listLayout->addWidget(m_empty, 1);
    m_body->addWidget(listPage);

    // Bound after the widgets are built, because onState reaches the chips, the model and the
    // body.
    bindController(this, m_controller, [this](const BankSmsController::StatePtr &state) { onState(state); });
    if (ledger()) {
        // The active search or filter runs again after every ledger change;
        // out of view, once the page comes into view.
        ledger()->listen(this, [this](const LedgerController::StatePtr &) {
            // Several ledger changes while the page is hidden only set the flag again, so they
            // cost one rerun when it is next shown.
            m_rerunOnShow = !isVisible();
            if (!m_rerunOnShow)
                rerunResults();
        });
    }
    // The controller may be handed in with a state already reached, so the first view is taken
    // from m_state and doesn't wait for a new state.
    refreshBody();
}

// A filtered state comes before text in the search field, so at most one event is sent. The filter
// goes out with the sort and direction flags stored from the last filtered state; blank search
// text sends nothing.
void BankSmsPage::rerunResults() {
    if (stateAs<BankSmsFilteredState>(m_state))
        sendFilter(m_sortType, m_showDeposits, m_showWithdrawals, m_allItems);
    else if (!m_search->text().trimmed().isEmpty())
        m_controller->add<BankSmsSearchEvent>(m_allItems, m_search->text());
    refreshBody();
}

// Both this and showEvent may find the pending flag. Whichever runs first clears it before the
// rerun, so the other doesn't repeat the work.
void BankSmsPage::catchUp() {
    HomeTabPage::catchUp();
    if (m_rerunOnShow) {
        m_rerunOnShow = false;
        rerunResults();
    }
}

void BankSmsPage::showEvent(QShowEvent *event) {
    HomeTabPage::showEvent(event);
    if (m_rerunOnShow) {
        m_rerunOnShow = false;
        rerunResults();
    }
    // The shell builds every tab at once; this one starts (and may show its
    // one-time notice) when the user first comes to it.
    if (!m_opened) {
        // A show event comes each time the tab returns to view; this flag limits the opening event
        // to the first.
        m_opened = true;
        m_controller->add<BankSmsPageOpenedEvent>();
    }
}

BankSmsPage::~BankSmsPage() {
    // A page destroyed during a load gets no later state that would hide the overlay, so it is
    // hidden here.
    hideLoading(m_overlay);
}

// The filtered list counts only while the current state is a filtered one, and then even when
// empty: 40 loaded messages with no match show 0 rows. The result refers to a member, so its
// content changes with the next state that replaces that list.
const BankSmsList &BankSmsPage::shownItems() const {
    if (stateAs<BankSmsFilteredState>(m_state))
        return m_filteredItems;
    if (!m_searchItems.isEmpty())
        return m_searchItems;
    return m_allItems;
}

// The state is stored first because shownItems and refreshBody read m_state and not the parameter.
// The tests are separate rather than an else chain, so one state can trigger several of them, for
// example a message and a new list.
void BankSmsPage::onState(const BankSmsController::StatePtr &state) {
    m_state = state;
    if (stateAs<BankSmsInfoState>(state))
        m_infoDialog = showBankSmsInfoDialog(this);
    if (stateAs<BankSmsPermissionDeniedState>(state))
        showMySnackbar({QStringLiteral("برای ثبت پیامک ها دسترسی به sms ضروری است"), this, MySnackbarType::info});
    if (stateAs<BankSmsPermissionPermanentlyDeniedState>(state)) {
        showSmsPermissionToast(this);
        // The entry point may be unset or may give no source; in both cases the toast is all that
        // happens.
        if (auto source = entryPoints().smsSource ? entryPoints().smsSource() : nullptr)
            source->openSettings();
    }
    // The load waits only for a notice that is still open. With none shown, one already destroyed
    // (the QPointer is then null) or one already closing, it starts at once.
    if (stateAs<BankSmsPermissionGrantedState>(state)) {
        // The one-time notice is read first: the senders sheet that a load
        // may open would cover it.
        if (m_infoDialog && !m_infoDialog->isClosing())
            connect(m_infoDialog, &ModalLayer::closed, this, [this] { m_controller->add<BankSmsLoadEvent>(); });
        else
            m_controller->add<BankSmsLoadEvent>();
    }
    if (const auto *items = stateAs<BankSmsItemsState>(state); items && items->unreadCount > 0)
        showMySnackbar({BankSmsController::unreadMessage(items->unreadCount), this, MySnackbarType::error});
    // Only a confirmed sheet sends the save event; one closed without confirming sends nothing
    // from here.
    if (const auto *needed = stateAs<BankSmsNumbersNeededState>(state)) {
        auto *sheet = new BankSmsNumbersSheet(this, needed->items);
        connect(sheet, &BankSmsNumbersSheet::confirmed, this, [this](const BankSmsList &selected) {
            m_controller->add<BankSmsNumbersSaveEvent>(selected);
        });
        sheet->open();
    }
    // Each state other than loading hides the overlay, so success and failure need no hiding of
    // their own.
    if (stateAs<BankSmsLoadingState>(state))
        showLoading(m_overlay, this);
    else
        hideLoading(m_overlay);
    if (const auto *failed = stateAs<BankSmsLoadFailedState>(state))
        showMySnackbar({failed->message, this, MySnackbarType::error});
    if (const auto *failed = stateAs<BankSmsRegisterFailedState>(state))
        showMySnackbar({failed->message, this, MySnackbarType::error});
    if (const auto *registered = stateAs<BankSmsRegisteredState>(state))
        // Every list the page shows takes the mark, so a registered SMS is
        // struck through and refused wherever it is tapped again.
        markRegisteredIn(registered->smsId, {&m_allItems, &m_searchItems, &m_filteredItems});
    // Older results belong to the previous load and are dropped. The sort type and direction flags
    // stay, so the filter sheet still opens with the last choice.
    if (const auto *loaded = stateAs<BankSmsLoadedState>(state)) {
        m_allItems = loaded->items;
        m_searchItems.clear();
        m_filteredItems.clear();
    }
    if (const auto *found = stateAs<BankSmsSearchResultState>(state))
        m_searchItems = found->items;
    if (const auto *filtered = stateAs<BankSmsFilteredState>(state)) {
        // An empty result shows as an empty list with its notice, never an
        // older list under the new chips.
        m_filteredItems = filtered->items;
        // These three are what the filter sheet opens with and what rerunResults sends again, so
        // they follow the filter that was really applied.
        m_showDeposits = filtered->showDeposits;
        m_showWithdrawals = filtered->showWithdrawals;
        m_sortType = filtered->sortType;
    }
    // Both calls read the lists, so they have to come after all the updates above.
    rebuildChips(state);
    refreshBody();
}

// The chips are built anew for each state, so a state that isn't filtered removes them. A default
// filter still shows the chip area but not the gap above it.
void BankSmsPage::rebuildChips(const BankSmsController::StatePtr &state) {
    m_chipsLayout->clear();
    const auto *filtered = stateAs<BankSmsFilteredState>(state);
    m_chipsGap->setVisible(filtered && !filtered->isDefault);
    m_chips->setVisible(filtered != nullptr);
    if (!filtered)
        return;
    auto *chips = new BankSmsFilterChips(*filtered, m_allItems, m_chips);
    // The signal is wired straight to sendFilter, so its arguments have to keep the same order and
    // types.
    connect(chips, &BankSmsFilterChips::filterRequested, this, &BankSmsPage::sendFilter);
    m_chipsLayout->addWidget(chips);
}

// While the invitation shows, the function stops early and the model keeps its old rows. They are
// replaced the next time a list state arrives.
void BankSmsPage::refreshBody() {
    const bool list = showsList(m_state);
    m_body->setCurrentIndex(list ? listView : invitationView);
    if (!list)
        return;
    const BankSmsList &items = shownItems();
    m_model->setItems(items);
    m_list->setVisible(!items.isEmpty());
    m_empty->setVisible(items.isEmpty());
}

void BankSmsPage::openFilterSheet() {
    auto *sheet = new BankSmsFilterSheet(this, m_sortType, m_showDeposits, m_showWithdrawals);
    connect(sheet, &BankSmsFilterSheet::confirmed, this,
            [this](BankSmsListSortType sortType, bool deposits, bool withdrawals) {
                // The list is read at confirmation, not when the sheet opens, so a load finished
                // in between is included. Filtering starts from all messages, so a new filter
                // never narrows an earlier one.
                sendFilter(sortType, deposits, withdrawals, m_allItems);
            });
    sheet->open();
}

// The filter sheet, the chips and rerunResults all send their filters through here. The page's own
// filter fields change only when the filtered state comes back.
void BankSmsPage::sendFilter(BankSmsListSortType sortType, bool showDeposits, bool showWithdrawals,
                             const BankSmsList &items) {
    m_controller->add<BankSmsFilterEvent>(sortType, showDeposits, showWithdrawals, items);
}

// An SMS already marked as registered stops here with a notice, before a party can be picked for
// it a second time.
void BankSmsPage::openSms(const BankSmsPtr &sms) {
    if (!sms)
        return;
    if (sms->registered) {
        showMySnackbar({QStringLiteral("قبلا ثبت شده"), this, MySnackbarType::info});
        return;
    }
    // Without a user or an active book the list stays empty, and the sheet opens all the same.
    AccountPartyList parties;
    if (user() && user()->activeBook)
        parties = user()->activeBook->accountPartyList;
    auto *sheet = new BankSmsPartyPickerSheet(this, sms->ioType == BankSmsIOType::income, std::move(parties));
    // The record is captured by copy, so the choice still applies to the tapped SMS if the lists
    // are replaced while the sheet is open.
    connect(sheet, &BankSmsPartyPickerSheet::chosen, this,
            [this, sms](const std::shared_ptr<AccountParty> &party) { registerSms(sms, party); });
    sheet->open();
}

// Needs an enclosing Page with a navigator and a transaction add page to push; if one is absent,
// it returns without a message.
void BankSmsPage::registerSms(const BankSmsPtr &sms, const std::shared_ptr<AccountParty> &party) {
    Page *shell = Page::of(this);
    Navigator *navigator = shell ? shell->navigator() : nullptr;
    if (!sms || !party || !navigator || !entryPoints().transactionAddPage)
        return;
    // The party and the record as the ledger holds them now.
    const std::shared_ptr<AccountParty> current = ledger() ? ledgerlookup::party(ledger().get(), party->id) : party;
    // With a ledger, a party it no longer holds ends the registration. Without one, the party
    // passed in is used as it is.
    if (!current)
        return;
    TransactionDraft draft;
    draft.party = current;
    draft.direction =
        sms->ioType == BankSmsIOType::income ? BookTransActionType::income : BookTransActionType::outcome;
    draft.user = user();
    // Made for this party of the current book: the answer goes there.
    draft.request = ledger() ? ledger()->request(current->id)
                             : LedgerRequest::forBook(user(), user() ? user()->activeBook : nullptr, current->id);
    // The amount is set only if the whole text fits a qint64: "1500000" gives 1500000, while an
    // empty or overlong text leaves the draft's own initial amount.
    bool readable = false;
    const qint64 amount = sms->amountText.toLongLong(&readable);
    if (readable)
        draft.amount = amount;
    draft.description = sms->body;

    // The callback can run after this page is gone, so it holds a QPointer, which turns null then,
    // and a copy of the id. A null transaction marks nothing.
    QPointer<BankSmsPage> page(this);
    const qint64 smsId = sms->smsId;
    // The add page's controller hands the transaction to the ledger (also
    // when the page is left before the answer); here the message is only
    // marked as registered.
    navigator->push(entryPoints().transactionAddPage(draft), nullptr,
                    [page, smsId](const std::shared_ptr<BookTransaction> &transaction) {
                        if (transaction && page)
                            page->m_controller->add<BankSmsRegisterEvent>(smsId, transaction);
                    });
}
