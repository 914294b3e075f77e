/*
 * Shows the parties of the current book beneath a card with the book's balance, and turns taps,
 * typing and switches into controller events. Answers come back through onState, which updates the
 * stored query, period, figures and list; ledger changes come through onLedgerState, which moves
 * the page to the right book's list and asks for new parties or totals. Most of these paths end in
 * showListArea, which works out the visible rows from m_latest, m_query and m_parties, at once or,
 * for a hidden page, later. The party list is shared with the book object, so it has to be pointed
 * anew when that object is replaced, before the redraw.
 */
#include "ledger/AccountPartiesPage.h"

#include "home/data/PartyChanges.h"

#include "core/CommonMessages.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "ledger/AccountPartiesFilterChips.h"
#include "ledger/AccountPartiesFilterSheet.h"
#include "ledger/AccountPartiesListModel.h"
#include "ledger/AccountPartyNewSheet.h"
#include "ledger/AccountPartyPageLauncher.h"
#include "ledger/AccountPartyTile.h"
#include "ledger/NeedBookDialog.h"
#include "ui/AppTheme.h"
#include "ui/OneHeightListView.h"
#include "ui/FormLabels.h"
#include "ui/CircularProgress.h"
#include "ui/CoachMarkOverlay.h"
#include "ui/ControllerBinding.h"
#include "ui/Icons.h"
#include "ui/ModalLayer.h"
#include "ui/OverlayHost.h"
#include "ui/RaisedButton.h"
#include "ui/SearchField.h"
#include "ui/ToggleSwitch.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t filterGlyph = 0xe152;  // filter_list
constexpr char16_t addGlyph = 0xe145;     // add

// The values are the indexes of the pages in m_listArea. build() inserts the pages in this same
// order, 0, 1, 2; a new page needs its place in both, or setCurrentIndex shows the wrong one.
enum ListAreaPage { listPage, progressPage, messagePage };

QString noPartiesText() {
    return QStringLiteral("هنوز هیچ طرف حسابی ثبت نشده");
}

QString nothingFoundText() {
    return QStringLiteral("موردی یافت نشد");
}

QString loadFailedText() {
    // U+200C is the zero-width non-joiner: it keeps the letters on its two sides from joining
    // without showing a space. Written as an escape it stays visible in the source.
    return QStringLiteral("خطایی در دریافت لیست طرف\u200cحساب ها بوجوده آمده است.");
}

// The words of a tutorial target: white text 12 below the target.
CoachMarkTarget tutorialTarget(const QString &identifier, QWidget *target, CoachMarkTarget::Shape shape,
                               const QString &text) {
    CoachMarkTarget mark;
    mark.identifier = identifier;
    mark.target = target;
    mark.shape = shape;
    CoachMarkTarget::Content content;
    content.align = CoachMarkTarget::ContentAlign::bottom;
    content.padding = QMargins(20, 0, 20, 0);
    // The text is captured by value, because the builder can run after the reference passed to
    // this function has gone. The holder is made without a parent.
    content.build = [text] {
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 12, 0, 0);
        auto *label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(appTheme().font(TextStyle::titleSmall));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        layout->addWidget(label);
        return holder;
    };
    mark.contents.append(content);
    return mark;
}

}  // namespace

// m_latest starts with the state the controller is already in, so a page made for a controller
// with history can draw without waiting for the next state. The widgets have to exist before the
// controller and the ledger are bound, since both handlers write to them.
AccountPartiesPage::AccountPartiesPage(const HomeTabContext &context,
                                       std::shared_ptr<AccountPartiesController> controller, QWidget *parent)
    : HomeTabPage(context, parent), m_controller(std::move(controller)), m_latest(m_controller->state()) {
    // The page's list is the current book's list itself.
    if (const std::shared_ptr<Book> book = currentBook())
        m_parties = std::shared_ptr<AccountPartyList>(book, &book->accountPartyList);
    else
        m_parties = std::make_shared<AccountPartyList>();
    takeBookSummary(currentBook());
    build();
    bindController(this, m_controller, [this](const AccountPartiesController::StatePtr &state) { onState(state); });
    if (ledger())
        ledger()->listen(this, [this](const std::shared_ptr<const LedgerState> &state) { onLedgerState(state); });
    showSummary();
    showListArea();
    // Parties already in the book are shown without a read. An empty list looks the same whether
    // the book has no parties or they were not read yet, so it asks for them.
    if (m_parties->empty())
        loadParties();
}

AccountPartiesPage::~AccountPartiesPage() = default;

// Looked up anew at each call rather than kept, as the user's record and its active book can be
// replaced. Null without a user or without an active book; callers have to handle both.
std::shared_ptr<Book> AccountPartiesPage::currentBook() const {
    return user() ? user()->activeBook : nullptr;
}

void AccountPartiesPage::build() {
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(8);

    m_summaryCard = new AccountPartiesSummaryCard(this);
    layout->addWidget(m_summaryCard);

    // Everything below the card that sends something; it rests while the
    // controller is busy.
    m_controls = new QWidget(this);
    auto *controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    layout->addWidget(m_controls, 1);

    // The period of the summary, and the breakdown switch beside it.
    auto *periodLine = new QHBoxLayout;
    periodLine->setSpacing(4);
    m_periodRow = new QWidget(m_controls);
    m_periodRow->setObjectName(QStringLiteral("dateFilterRow"));
    auto *periodLayout = new QHBoxLayout(m_periodRow);
    periodLayout->setContentsMargins(4, 0, 4, 0);
    periodLayout->setSpacing(10);
    m_periods = new QButtonGroup(this);
    m_periods->setExclusive(true);
    const QList<std::pair<DateFilter, QString>> periods{
        {DateFilter::today, QStringLiteral("امروز")},
        {DateFilter::thisMonth, QStringLiteral("ماه\u200c\u200cجاری")},
        {DateFilter::total, QStringLiteral("کل")},
    };
    for (const auto &[period, label] : periods) {
        auto *button = new QRadioButton(label, m_periodRow);
        button->setFont(theme.font(TextStyle::titleSmall));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QRadioButton { spacing: 6px; padding: 6px 2px; }"
                                             "QRadioButton::indicator { width: 18px; height: 18px; }"));
        // The button's id is the DateFilter value itself. That lets idClicked be cast back to a
        // period, and lets showSummary and periodButton find a button from a period.
        m_periods->addButton(button, int(period));
        periodLayout->addWidget(button);
    }
    // The choice shows once the controller has the totals of it.
    connect(m_periods, &QButtonGroup::idClicked, this, [this](int id) {
        // The group has already checked the tapped button when idClicked arrives, so the mark is
        // put back on the period whose figures are on the card. With the total shown and today
        // tapped, total is checked again until a totals state for today reaches onState.
        // setChecked does not emit idClicked, so this does not call itself.
        if (QAbstractButton *shown = m_periods->button(int(m_period)))
            shown->setChecked(true);
        choosePeriod(DateFilter(id));
    });
    periodLine->addWidget(m_periodRow);
    periodLine->addStretch(1);
    periodLine->addWidget(plainLabel(QStringLiteral("تفکیک"), theme.font(TextStyle::titleSmall), m_controls));
    m_breakdownSwitch = new ToggleSwitch(m_controls);
    m_breakdownSwitch->setObjectName(QStringLiteral("breakdownSwitch"));
    m_breakdownSwitch->setScale(0.75);
    // m_breakdown is left alone here: it changes when the controller answers with a breakdown
    // state, and showSummary then sets the switch and the card together.
    connect(m_breakdownSwitch, &ToggleSwitch::toggleRequested, this,
            [this](bool shown) { m_controller->add<AccountPartiesBreakdownToggleEvent>(shown); });
    periodLine->addWidget(m_breakdownSwitch);
    controls->addLayout(periodLine);

    // The search field and the filter button.
    auto *searchLine = new QHBoxLayout;
    searchLine->setSpacing(8);
    m_search = new SearchField(QStringLiteral("جستجوی طرف حساب (نام، شماره همراه) "), m_controls);
    m_search->setObjectName(QStringLiteral("partySearch"));
    m_search->setFont(theme.font(TextStyle::bodyMedium));
    // Runs at each change of the text, clearing it included. The answer serves as a signal:
    // onState switches m_query, and drawListArea does the search itself with the text then in the
    // field.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller->add<AccountPartiesSearchEvent>(text, *m_parties); });
    searchLine->addWidget(m_search, 1);
    m_filterButton = new QToolButton(m_controls);
    m_filterButton->setObjectName(QStringLiteral("sortButton"));
    m_filterButton->setIcon(materialIcon(filterGlyph, theme.seed));
    m_filterButton->setIconSize(QSize(24, 24));
    m_filterButton->setFixedSize(40, 40);
    m_filterButton->setCursor(Qt::PointingHandCursor);
    m_filterButton->setToolTip(QStringLiteral("مرتب سازی و فیلتر"));
    m_filterButton->setAccessibleName(QStringLiteral("مرتب سازی و فیلتر"));
    m_filterButton->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: %1; }"
                                                 "QToolButton:pressed { background: %2; }")
                                      .arg(styleSheetColor(theme.primaryContainer),
                                           styleSheetColor(theme.primaryContainer.darker(110))));
    connect(m_filterButton, &QToolButton::clicked, this, [this] { openFilterSheet(); });
    searchLine->addWidget(m_filterButton);
    controls->addLayout(searchLine);

    // The chips get a function and not the list, because m_parties is pointed at another list when
    // the book changes. A list handed over here would go on being the first book's.
    m_chips = new AccountPartiesFilterChips(m_controller, [this] { return *m_parties; }, m_controls);
    m_chips->hide();
    controls->addWidget(m_chips);

    // The list, or a spinner, or a message in its place.
    m_listArea = new QStackedWidget(m_controls);
    // Rows of one height; the last one carries the space below the list.
    m_list = new OneHeightListView(m_listArea);
    m_list->setObjectName(QStringLiteral("partyList"));
    m_model = new AccountPartiesListModel(this);
    m_tile = new AccountPartyTile(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_tile);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // The row is looked up in the model, not in m_parties: after a search or a sort the two have
    // different rows.
    auto openParty = [this](const QModelIndex &index) {
        if (std::shared_ptr<AccountParty> party = m_model->partyAt(index.row()))
            openAccountPartyPage(this, party, false, ledger());
    };
    connect(m_list, &QListView::clicked, this, openParty);
    connect(m_list, &QListView::activated, this, openParty);
    m_listArea->insertWidget(listPage, m_list);

    auto *progressHolder = new QWidget(m_listArea);
    auto *progressLayout = new QVBoxLayout(progressHolder);
    m_progress = new CircularProgress(progressHolder);
    progressLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    m_listArea->insertWidget(progressPage, progressHolder);

    auto *messageHolder = new QWidget(m_listArea);
    auto *messageLayout = new QVBoxLayout(messageHolder);
    messageLayout->setSpacing(12);
    // One part of the spare height goes above the message and two parts below, so it sits a little
    // above the middle: of 300 spare pixels, 100 are above and 200 below.
    messageLayout->addStretch(1);
    m_messageImage = new QLabel(messageHolder);
    m_messageImage->setObjectName(QStringLiteral("nothingFoundImage"));
    m_messageImage->setAlignment(Qt::AlignCenter);
    messageLayout->addWidget(m_messageImage);
    m_message = plainLabel(QString(), theme.font(TextStyle::titleSmall), messageHolder);
    m_message->setObjectName(QStringLiteral("listMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    messageLayout->addWidget(m_message);
    messageLayout->addStretch(2);
    m_listArea->insertWidget(messagePage, messageHolder);
    controls->addWidget(m_listArea, 1);

    // The floating add button over the list.
    m_newParty = new RaisedButton(materialIcon(addGlyph, theme.raisedButtonForeground),
                                  QStringLiteral("طرف حساب جدید"), this);
    m_newParty->setObjectName(QStringLiteral("newPartyButton"));
    m_newParty->setIconSize(QSize(22, 22));
    m_newParty->setMinimumHeight(52);
    m_newParty->setStyleSheet(QStringLiteral("QPushButton { border-radius: 16px; padding: 0 18px; }"));
    m_newParty->adjustSize();
    // The sheet is not opened from here. The controller answers with a check state, and onState
    // then opens the sheet, asks for a book first, or does neither.
    connect(m_newParty, &QPushButton::clicked, this,
            [this] { m_controller->add<AccountPartiesNewPartyRequestEvent>(currentBook()); });
    // The button is a child of the page and in no layout, so that it can float over the list. Its
    // place is therefore set by hand, here and at each resize, and its enabled state apart from
    // that of m_controls.
    placeNewPartyButton();
}

// A sheet on its way out counts as none, so callers do not get one that is about to vanish. The
// QPointer becomes null by itself once the sheet is deleted.
AccountPartyNewSheet *AccountPartiesPage::newPartySheet() const {
    return m_newPartySheet && !m_newPartySheet->isClosing() ? m_newPartySheet.data() : nullptr;
}

CoachMarkOverlay *AccountPartiesPage::tutorial() const {
    return m_tutorial;
}

QRadioButton *AccountPartiesPage::periodButton(DateFilter period) const {
    return qobject_cast<QRadioButton *>(m_periods->button(int(period)));
}

// Makes up for a redraw put off while the page was hidden. drawListArea clears the flag, so
// whichever of this and showEvent runs first does the work and the other finds nothing to do. It
// draws directly, without asking showListArea, which would put the work off again on a page that
// is not visible yet.
void AccountPartiesPage::catchUp() {
    HomeTabPage::catchUp();
    if (m_listAreaOnShow)
        drawListArea(false);
}

void AccountPartiesPage::showEvent(QShowEvent *event) {
    HomeTabPage::showEvent(event);
    if (m_listAreaOnShow)
        drawListArea(false);
}

void AccountPartiesPage::resizeEvent(QResizeEvent *event) {
    HomeTabPage::resizeEvent(event);
    placeNewPartyButton();
}

void AccountPartiesPage::placeNewPartyButton() {
    const QSize size = m_newParty->sizeHint().expandedTo(QSize(0, 52));
    // The place is worked out for left to right, 16 from the right and bottom edges, and
    // visualRect mirrors it for right to left. On a page 400 wide a button 150 wide gets x = 400 -
    // 16 - 150 = 234, which becomes 16 when mirrored.
    const QRect logical(width() - 16 - size.width(), height() - 16 - size.height(), size.width(), size.height());
    m_newParty->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
    m_newParty->raise();
}

void AccountPartiesPage::showUser(const std::shared_ptr<User> &user) {
    HomeTabPage::showUser(user);
    // The shell's record changed (often in place): its book's currency and
    // parties show anew.
    showSummary();
    showListArea();
}

// Takes the figures stored in the book itself, which need no reading of its transactions. Without
// a book the summary falls back to its default values.
void AccountPartiesPage::takeBookSummary(const std::shared_ptr<Book> &book) {
    m_summary = book ? BookSummary{book->netAmount, book->debtSum, book->claimSum, book->status} : BookSummary{};
}

// Brings the card, the period buttons and the switch in line with the members, so whoever changes
// m_summary, m_period or m_breakdown has to call this afterwards. Without a book the card gets no
// currency and an empty currency text.
void AccountPartiesPage::showSummary() {
    const std::shared_ptr<Book> book = currentBook();
    m_summaryCard->show(m_summary, m_breakdown, book ? std::optional<BookCurrency>(book->bookCurrency) : std::nullopt,
                        book ? book->currency : QString());
    if (QAbstractButton *button = m_periods->button(int(m_period)))
        button->setChecked(true);
    m_breakdownSwitch->setChecked(m_breakdown);
}

// m_period stays as it is until the totals state comes back, so the period and the sums on the
// card change together.
void AccountPartiesPage::choosePeriod(DateFilter period) {
    m_controller->add<AccountPartiesTotalsEvent>(period, currentBook());
}

QString AccountPartiesPage::listMessage() const {
    return m_listArea->currentIndex() == messagePage ? m_message->text() : QString();
}

bool AccountPartiesPage::showsProgress() const {
    return m_listArea->currentIndex() == progressPage;
}

bool AccountPartiesPage::showsNothingFoundImage() const {
    // isVisibleTo asks whether the image would show if the list area did. isVisible would be false
    // for a page that is not on screen, even with the image set to show.
    return m_listArea->currentIndex() == messagePage && m_messageImage->isVisibleTo(m_listArea);
}

void AccountPartiesPage::showList(const AccountPartyList &parties, bool toTop) {
    if (parties.empty()) {
        showMessage(noPartiesText(), false);
        return;
    }
    // Read before setParties, since replacing the rows can move the scroll bar. When it is put
    // back, the bar limits it to its own range, as a search may have left fewer rows than before.
    const int scroll = m_list->verticalScrollBar()->value();
    const std::shared_ptr<Book> book = currentBook();
    m_model->setParties(parties, book ? book->bookCurrency : BookCurrency::rial);
    m_listArea->setCurrentIndex(listPage);
    if (toTop)
        m_list->scrollToTop();
    else
        m_list->verticalScrollBar()->setValue(scroll);
}

void AccountPartiesPage::showMessage(const QString &text, bool withImage) {
    // The rows are dropped along with their shared hold on the parties, so the list behind the
    // message has no outdated party left in it.
    m_model->setParties({}, BookCurrency::rial);
    m_message->setText(text);
    if (withImage) {
        // 150 high, filling the width it is given.
        const QPixmap image(QStringLiteral(":/images/searching.png"));
        m_messageImage->setPixmap(image.scaledToHeight(150, Qt::SmoothTransformation));
    }
    m_messageImage->setVisible(withImage);
    m_listArea->setCurrentIndex(messagePage);
}

// A hidden page just marks itself, so a run of states costs one draw when it comes into view. The
// late draw reads the members as they are then, and so shows the latest state; a wish to scroll to
// the top is not kept.
void AccountPartiesPage::showListArea(bool toTop) {
    if (isVisible())
        drawListArea(toTop);
    else
        m_listAreaOnShow = true;
}

void AccountPartiesPage::drawListArea(bool toTop) {
    m_listAreaOnShow = false;
    const AccountPartiesState *state = m_latest.get();
    // Just the stack's page changes here. The model keeps its rows and the list its scroll
    // position, which showList reads again for the redraw after the answer.
    if (dynamic_cast<const AccountPartiesBusyState *>(state)) {
        m_listArea->setCurrentIndex(progressPage);
        return;
    }
    // A failed load keeps its message in place even when m_parties holds parties and the ledger
    // asks for redraws, until a later state other than totals takes its place in m_latest.
    if (const auto *loaded = dynamic_cast<const AccountPartiesLoadedState *>(state);
        loaded && loaded->result.isFailure()) {
        showMessage(loadFailedText(), false);
        return;
    }
    // The list's own order is a fresh load's, the party changed last first:
    // the ledger keeps the book's list so after every change and refresh
    // (a list held without a ledger is put in that order here).
    if (!ledger())
        keepPartiesNewestFirst(*m_parties);
    // The active search or sort runs again over the current parties, so
    // the list never keeps a deleted or outdated party and takes in new
    // ones that match.
    switch (m_query) {
    case ListQuery::sort: {
        // The sorts by newest and oldest compare no dates: the first leaves the order of m_parties
        // alone and the second reverses it, so both rely on the list being newest first at this
        // point. With C, B, A in the list, oldest gives A, B, C. A status filter with none or all
        // three of its boxes chosen keeps every status.
        const AccountPartyList sorted = sortAndFilterParties(m_sortChoice, *m_parties);
        if (sorted.empty())
            showMessage(nothingFoundText(), true);
        else
            showList(sorted, toTop);
        return;
    }
    case ListQuery::search: {
        const AccountPartyList found = searchParties(m_search->text(), *m_parties);
        // With no parties at all the search is not to blame, so showList gets the empty list and
        // says that none are registered yet. A text of spaces alone counts as a search here, but
        // searchParties returns the whole list for it.
        if (found.empty() && !m_parties->empty())
            showMessage(nothingFoundText(), false);
        else
            showList(found, toTop);
        return;
    }
    case ListQuery::none:
        break;
    }
    showList(*m_parties, toTop);
}

void AccountPartiesPage::followCurrentBook() {
    // The pointer leads to the list but shares ownership of the whole book, so the list stays
    // valid even if the user's record lets go of that book. Without a current book the page keeps
    // the list it has.
    if (const std::shared_ptr<Book> book = currentBook())
        m_parties = std::shared_ptr<AccountPartyList>(book, &book->accountPartyList);
}

void AccountPartiesPage::loadParties() {
    // The request comes back inside the loaded state, where adoptLoadedList reads from it whether
    // the answer belongs to a record and to which book.
    m_controller->add<AccountPartiesLoadEvent>(ledger() ? ledger()->request() : LedgerRequest());
}

void AccountPartiesPage::adoptLoadedList(AccountPartyList loaded, const LedgerRequest &request) {
    const std::shared_ptr<Book> book = currentBook();
    if (ledger() && request.user) {
        // The controller handed the list to the ledger: the page follows the
        // current book's own list.
        followCurrentBook();
        return;
    }
    // Without a record the list is shown as loaded.
    const bool forShownBook = !request.user || (book && book->id == request.bookId);
    sortPartiesNewestFirst(loaded);
    // An answer that names a user and a book other than the current one is dropped, and the page
    // keeps its list. The list was taken by value, so it can be sorted and moved without touching
    // the one in the state.
    if (forShownBook)
        m_parties = std::make_shared<AccountPartyList>(std::move(loaded));
}

// Runs in a fixed order: remember the state for the list area, set what can be pressed, take over
// the state's data, then redraw. The redraw comes last because it reads m_query, m_parties and
// m_sortChoice, which the branches before it change.
void AccountPartiesPage::onState(const AccountPartiesController::StatePtr &state) {
    if (!state)
        return;
    // The list area shows the last list state; the totals that follow every
    // ledger state do not take its place.
    if (!stateAs<AccountPartiesTotalsState>(state))
        m_latest = state;
    const bool busy = stateAs<AccountPartiesBusyState>(state) != nullptr;
    // A busy page takes no input until the answer comes.
    m_controls->setEnabled(!busy);
    m_newParty->setEnabled(!busy);
    bool toTop = false;

    if (const auto *loaded = stateAs<AccountPartiesLoadedState>(state)) {
        // The book's transactions came with the parties, in one read.
        if (loaded->result.isSuccess())
            adoptLoadedList(loaded->result.value(), loaded->request);
    } else if (const auto *check = stateAs<AccountPartiesNewPartyCheckState>(state)) {
        if (check->openSheet)
            openNewPartySheet();
        if (check->needsBook) {
            (new NeedBookDialog(this))->open();
            if (ledger())
                ledger()->add<LedgerShowNewBookPageEvent>();
        }
    } else if (const auto *breakdown = stateAs<AccountPartiesBreakdownState>(state)) {
        m_breakdown = breakdown->shown;
        showSummary();
    } else if (stateAs<AccountPartiesOpenNewPartyState>(state)) {
        openNewPartySheet();
    } else if (const auto *totals = stateAs<AccountPartiesTotalsState>(state)) {
        m_period = totals->period;
        // The order of the fields matters: inSum goes where takeBookSummary puts debtSum, and
        // outSum where it puts claimSum. As bookTotals reckons it, 500 in and 200 out make a net
        // amount of 300 with the status debtor.
        m_summary = {totals->netAmount, totals->inSum, totals->outSum, totals->status};
        showSummary();
    } else if (stateAs<AccountPartiesTutorialState>(state)) {
        showTutorial();
    } else if (const auto *sorted = stateAs<AccountPartiesSortedState>(state)) {
        // The choice is taken from the state and kept whole, as the filter sheet opens with it and
        // each later redraw sorts by it.
        m_sortChoice = {sorted->sort, sorted->showClear, sorted->showCreditors, sorted->showDebtors};
        m_chips->showState(*sorted);
        m_query = ListQuery::sort;
    } else if (stateAs<AccountPartiesSearchResultState>(state)) {
        // Emptying the field goes back to the plain list, and that ends an active sort as well.
        // m_sortChoice is kept, so the filter sheet still opens with the last choice.
        m_query = m_search->text().isEmpty() ? ListQuery::none : ListQuery::search;
    } else if (const auto *added = stateAs<AccountPartiesAddedState>(state)) {
        // A party just added belongs at the head of a newest-first list, so a successful add
        // scrolls there. The other states keep the reader's position.
        toTop = added->result.isSuccess();
    }
    m_chips->setVisible(m_query == ListQuery::sort);
    showListArea(toTop);
}

void AccountPartiesPage::onLedgerState(const std::shared_ptr<const LedgerState> &state) {
    if (!state)
        return;
    if (const auto *selected = dynamic_cast<const LedgerBookSelectedState *>(state.get())) {
        // The new book's parties as the ledger holds them at once, while its
        // lists are read again.
        m_parties = std::make_shared<AccountPartyList>();
        // followCurrentBook changes nothing when there is no current book. The empty list set just
        // before makes sure that the former book's parties do not stay in that case.
        followCurrentBook();
        loadParties();
        // The figures stored in the book are shown under the total period, so a period chosen for
        // the former book is not carried over to them.
        m_period = DateFilter::total;
        takeBookSummary(selected->book);
        showSummary();
        showListArea();
        return;
    }
    if (const auto *deleted = dynamic_cast<const LedgerBookDeletedState *>(state.get())) {
        // The old pointer shared ownership of its book; a new empty list lets go of it and takes
        // its parties off the page until the load answers.
        m_parties = std::make_shared<AccountPartyList>();
        loadParties();
        takeBookSummary(deleted->user ? deleted->user->activeBook : nullptr);
        showSummary();
        showListArea();
        return;
    }
    if (dynamic_cast<const LedgerBookCreatedState *>(state.get())) {
        openNewPartySheet();
        return;
    }
    // Has to come before the redraw below: after a refresh the record can hold a new book object,
    // and m_parties would still lead to the list of the old one.
    followCurrentBook();
    // Every state of the record may change the book's figures (a refresh
    // brought a new record with its book's lists): the totals card follows,
    // for the period chosen.
    m_controller->add<AccountPartiesTotalsEvent>(m_period, currentBook());
    // Every change of the record redraws the list with its active query.
    showListArea();
}

AccountPartiesFilterSheet *AccountPartiesPage::openFilterSheet() {
    auto *sheet = new AccountPartiesFilterSheet(this, m_sortChoice, nullptr);
    // The confirm function is kept by the sheet and can't count on it still being there when it
    // runs, hence the guarded pointer. The page's own choice changes later, when the sorted state
    // arrives.
    QPointer<AccountPartiesFilterSheet> guard(sheet);
    sheet->setConfirm([this, guard](const PartySortChoice &choice) {
        if (guard)
            guard->close();
        m_controller->add<AccountPartiesSortEvent>(choice.sort, choice.showClear, choice.showCreditors,
                                                   choice.showDebtors, *m_parties);
    });
    return sheet->open() ? sheet : nullptr;
}

AccountPartyNewSheet *AccountPartiesPage::openNewPartySheet() {
    // A second request while the sheet is open gets that same sheet, so what was typed into it is
    // not covered by an empty one. One that is closing does not count, and a new sheet is made.
    if (m_newPartySheet && !m_newPartySheet->isClosing())
        return m_newPartySheet;
    auto *sheet = new AccountPartyNewSheet(this, m_controller, ledger());
    m_newPartySheet = sheet;
    return sheet->show() ? sheet : nullptr;
}

void AccountPartiesPage::showTutorial() {
    // Right after a book was made, the new-party sheet is open: it makes
    // way for the tutorial and comes back after it.
    const bool afterNewBook = ledger() && stateAs<LedgerBookCreatedState>(ledger()->state());
    if (afterNewBook) {
        if (OverlayHost *overlays = OverlayHost::of(this))
            if (auto *top = qobject_cast<ModalLayer *>(overlays->topModalLayer()))
                top->close();
    }
    // The shapes follow the widgets: the filter button is 40 by 40 with a corner radius of 20, so
    // a circle fits it, while the card, the period row and the switch get rounded rectangles.
    const QList<CoachMarkTarget> targets{
        tutorialTarget(QStringLiteral("bookStatusKey"), m_summaryCard, CoachMarkTarget::Shape::roundedRect,
                       QStringLiteral("در این قسمت وضعیت کلی دفترحساب نمایش داده میشود.")),
        tutorialTarget(QStringLiteral("dateFilterKey"), m_periodRow, CoachMarkTarget::Shape::roundedRect,
                       QStringLiteral("با استفاده از این گزینه ها میتوانید مشخص کنید وضعیت دفترحساب در چه زمانی نمایش "
                                      "داده شود.")),
        tutorialTarget(QStringLiteral("seprateStatusKey"), m_breakdownSwitch, CoachMarkTarget::Shape::roundedRect,
                       QStringLiteral("برای مشاهده وضعیت دفترحساب به تفکیک میزان طلب و بدهی اینجا بزنید.")),
        tutorialTarget(QStringLiteral("sortKey"), m_filterButton, CoachMarkTarget::Shape::circle,
                       QStringLiteral("برای مرتب سازی لیست اینجا بزنید.")),
    };
    // The page can be destroyed while the tutorial is still up, so the closing function holds it
    // weakly and does nothing once it is gone.
    QPointer<AccountPartiesPage> self(this);
    CoachMarkOverlay *overlay = createCoachMarkTutorial(this, targets, [self] {
        if (!self)
            return;
        if (!self->ledger())
            return;
        self->ledger()->add<LedgerDrawerTutorialEvent>();
        // The ledger's state is read again instead of reusing afterNewBook, as it may have moved
        // on during the tutorial. The sheet comes back if the new book is still the latest news.
        if (stateAs<LedgerBookCreatedState>(self->ledger()->state()))
            self->openNewPartySheet();
    });
    // Kept as a QPointer, so tutorial() gives null once the overlay is deleted, and set before
    // start() so that it already answers while the overlay starts.
    m_tutorial = overlay;
    overlay->start();
}
