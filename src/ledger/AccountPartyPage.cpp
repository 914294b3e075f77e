/*
 * Shows one party of a book: its balance, action tiles, a list of amounts or notes, and buttons
 * that record money or goods. The page keeps ids and looks the party, user and book up in the
 * ledger whenever it draws, so a changed record shows without being copied here. The party's
 * amounts are picked out of the book into m_transactions, and rebuildList() decides from the
 * segment, the controller's last state and the current query what the list area shows. Both
 * controllers and the ledger are listened to before start() asks for the first data.
 */
#include "ledger/AccountPartyPage.h"

#include "core/CommonMessages.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "ledger/AccountPartyEditSheet.h"
#include "ledger/NoteAddSheet.h"
#include "ledger/NoteDetailSheet.h"
#include "ledger/OpeningBalanceSheet.h"
#include "ledger/ReportRangeSheet.h"
#include "ledger/TransactionDetailSheet.h"
#include "home/EntryPoints.h"
#include "ledger/PartyTransactionsModel.h"
#include "ledger/TransactionAddPage.h"
#include "ledger/TransactionFilterChips.h"
#include "ledger/TransactionFilterSheet.h"
#include "home/data/TransactionRules.h"
#include "ui/FormLabels.h"
#include "ui/AppBar.h"
#include "ui/AppTheme.h"
#include "ui/OneHeightListView.h"
#include "ui/CircularProgress.h"
#include "ui/ControllerBinding.h"
#include "ui/Icons.h"
#include "ui/ModalLayer.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/PartyStatusLook.h"
#include "ui/PhoneLinkAction.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/pdf/PdfSaveDialog.h"
#include "ui/QuestionDialogs.h"
#include "ui/RoundedPanel.h"
#include "ui/ShareTextDialog.h"
#include "ui/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One action tile: a round navy badge glowing in the tile's colour with
// its sign, and the label under it.
class PartyActionTile : public TapArea {
public:
    // The fixed size of 72 by 84 is what paintEvent() counts on for its fixed offsets.
    PartyActionTile(char16_t glyph, const QString &label, const QColor &colour, QWidget *parent)
        : TapArea(parent), m_glyph(glyph), m_label(label), m_colour(colour) {
        setHighlightRadius(12);
        setFixedSize(72, 84);
        setAccessibleName(label);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        TapArea::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With a width of 72 the badge runs from x 12 to 60 and from y 6 to 54. The glow reaches 3
        // further on each side, down to 57, and the label starts at 58, just clear of it. Taking
        // 12 off each side of the badge leaves the 24 by 24 square that the sign is drawn in.
        const QRectF badge(width() / 2.0 - 24, 6, 48, 48);
        QColor glow = m_colour;
        glow.setAlphaF(0.35);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(badge.adjusted(-3, -3, 3, 3));
        painter.setBrush(appTheme().appBarBackground);
        painter.drawEllipse(badge);
        painter.drawPixmap(badge.adjusted(12, 12, -12, -12).toRect(), materialPixmap(m_glyph, 24, m_colour));
        painter.setPen(appTheme().text);
        painter.setFont(appTheme().fontOf(12, 700));
        painter.drawText(QRect(0, 58, width(), 24), Qt::AlignCenter, m_label);
    }

private:
    char16_t m_glyph;
    QString m_label;
    QColor m_colour;
};

// What one tile is made from; the colour is a 32-bit value with alpha in the top byte, turned into
// a QColor by argb() when the tile is built.
struct ActionItem {
    AccountPartyActionType type;
    char16_t glyph;
    QString label;
    quint32 colour;
};

// The tiles are laid out in the order of this list.
QList<ActionItem> partyActionItems() {
    return {{AccountPartyActionType::call, 0xe0b0, QStringLiteral("تماس"), 0xFF2A9D8F},
            {AccountPartyActionType::message, 0xe0c9, QStringLiteral("پیامک"), 0xFFF77F00},
            {AccountPartyActionType::note, 0xe89c, QStringLiteral("یادداشت"), 0xFFFFB703},
            {AccountPartyActionType::report, 0xe415, QStringLiteral("گزارش"), 0xFFA7C957}};
}

QPushButton *moneyButton(const QString &text, const QColor &colour, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(appTheme().fontOf(15, 700));
    // The pressed shade is the button's own colour with its brightness divided by 1.2, which is
    // what darker(120) gives, so each new colour brings its own pressed look.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; }"
                                         "QPushButton:pressed { background: %2; }")
                              .arg(styleSheetColor(colour), styleSheetColor(colour.darker(120))));
    return button;
}

// Any currency other than toman is shown with the rial word.
QString currencyWordOf(const Book &book) {
    return book.bookCurrency == BookCurrency::toman ? QStringLiteral("تومان") : QStringLiteral("ریال");
}

}  // namespace

// The given user is not kept: shownUser() asks the ledger for the current one each time, so the
// page follows a change of user record.
AccountPartyPage::AccountPartyPage(std::shared_ptr<AccountParty> party, std::shared_ptr<User> user,
                                   std::shared_ptr<LedgerController> ledger, bool partyJustCreated, QWidget *parent)
    : AccountPartyPage(std::move(party), std::move(ledger), partyJustCreated, parent) {
    Q_UNUSED(user);
}

// The id is read from the party before the party is moved away. Members are initialised in the
// order of their declaration, whatever the order written here, so m_partyId has to be declared
// ahead of m_openedParty or it would come out empty.
AccountPartyPage::AccountPartyPage(std::shared_ptr<AccountParty> party, std::shared_ptr<LedgerController> ledger,
                                   bool partyJustCreated, QWidget *parent)
    : Page(parent), m_partyId(party ? party->id : QString()), m_openedParty(std::move(party)),
      m_ledger(std::move(ledger)),
      m_transactionController(makeController<TransactionController>()),
      m_partyController(createAccountPartyController(partyJustCreated)) {
    setObjectName(QStringLiteral("accountPartyPage"));
    // The book is fixed at opening. Later lookups and requests pass this id, so the page stays
    // with the book it was opened in.
    if (const auto book = ledgerlookup::currentBook(m_ledger.get()))
        m_bookId = book->id;
    // Once the ledger has the party, its record is the one to show and the copy handed in is
    // dropped. A party not yet found there stays in m_openedParty, which party() falls back on.
    if (ledgerlookup::party(m_ledger.get(), m_partyId)) {
        m_partyKnown = true;
        m_openedParty.reset();
    }
    const AppTheme &theme = appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_appBar = new AppBar(shownParty().name, this);
    m_appBar->addBackButton();
    QToolButton *edit = m_appBar->addActionButton(materialIcon(0xe3c9, theme.appBarForeground), QStringLiteral("ویرایش"));
    edit->setObjectName(QStringLiteral("editParty"));
    QToolButton *remove = m_appBar->addActionButton(materialIcon(0xe872, theme.appBarForeground), QStringLiteral("حذف"));
    remove->setObjectName(QStringLiteral("deleteParty"));
    outer->addWidget(m_appBar);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    outer->addWidget(body, 1);

    // Balance card.
    auto *card = new RoundedPanel(body);
    card->setBackground(Qt::white);
    card->setRadius(12);
    card->setBorder(theme.outlineVariant, 1);
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(14, 10, 14, 10);
    auto *statusLabel = plainLabel(QStringLiteral("وضعیت : "), card);
    statusLabel->setStyleSheet(QStringLiteral("color: %1;").arg(styleSheetColor(argb(0xFF424242))));
    m_balanceAmount = plainLabel(QString(), card);
    m_balanceAmount->setObjectName(QStringLiteral("balanceAmount"));
    m_balanceAmount->setAlignment(Qt::AlignCenter);
    m_balanceAmount->setFont(theme.fontOf(16, 700));
    m_balanceAmount->setMinimumWidth(40);
    // The amount takes whatever width the other two labels leave, down to 40, instead of asking
    // for the width of its text. A long amount therefore does not force the page wider.
    m_balanceAmount->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_balanceWord = plainLabel(QString(), card);
    m_balanceWord->setObjectName(QStringLiteral("balanceWord"));
    cardRow->addWidget(statusLabel);
    cardRow->addWidget(m_balanceAmount, 1);
    cardRow->addWidget(m_balanceWord);
    layout->addWidget(card);

    // Action tiles.
    auto *tiles = new QHBoxLayout();
    tiles->setSpacing(14);
    tiles->addStretch(1);
    // The type is copied out of the item because the list is a temporary that ends with the loop,
    // while the tap handler goes on living with the tile. m_tiles keeps each tile beside its type
    // for actionTile().
    for (const ActionItem &item : partyActionItems()) {
        auto *tile = new PartyActionTile(item.glyph, item.label, argb(item.colour), body);
        const AccountPartyActionType type = item.type;
        connect(tile, &TapArea::tapped, this, [this, type] { runAction(type); });
        m_tiles.append({type, tile});
        tiles->addWidget(tile);
    }
    tiles->addStretch(1);
    layout->addLayout(tiles);

    // Search and filter.
    auto *searchRow = new QHBoxLayout();
    searchRow->setSpacing(8);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("partySearch"));
    m_search->setPlaceholderText(QStringLiteral("جستجو مبلغ، شرح"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    m_search->addAction(materialIcon(0xe8b6, QColor(Qt::white)), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: white; border-radius: 12px; padding: 0 8px; }")
                                .arg(styleSheetColor(theme.appBarBackground)));
    // The placeholder gets its own colour through the palette, white at 160 of 255 or about 63
    // percent, to set it apart from the white of typed text.
    QPalette searchPalette = m_search->palette();
    searchPalette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 160));
    m_search->setPalette(searchPalette);
    m_filter = new QToolButton(body);
    m_filter->setObjectName(QStringLiteral("partyFilter"));
    m_filter->setIcon(materialIcon(0xe152, theme.appBarBackground));
    m_filter->setIconSize(QSize(28, 28));
    m_filter->setAutoRaise(true);
    m_filter->setToolTip(QStringLiteral("مرتب سازی و فیلتر"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_filter);
    layout->addLayout(searchRow);

    m_chips = new TransactionFilterChips(body);
    m_chips->hide();
    layout->addWidget(m_chips);

    // The segment switch between amounts and notes, shown while there are notes.
    m_segmentBar = new QWidget(body);
    auto *segments = new QHBoxLayout(m_segmentBar);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_segmentTransactions = new QPushButton(QStringLiteral("مبالغ"), m_segmentBar);
    m_segmentNotes = new QPushButton(QStringLiteral("یادداشت ها"), m_segmentBar);
    // Auto-exclusive buttons exclude each other among the children of one parent, so the two have
    // a bar of their own. Another checkable, auto-exclusive button in that bar would join the
    // group.
    for (QPushButton *button : {m_segmentTransactions, m_segmentNotes}) {
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFont(theme.fontOf(14, 700));
        button->setMinimumHeight(36);
        segments->addWidget(button, 1);
    }
    // The chosen segment's thumb: blue on the amounts, amber on the notes.
    // The other segment's label is dark (the application's button text is light).
    const QString segmentStyle =
        QStringLiteral("QPushButton { border: none; border-radius: 10px; background: %1; color: %3; }"
                       "QPushButton:checked { background: %2; color: white; }");
    m_segmentTransactions->setStyleSheet(segmentStyle.arg(styleSheetColor(theme.navigationBar),
                                                          styleSheetColor(argb(0xFF2196F3)), styleSheetColor(theme.text)));
    m_segmentNotes->setStyleSheet(segmentStyle.arg(styleSheetColor(theme.navigationBar), styleSheetColor(argb(0xFFFFB703)),
                                                   styleSheetColor(theme.text)));
    m_segmentTransactions->setChecked(true);
    m_segmentBar->hide();
    layout->addWidget(m_segmentBar);

    // The list area.
    m_area = new QStackedWidget(body);
    m_model = new PartyTransactionsModel(this);
    m_list = new OneHeightListView(m_area);
    m_list->setObjectName(QStringLiteral("partyTransactions"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TransactionTileDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_area->addWidget(m_list);
    m_notesModel = new QStandardItemModel(this);
    m_notesList = new QListView(m_area);
    m_notesList->setObjectName(QStringLiteral("partyNotes"));
    m_notesList->setModel(m_notesModel);
    m_notesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_notesList->setFrameShape(QFrame::NoFrame);
    m_notesList->setWordWrap(true);
    m_notesList->setSelectionMode(QAbstractItemView::NoSelection);
    m_area->addWidget(m_notesList);
    m_messageBox = new QWidget(m_area);
    auto *messageLayout = new QVBoxLayout(m_messageBox);
    messageLayout->addStretch(1);
    m_searchingImage = new QLabel(m_messageBox);
    m_searchingImage->setPixmap(materialPixmap(0xe8b6, 150, theme.outlineVariant));
    m_searchingImage->setAlignment(Qt::AlignCenter);
    messageLayout->addWidget(m_searchingImage);
    m_message = plainLabel(QString(), m_messageBox);
    m_message->setObjectName(QStringLiteral("listMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    messageLayout->addWidget(m_message);
    messageLayout->addStretch(1);
    m_area->addWidget(m_messageBox);
    // The spinner's direct parent is the stack page itself. rebuildList() and isListSpinnerShown()
    // find that page through parentWidget(), so a further widget put between the two would break
    // both.
    auto *spinnerBox = new QWidget(m_area);
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    m_spinner = new CircularProgress(spinnerBox);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_area->addWidget(spinnerBox);
    layout->addWidget(m_area, 1);

    // Money and goods buttons: the first column (on the right) pays and sells.
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    auto *firstColumn = new QVBoxLayout();
    auto *secondColumn = new QVBoxLayout();
    firstColumn->setSpacing(8);
    secondColumn->setSpacing(8);
    // Red marks what goes out to the party, money paid or goods sold, and green what comes in; the
    // handlers below pass outcome and income to match.
    m_paid = moneyButton(QStringLiteral("پول دادم"), theme.danger, body);
    m_sold = moneyButton(QStringLiteral("کالا فروختم"), theme.danger, body);
    m_received = moneyButton(QStringLiteral("پول گرفتم"), theme.positive, body);
    m_bought = moneyButton(QStringLiteral("کالا خریدم"), theme.positive, body);
    firstColumn->addWidget(m_paid);
    firstColumn->addWidget(m_sold);
    secondColumn->addWidget(m_received);
    secondColumn->addWidget(m_bought);
    buttons->addLayout(firstColumn, 1);
    buttons->addLayout(secondColumn, 1);
    layout->addLayout(buttons);

    // this->party() is spelled out because the constructor's parameter has the same name and was
    // moved from above. When the party is gone from the ledger the result is null, which the edit
    // sheet accepts.
    connect(edit, &QToolButton::clicked, this, [this] {
        setOpenSheet(openAccountPartyEditSheet(this, this->party(), m_partyController, m_bookId));
    });
    connect(remove, &QToolButton::clicked, this, &AccountPartyPage::askDelete);
    // Each keystroke searches the kept index at once (a blank text shows all).
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_listQuery = text.trimmed().isEmpty() ? ListQuery::none : ListQuery::search;
        rebuildList();
    });
    // The sheet starts from the last sort and kinds. Its answer may come after the page is gone,
    // hence the guarded pointer. The open sheet is closed first, then the sort is sent to the
    // controller along with the party's amounts.
    connect(m_filter, &QToolButton::clicked, this, [this] {
        QPointer<AccountPartyPage> self(this);
        auto *sheet = openTransactionFilterSheet(this, m_sortType, m_kinds, [self](ListSortType sort, TransactionKinds kinds) {
            if (!self)
                return;
            self->closeOpenSheet();
            self->m_transactionController->add<TransactionSortEvent>(sort, kinds, self->m_transactions);
        });
        setOpenSheet(sheet);
    });
    connect(m_segmentTransactions, &QPushButton::clicked, this, [this] {
        m_segment = SegmentType::transactions;
        rebuildList();
    });
    connect(m_segmentNotes, &QPushButton::clicked, this, [this] {
        m_segment = SegmentType::notes;
        rebuildList();
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { openTransaction(index.row()); });
    connect(m_notesList, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int row = index.row();
        if (row < 0 || size_t(row) >= m_notes.size() || !m_notes[size_t(row)])
            return;
        setOpenSheet(openNoteDetailSheet(this, m_notes[size_t(row)], m_partyController));
    });
    connect(m_paid, &QPushButton::clicked, this, [this] { openAddPage(BookTransActionType::outcome); });
    connect(m_received, &QPushButton::clicked, this, [this] { openAddPage(BookTransActionType::income); });
    // Goods do not go straight to the add page as money does: the party controller is asked first,
    // with the commodities of the user's warehouse. A user without a warehouse sends an empty
    // list.
    connect(m_sold, &QPushButton::clicked, this, [this] {
        m_partyController->add<AccountPartyInvoiceRequestEvent>(shownUser().wareHouse ? shownUser().wareHouse->commodities
                                                                                  : CommodityList{},
                                                                BookTransActionType::outcome);
    });
    connect(m_bought, &QPushButton::clicked, this, [this] {
        m_partyController->add<AccountPartyInvoiceRequestEvent>(shownUser().wareHouse ? shownUser().wareHouse->commodities
                                                                                  : CommodityList{},
                                                                BookTransActionType::income);
    });

    // The listeners are in place before start() adds its load events, so that no answer to them
    // can be missed.
    bindController(this, m_transactionController,
                   [this](const TransactionController::StatePtr &state) { onTransactionState(state); });
    bindController(this, m_partyController,
                   [this](const AccountPartyController::StatePtr &state) { onPartyState(state); });
    if (m_ledger)
        m_ledger->listen(this, [this](const LedgerController::StatePtr &state) { onLedgerState(state); });

    showBalance();
    start();
}

AccountPartyPage::~AccountPartyPage() = default;

// The label keeps its last text while another page of the stack is shown, so the text counts only
// when the message page is the current one.
QString AccountPartyPage::listMessage() const {
    return m_area->currentWidget() == m_messageBox ? m_message->text() : QString();
}

bool AccountPartyPage::isListSpinnerShown() const {
    return m_area->currentWidget() == m_spinner->parentWidget();
}

// Gives null for a type that has no tile.
QWidget *AccountPartyPage::actionTile(AccountPartyActionType type) const {
    for (const auto &[tileType, tile] : m_tiles)
        if (tileType == type)
            return tile;
    return nullptr;
}

// The book's own records are taken first, and the controller is asked for the party's amounts only
// when none were found. Notes are not looked for in the book: they are emptied and asked for each
// time. The list is drawn at once with what there is.
void AccountPartyPage::start() {
    takeBookTransactions();
    if (m_transactions.empty())
        m_transactionController->add<TransactionPartyLoadEvent>(m_partyId, partyRequest());
    m_notes.clear();
    m_partyController->add<AccountPartyNotesLoadEvent>(m_partyId);
    rebuildList();
}

// Fills m_transactions with the party's records in the book's order. m_bookSeen remembers the
// book's records by address and m_bookSeenMine, place for place, whether each is this party's.
// With oneAdded set, a single new record is slipped into all three; if the lists do not fit that
// case, everything is read again.
void AccountPartyPage::takeBookTransactions(bool oneAdded) {
    const auto book = ledgerlookup::currentBook(m_ledger.get(), m_bookId);
    // The three lists describe the same book, so without one they are emptied together.
    if (!book) {
        m_transactions.clear();
        m_bookSeen.clear();
        m_bookSeenMine.clear();
        return;
    }
    const BookTransactionList &list = book->bookTransactions.records();
    const auto same = [](const BookTransaction *seen, const std::shared_ptr<BookTransaction> &now) {
        return seen == now.get();
    };
    if (oneAdded && !m_bookSeen.empty() && list.size() == m_bookSeen.size() + 1) {
        // The one new place; every other record is where it was.
        const size_t place = size_t(std::mismatch(m_bookSeen.begin(), m_bookSeen.end(), list.begin(), same).first -
                                    m_bookSeen.begin());
        // What follows the new place has to be the old rest moved by one, here B and C. A record
        // replaced or moved at the same time fails this test and leads to the full reading below.
        if (std::equal(m_bookSeen.begin() + qsizetype(place), m_bookSeen.end(), list.begin() + qsizetype(place) + 1,
                       same)) {
            const auto &added = list[place];
            const bool mine = added && added->accountParty == m_partyId;
            m_bookSeen.insert(m_bookSeen.begin() + qsizetype(place), added.get());
            m_bookSeenMine.insert(m_bookSeenMine.begin() + qsizetype(place), mine);
            if (mine) {
                // The party's records ahead of the new one give its place in m_transactions. In
                // the example one of them, A, stands before place 1, so X goes in at 1 and A, C
                // becomes A, X, C. Place itself would not do, as it also counts other parties'
                // records.
                const auto before = std::count(m_bookSeenMine.begin(), m_bookSeenMine.begin() + qsizetype(place), 1);
                m_transactions.insert(m_transactions.begin() + before, added);
            }
            return;
        }
    }
    m_transactions.clear();
    m_bookSeen.clear();
    m_bookSeenMine.clear();
    m_bookSeen.reserve(list.size());
    m_bookSeenMine.reserve(list.size());
    for (const auto &transaction : list) {
        const bool mine = transaction && transaction->accountParty == m_partyId;
        m_bookSeen.push_back(transaction.get());
        m_bookSeenMine.push_back(mine);
        if (mine)
            m_transactions.push_back(transaction);
    }
}

// Draws the balance and the title from the ledger's present records. A party carries a separate
// net amount for toman, so the number has to be chosen by the same currency as the word after it.
// The status gives both labels their colour. Setting the title here as well lets a changed name
// appear.
void AccountPartyPage::showBalance() {
    const PartyStatusLook look = partyStatusLook(shownParty().status);
    const qint64 net = shownBook().bookCurrency == BookCurrency::toman ? shownParty().netAmountToman : shownParty().netAmount;
    m_balanceAmount->setText(toPersianDigits(groupThousands(QString::number(net))) + QLatin1Char(' ') +
                             currencyWordOf(shownBook()));
    m_balanceWord->setText(look.words);
    const QString colour = QStringLiteral("color: %1;").arg(styleSheetColor(look.colour));
    m_balanceAmount->setStyleSheet(colour);
    m_balanceWord->setStyleSheet(colour);
    m_appBar->setTitle(shownParty().name);
}

void AccountPartyPage::showNotes() {
    m_notesModel->clear();
    for (const auto &note : m_notes) {
        if (!note)
            continue;
        // The date goes on a second line, which stays empty for a note without one.
        auto *item = new QStandardItem(note->text + QStringLiteral("\n") + note->dateText.value_or(QString()));
        item->setIcon(QIcon(materialPixmap(0xe873, 24, argb(0xFFFB8500))));
        item->setBackground(argb(0xFFFFF3E0));
        m_notesModel->appendRow(item);
    }
    m_segmentBar->setVisible(!m_notes.empty());
    // With the last note gone the switch is hidden, and a page left on the notes would have no way
    // back. The segment is set by hand because setChecked() does not emit clicked(), which is what
    // the switch's handlers listen to.
    if (m_notes.empty() && m_segment == SegmentType::notes) {
        m_segment = SegmentType::transactions;
        m_segmentTransactions->setChecked(true);
    }
}

// Chooses what the list area shows; the first case that holds wins. Notes come first when their
// segment is chosen, then the spinner while the controller is busy, a sorted list, a failed load,
// search results, the message for an empty list and last the whole list. The order matters: a
// failed load has to be tested before the empty list, or it would read as a party without amounts.
// The balance is redrawn in each case.
void AccountPartyPage::rebuildList() {
    const auto &state = m_lastTransactionState;
    auto showMessage = [this](const QString &text, bool picture, const QColor &colour = QColor()) {
        m_message->setText(text);
        m_message->setStyleSheet(colour.isValid() ? QStringLiteral("color: %1;").arg(styleSheetColor(colour))
                                                  : QString());
        m_searchingImage->setVisible(picture);
        m_area->setCurrentWidget(m_messageBox);
    };
    // The party's amounts are shared with the model (the page outlives it),
    // a search's result as their places.
    auto showPlaces = [this](std::optional<std::vector<int>> places) {
        // The shared pointer is made with an empty owner, so it points at m_transactions without
        // owning it and frees nothing. Places are positions in that list and hold only until it
        // changes; the list has to be rebuilt after a change. No places at all, as nullopt, stands
        // for the whole list in its own order.
        m_model->showPlaces(std::shared_ptr<const BookTransactionList>(std::shared_ptr<void>(), &m_transactions),
                            std::move(places), shownBook().bookCurrency, shownUser().bankList);
        m_area->setCurrentWidget(m_list);
    };

    // A kept sort counts only while it is the current query, so typing a search also hides the
    // chips.
    const auto *sorted = m_listQuery == ListQuery::sort ? m_sorted.get() : nullptr;
    if (sorted) {
        // A change made on the chips is sent as a new sort event over the amounts held at that
        // moment, just as from the filter sheet.
        m_chips->showFor(sorted->sort, sorted->sortTitle, sorted->kinds, [this](ListSortType sort, TransactionKinds kinds) {
            m_transactionController->add<TransactionSortEvent>(sort, kinds, m_transactions);
        });
        m_chips->show();
    } else {
        m_chips->hide();
    }

    if (!m_notes.empty() && m_segment == SegmentType::notes) {
        m_area->setCurrentWidget(m_notesList);
    } else if (stateAs<TransactionBusyState>(state)) {
        m_area->setCurrentWidget(m_spinner->parentWidget());
    } else if (sorted) {
        // The sort and filter run again over the party's current amounts.
        BookTransactionList list = sortAndFilterTransactions(m_transactions, sorted->sort, sorted->kinds);
        if (list.empty()) {
            showMessage(QStringLiteral("موردی یافت نشد"), true);
        } else {
            // The sorted list is a new one and is handed over to the model, unlike the shared list
            // used by showPlaces().
            m_model->setTransactions(std::move(list), shownBook().bookCurrency, shownUser().bankList);
            m_area->setCurrentWidget(m_list);
        }
    } else if (const auto *loaded = stateAs<TransactionPartyLoadedState>(state);
               loaded && loaded->result.isFailure()) {
        showMessage(QStringLiteral("خطا در دریافت لیست تراکنش ها"), false, appTheme().danger);
    } else if (m_listQuery == ListQuery::search) {
        // An empty result is told in words here, so the model is given places only when there is
        // at least one.
        std::vector<int> places = searchIndex().matchingPlaces(m_search->text(), false);
        if (places.empty())
            showMessage(QStringLiteral("موردی یافت نشد"), false);
        else
            showPlaces(std::move(places));
    } else if (m_transactions.empty()) {
        showMessage(QStringLiteral("هنوز مبلغی ثبت نشده"), false);
    } else {
        showPlaces(std::nullopt);
    }
    showBalance();
}

// Remembers the sheet last opened, for closeOpenSheet(). Null is accepted, since opening a sheet
// can fail.
void AccountPartyPage::setOpenSheet(ModalLayer *sheet) {
    m_openSheet = sheet;
}

// The sheet may have been closed already by the user, so it is closed only if still open. It is
// forgotten either way.
void AccountPartyPage::closeOpenSheet() {
    if (m_openSheet && m_openSheet->isOpen())
        m_openSheet->close();
    m_openSheet = nullptr;
}

// Names both the party and the page's own book. Without a ledger a default request is given.
LedgerRequest AccountPartyPage::partyRequest() const {
    return m_ledger ? m_ledger->request(m_partyId, m_bookId) : LedgerRequest();
}

// The ledger's record comes first. If it is missing, m_partyKnown tells two cases apart: a party
// the ledger once had is gone and gives null, while one not yet seen there is still shown as it
// was handed in.
std::shared_ptr<AccountParty> AccountPartyPage::party() const {
    if (auto current = ledgerlookup::party(m_ledger.get(), m_partyId))
        return current;
    return m_partyKnown ? nullptr : m_openedParty;
}

// A blank party stands in for a missing one, so callers can read fields without a check. The
// reference does not keep the record alive: use it at once and do not hold it across a change of
// the ledger. shownUser() and shownBook() work the same way.
const AccountParty &AccountPartyPage::shownParty() const {
    static const AccountParty none;
    const auto current = party();
    return current ? *current : none;
}

const User &AccountPartyPage::shownUser() const {
    static const User none;
    const auto current = ledgerlookup::currentUser(m_ledger.get());
    return current ? *current : none;
}

// The book is looked up by the page's own id, and a blank book stands in when that gives none.
const Book &AccountPartyPage::shownBook() const {
    static const Book none;
    const auto current = ledgerlookup::currentBook(m_ledger.get(), m_bookId);
    return current ? *current : none;
}

// The index is built at the first search, so a page that is not searched does without it. Later it
// is brought up to date only when m_indexStale is set. Code that changes m_transactions has to see
// to that flag, because the places found are positions in the list that the index was made from.
TransactionSearchIndex &AccountPartyPage::searchIndex() {
    if (!m_searchIndex)
        m_searchIndex = std::make_unique<TransactionSearchIndex>(m_transactions);
    else if (m_indexStale)
        m_searchIndex->sync(m_transactions);
    // A newly built index already covers the present amounts, so the flag is dropped in that case
    // too.
    m_indexStale = false;
    return *m_searchIndex;
}
