#include "ledger/TransactionsPage.h"

#include "home/data/TransactionRules.h"

#include "core/LetGoOnWorker.h"
#include "core/records/User.h"
#include "home/data/TransactionOrder.h"
#include "ledger/BookTransactionsModel.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionFilterChips.h"
#include "ledger/TransactionFilterSheet.h"
#include "ui/AppTheme.h"
#include "ui/OneHeightListView.h"
#include "ui/ControllerBinding.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/SearchField.h"
#include "ui/ShareTextDialog.h"
#include "ui/pdf/PdfSaveDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

TransactionsPage::TransactionsPage(const HomeTabContext &context, std::shared_ptr<TransactionController> controller,
                                   QWidget *parent)
    : HomeTabPage(context, parent), m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("transactionsPage"));
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *searchRow = new QHBoxLayout();
    m_search = new SearchField(QStringLiteral("جستجو در مبالغ"), this);
    m_search->setObjectName(QStringLiteral("transactionSearch"));
    m_filter = new QToolButton(this);
    m_filter->setObjectName(QStringLiteral("filterButton"));
    m_filter->setIcon(QIcon(iconPixmap(IconFont::platform, 63750, 24, theme.text)));
    m_filter->setIconSize(QSize(24, 24));
    m_filter->setAutoRaise(true);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_filter);
    layout->addLayout(searchRow);

    m_chips = new TransactionFilterChips(this);
    m_chips->hide();
    layout->addWidget(m_chips);

    m_area = new QStackedWidget(this);
    m_area->setStyleSheet(QStringLiteral("QStackedWidget { background: white; border-radius: 12px; }"));
    m_model = new BookTransactionsModel(this);
    m_list = new OneHeightListView(m_area);
    m_list->setObjectName(QStringLiteral("transactionList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TransactionTileDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_area->addWidget(m_list);
    m_messageBox = new QWidget(m_area);
    auto *messageLayout = new QVBoxLayout(m_messageBox);
    messageLayout->addStretch(1);
    m_searchingImage = new QLabel(m_messageBox);
    m_searchingImage->setPixmap(materialPixmap(0xe8b6, 150, theme.outlineVariant));
    m_searchingImage->setAlignment(Qt::AlignCenter);
    messageLayout->addWidget(m_searchingImage);
    m_message = new QLabel(m_messageBox);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setObjectName(QStringLiteral("listMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    messageLayout->addWidget(m_message);
    messageLayout->addStretch(1);
    m_area->addWidget(m_messageBox);
    layout->addWidget(m_area, 1);

    // Each keystroke searches the kept index at once: a blank text shows the
    // whole list and ends a sort as a search does.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text.trimmed().isEmpty() ? ListQuery::none : ListQuery::search;
        rebuild();
    });
    connect(m_filter, &QToolButton::clicked, this, &TransactionsPage::openFilterSheet);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { openRow(index.row()); });

    bindController(this, m_controller, [this](const TransactionController::StatePtr &state) { onState(state); });
    if (ledger())
        ledger()->listen(this, [this](const LedgerController::StatePtr &state) { onLedgerState(state); });
    start();
}

TransactionsPage::~TransactionsPage() = default;

void TransactionsPage::catchUp() {
    HomeTabPage::catchUp();
    if (m_redrawOnShow)
        redraw();
}

void TransactionsPage::showEvent(QShowEvent *event) {
    HomeTabPage::showEvent(event);
    if (m_redrawOnShow)
        redraw();
    if (stateAs<TransactionBusyState>(m_lastState))
        showLoading(m_loading, this);
}

std::shared_ptr<Book> TransactionsPage::currentBook() const {
    return user() ? user()->activeBook : nullptr;
}

LedgerRequest TransactionsPage::bookRequest() const {
    if (ledger())
        return ledger()->request();
    // Without a ledger: the shown book.
    return LedgerRequest::forBook(user(), currentBook());
}

void TransactionsPage::start() {
    const auto book = currentBook();
    m_bookId = book ? book->id : QString();
    m_source = ListSource::book;
    m_loaded->clear();
    m_searchIndex.reset();
    m_indexPartial = false;
    // No book (the last one was deleted): nothing to ask for.
    if (book && book->bookTransactions.empty())
        m_controller->add<TransactionBookLoadEvent>(bookRequest());
    else if (book && book->bookTransactions.orderedFrom() != 0)
        // The book's own list, put newest first where it stands.
        sortNewestFirst(book->bookTransactions);
    rebuild();
}

void TransactionsPage::showUser(const std::shared_ptr<User> &user) {
    HomeTabPage::showUser(user);
    // The shell's redraw after a ledger change: the page heard of the
    // change itself (without a ledger, anything may have changed).
    noteIndexChange(ledger() ? IndexChange::added : IndexChange::any);
    const auto book = currentBook();
    // Another book: its own list, never the rows of the one before.
    if ((book ? book->id : QString()) != m_bookId) {
        letGoOnWorker(std::exchange(m_lastState, nullptr));
        start();
        return;
    }
    rebuild();
}

const AccountPartyList &TransactionsPage::bookParties() const {
    static const AccountPartyList none;
    const auto book = currentBook();
    return book ? book->accountPartyList : none;
}

TransactionSearchIndex &TransactionsPage::searchIndex() {
    const BookTransactionList &list = pageList();
    const AccountPartyList &parties = bookParties();
    if (!m_searchIndex)
        m_searchIndex = std::make_unique<TransactionSearchIndex>(list, parties);
    else if (m_indexStale != IndexChange::none || m_indexPartial)
        m_searchIndex->sync(list, parties, m_indexStale == IndexChange::any);
    m_indexStale = IndexChange::none;
    m_indexPartial = false;
    return *m_searchIndex;
}

void TransactionsPage::queueIndexPart() {
    if (m_indexQueued)
        return;
    m_indexQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_indexQueued = false;
            if (isVisible())
                indexPart();
        },
        Qt::QueuedConnection);
}

void TransactionsPage::indexPart() {
    if (m_searchIndex && !m_indexPartial)
        return;
    const BookTransactionList &list = pageList();
    constexpr size_t placesPerTurn = 20'000;
    const size_t upTo = (m_searchIndex ? m_indexedPlaces : 0) + placesPerTurn;
    // The rest fits in this turn, or the list changed in place meanwhile:
    // the index is made whole now.
    if (upTo >= list.size() || m_indexStale == IndexChange::any) {
        searchIndex();
        return;
    }
    const AccountPartyList &parties = bookParties();
    // The first places of the list as it is now; the index reads only
    // those it has not read yet (records added or removed meanwhile are
    // places that changed).
    const BookTransactionList part(list.begin(), list.begin() + qsizetype(upTo));
    if (!m_searchIndex)
        m_searchIndex = std::make_unique<TransactionSearchIndex>(part, parties);
    else
        m_searchIndex->sync(part, parties, false);
    m_indexStale = IndexChange::none;
    m_indexPartial = true;
    m_indexedPlaces = upTo;
    queueIndexPart();
}

std::shared_ptr<const BookTransactionList> TransactionsPage::sharedPageList() const {
    static const auto none = std::make_shared<const BookTransactionList>();
    switch (m_source) {
    case ListSource::emptied:
        return none;
    case ListSource::loaded:
        return m_loaded;
    case ListSource::book:
        break;
    }
    const auto book = currentBook();
    // The book's own list, kept alive with its book.
    return book ? std::shared_ptr<const BookTransactionList>(book, &book->bookTransactions.records()) : none;
}

const BookTransactionList &TransactionsPage::pageList() const {
    static const BookTransactionList none;
    switch (m_source) {
    case ListSource::emptied:
        return none;
    case ListSource::loaded:
        return *m_loaded;
    case ListSource::book:
        break;
    }
    const auto book = currentBook();
    return book ? book->bookTransactions.records() : none;
}

ModalLayer *TransactionsPage::openFilterSheet() {
    QPointer<TransactionsPage> self(this);
    auto *sheet = openTransactionFilterSheet(this, m_sort, m_kinds, [self](ListSortType sort, TransactionKinds kinds) {
        if (!self)
            return;
        self->closeOpenSheet();
        self->m_controller->add<TransactionSortEvent>(sort, kinds, self->pageList());
    });
    m_openSheet = sheet;
    return sheet;
}

ModalLayer *TransactionsPage::openRow(int row) {
    const auto transaction = m_model->transactionAt(row);
    const auto party = m_model->partyAt(row);
    // A transaction whose party is not in the book has nothing to open.
    if (!transaction || !party)
        return nullptr;
    TransactionDetailArgs args;
    args.party = party;
    args.transaction = transaction;
    args.user = user();
    args.controller = m_controller;
    args.ledger = ledger();
    auto *sheet = openTransactionDetailSheet(this, std::move(args));
    m_openSheet = sheet;
    return sheet;
}

void TransactionsPage::closeOpenSheet() {
    if (m_openSheet && m_openSheet->isOpen())
        m_openSheet->close();
    m_openSheet = nullptr;
}

QString TransactionsPage::listMessage() const {
    return m_area->currentWidget() == m_messageBox ? m_message->text() : QString();
}

bool TransactionsPage::showsSearchingImage() const {
    return m_area->currentWidget() == m_messageBox && !m_searchingImage->isHidden();
}

void TransactionsPage::onState(const TransactionController::StatePtr &state) {
    // A list asked for a book shown before is not this book's.
    const auto *loadedList = stateAs<TransactionBookLoadedState>(state);
    const auto *reloadedList = stateAs<TransactionBookReloadedState>(state);
    if ((loadedList && loadedList->request.bookId != m_bookId) ||
        (reloadedList && reloadedList->request.bookId != m_bookId))
        return;
    // The state before may hold the last hold on a record a refresh replaced
    // (100,000 transactions): it is let go of on a worker.
    letGoOnWorker(std::exchange(m_lastState, state));
    // A new list, a deletion: the index follows it when next searched.
    noteIndexChange(IndexChange::any);
    if (const auto *reloaded = reloadedList) {
        // The controller handed the reloaded lists to the ledger; the page
        // shows the book's own list.
        if (ledger() && reloaded->request.user) {
            m_source = currentBook() ? ListSource::book : ListSource::emptied;
        } else {
            *m_loaded = reloaded->transactions;
            m_source = ListSource::loaded;
        }
    } else if (const auto *ready = stateAs<TransactionShareReadyState>(state)) {
        closeOpenSheet();
        if (isVisible()) {
            if (ready->pdfFile)
                savePdfFile(this, *ready->pdfFile, QStringLiteral("فاکتور"));
            else if (ready->text)
                shareText(*ready->text, this);
        }
    } else if (const auto *deleted = stateAs<TransactionDeletedState>(state)) {
        if (deleted->result.isSuccess()) {
            closeOpenSheet();
            showMySnackbar({QStringLiteral("با موفقیت حذف شد"), this, MySnackbarType::success});
            std::erase_if(*m_loaded, [&](const auto &t) { return t && t->id == deleted->result.value()->id; });
        } else {
            showMySnackbar({deleted->result.error(), this, MySnackbarType::error});
        }
    } else if (const auto *failed = stateAs<TransactionBookReloadFailedState>(state)) {
        // The book's list was never emptied: show it again with the message.
        m_source = ListSource::book;
        showMySnackbar({failed->message, this, MySnackbarType::error});
    } else if (const auto *shareFailed = stateAs<TransactionShareFailedState>(state)) {
        showMySnackbar({shareFailed->message, this, MySnackbarType::error});
    } else if (const auto *cleanup = stateAs<TransactionLocalCleanupFailedState>(state)) {
        showMySnackbar({cleanup->message, this, MySnackbarType::error});
    } else if (const auto *sorted = stateAs<TransactionSortedState>(state)) {
        m_sort = sorted->sort;
        m_kinds = sorted->kinds;
        m_query = ListQuery::sort;
        QPointer<TransactionsPage> self(this);
        m_chips->showFor(sorted->sort, sorted->sortTitle, sorted->kinds, [self](ListSortType sort, TransactionKinds kinds) {
            if (self)
                self->m_controller->add<TransactionSortEvent>(sort, kinds, self->pageList());
        });
    }

    // The shell builds its tabs up front: a tab out of view covers nothing.
    if (stateAs<TransactionBusyState>(state) && isVisible())
        showLoading(m_loading, this);
    else
        hideLoading(m_loading);

    if (loadedList && loadedList->result.isSuccess()) {
        // With a record the controller handed the list to the ledger, and the
        // list is the book's own.
        if (ledger() && loadedList->request.user && currentBook()) {
            m_source = ListSource::book;
        } else {
            *m_loaded = loadedList->result.value();
            m_source = ListSource::loaded;
        }
    }
    rebuild();
}

void TransactionsPage::onLedgerState(const LedgerController::StatePtr &state) {
    // Any change but an added transaction may have changed records in place.
    noteIndexChange(stateAs<LedgerTransactionAddedState>(state) ? IndexChange::added : IndexChange::any);
    if (stateAs<LedgerTransactionsLoadedState>(state)) {
        // The ledger merged the list into the book: the book's list it is.
        if (currentBook())
            m_source = ListSource::book;
        rebuild();
    } else if (stateAs<LedgerRefreshedState>(state)) {
        m_source = ListSource::emptied;
        m_loaded->clear();
        const auto book = currentBook();
        m_bookId = book ? book->id : QString();
        rebuild();
        if (book)
            m_controller->add<TransactionBookReloadEvent>(bookRequest(),
                                                          std::optional<AccountPartyList>(book->accountPartyList));
    } else {
        // Every other change of the record redraws the list with its active
        // search or sort.
        rebuild();
    }
}

void TransactionsPage::rebuild() {
    if (isVisible())
        redraw();
    else
        m_redrawOnShow = true;
}

void TransactionsPage::redraw() {
    m_redrawOnShow = false;
    // The search index is made with the list, right after the list is
    // painted, a part of the list each turn (so no turn is long), and the
    // first keystroke finds it made; a search before it is whole completes
    // it at once.
    if ((!m_searchIndex || m_indexPartial) && !pageList().empty())
        queueIndexPart();
    const auto book = currentBook();
    const BookCurrency currency = book ? book->bookCurrency : BookCurrency::rial;
    const BankList banks = user() ? user()->bankList : BankList{};
    m_model->setParties(book ? book->accountPartyList : AccountPartyList{});

    auto showMessage = [this](const QString &text, bool picture) {
        m_model->setTransactions({}, BookCurrency::rial, {});
        m_message->setText(text);
        m_searchingImage->setVisible(picture);
        m_area->setCurrentWidget(m_messageBox);
    };
    auto showPlaces = [&](std::optional<std::vector<int>> places) {
        m_model->showPlaces(sharedPageList(), std::move(places), currency, banks);
        m_area->setCurrentWidget(m_list);
    };

    m_chips->setVisible(m_query == ListQuery::sort);
    const auto *loaded = stateAs<TransactionBookLoadedState>(m_lastState);
    if (loaded && loaded->result.isFailure()) {
        showMessage(QStringLiteral(" "), false);
        return;
    }
    // The active search or sort and filter run again over the current list,
    // so a transaction deleted or changed elsewhere never stays, a new one
    // that matches shows, and another book shows only its own matches.
    switch (m_query) {
    case ListQuery::sort: {
        BookTransactionList list = sortAndFilterTransactions(pageList(), m_sort, m_kinds);
        if (list.empty()) {
            showMessage(QStringLiteral("موردی یافت نشد"), true);
        } else {
            m_model->setTransactions(std::move(list), currency, banks);
            m_area->setCurrentWidget(m_list);
        }
        return;
    }
    case ListQuery::search: {
        std::vector<int> places = searchIndex().matchingPlaces(m_search->text(), true);
        if (places.empty())
            showMessage(QStringLiteral("موردی یافت نشد"), false);
        else
            showPlaces(std::move(places));
        return;
    }
    case ListQuery::none:
        break;
    }
    if (pageList().empty())
        showMessage(loaded ? QStringLiteral("هنوز مبلغی ثبت نشده") : QStringLiteral("هنوز مبلغی ثبت نشده است"), false);
    else
        showPlaces(std::nullopt);
}
