/*
 * Turns the answers of the transaction, party and ledger controllers into changes of the page's
 * rows, notes, sheets and messages. Transaction and party answers run through a chain of state
 * types in which one branch at most acts. A ledger state first decides whether the page must
 * close; a page that stays open reads its rows from the book and rebuilds the list. Without a
 * ledger, the transaction answers themselves keep m_transactions current. Messages about failures
 * are shown even when the page is covered, while dialogs and new pages open only when it is shown.
 */
#include "ledger/AccountPartyPage.h"

#include "ledger/OpeningBalanceSheet.h"
#include "ledger/TransactionDetailRules.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/ShareTextDialog.h"

#include <QLineEdit>

// How the page follows its three controllers: the transactions, the party
// and the ledger.

void AccountPartyPage::onTransactionState(const TransactionController::StatePtr &state) {
    m_lastTransactionState = state;
    // A new list, an edit, a deletion: the index follows them when next
    // searched.
    m_indexStale = true;
    // Tested apart from the chain below, so that a state of another type hides the indicator
    // whichever branch it takes, failures included.
    if (stateAs<TransactionBusyState>(state))
        showLoading(m_loading, this);
    else
        hideLoading(m_loading);

    if (const auto *loaded = stateAs<TransactionPartyLoadedState>(state)) {
        // A failed load touches neither the rows nor m_bookSeen, so the earlier list stays on the
        // page.
        if (loaded->result.isSuccess()) {
            // With a record the controller handed the list to the ledger:
            // the page reads the party's rows from the book.
            if (!m_ledger || !loaded->request.user)
                m_transactions = loaded->result.value();
            m_bookSeen.clear();
        }
    } else if (const auto sorted = std::dynamic_pointer_cast<const TransactionSortedState>(state)) {
        // The shared cast lets m_sorted keep this state alive after the call. The raw pointers of
        // the other branches own nothing and must not be stored.
        m_sortType = sorted->sort;
        m_kinds = sorted->kinds;
        m_sorted = sorted;
        m_listQuery = ListQuery::sort;
    } else if (const auto *ready = stateAs<TransactionShareReadyState>(state)) {
        // The sheet closes even if the page is covered by now; only the offer of the finished file
        // or text depends on the page being shown.
        closeOpenSheet();
        if (isShown()) {
            if (ready->pdfFile)
                offerPdf(*ready->pdfFile, QStringLiteral("فاکتور ") + shownParty().name);
            else if (ready->text)
                shareText(*ready->text, this);
        }
    } else if (const auto *edited = stateAs<TransactionEditedState>(state)) {
        // With a ledger the row follows the ledger's record once the ledger
        // has taken the edit, never the answer before it.
        if (!m_ledger && edited->result.isSuccess()) {
            const auto &value = edited->result.value();
            // Rows are matched by id, since the answer can be another object than the one in the
            // list. Null entries are skipped.
            for (auto &transaction : m_transactions)
                if (transaction && transaction->id == value->id)
                    transaction = value;
            m_bookSeen.clear();
        }
    } else if (const auto *deleted = stateAs<TransactionDeletedState>(state)) {
        if (deleted->result.isSuccess()) {
            closeOpenSheet();
            showMySnackbar({QStringLiteral("با موفقیت حذف شد"), this, MySnackbarType::success});
            const auto &value = deleted->result.value();
            // With or without a ledger the row is dropped here at once, unlike an edit, which
            // waits for the ledger's record.
            std::erase_if(m_transactions, [&](const auto &t) { return t && t->id == value->id; });
            m_bookSeen.clear();
        } else {
            showMySnackbar({deleted->result.error(), this, MySnackbarType::error});
        }
    } else if (const auto *failed = stateAs<TransactionShareFailedState>(state)) {
        showMySnackbar({failed->message, this, MySnackbarType::error});
    } else if (const auto *cleanup = stateAs<TransactionLocalCleanupFailedState>(state)) {
        showMySnackbar({cleanup->message, this, MySnackbarType::error});
    }
    // Reached by every state, busy and failed ones too, so no branch above needs to rebuild the
    // list itself.
    rebuildList();
}

void AccountPartyPage::onPartyState(const AccountPartyController::StatePtr &state) {
    // A busy state ends here without touching the list. In the branches below only the note
    // changes rebuild it, because the other answers leave the rows as they were.
    if (stateAs<AccountPartyBusyState>(state)) {
        showLoading(m_loading, this);
        return;
    }
    hideLoading(m_loading);

    if (stateAs<AccountPartyCallState>(state)) {
        launchPhoneLink(true);
    } else if (stateAs<AccountPartySmsState>(state)) {
        launchPhoneLink(false);
    } else if (stateAs<AccountPartyNoPhoneState>(state)) {
        if (isShown())
            showMySnackbar({QStringLiteral("تلفن همراه طرف حساب ثبت نشده، تلفن همراه را از قسمت ویرایش طرف حساب ثبت کنید"),
                            this, MySnackbarType::info});
    } else if (const auto *invalid = stateAs<AccountPartyInvalidState>(state)) {
        showMySnackbar({invalid->message, this, MySnackbarType::error});
    } else if (stateAs<AccountPartyReportEmptyState>(state)) {
        showMySnackbar({emptyReportRangeText(), this, MySnackbarType::error});
    } else if (const auto *ready = stateAs<AccountPartyReportReadyState>(state)) {
        closeOpenSheet();
        if (isShown())
            offerPdf(ready->file, shownParty().name);
    } else if (const auto *reportFailed = stateAs<AccountPartyReportFailedState>(state)) {
        showMySnackbar({reportFailed->message, this, MySnackbarType::error});
    } else if (const auto *edited = stateAs<AccountPartyEditedState>(state)) {
        // After a failure the sheet stays open with what the user typed; only a saved edit closes
        // it.
        if (edited->result.isFailure()) {
            showMySnackbar({edited->result.error(), this, MySnackbarType::error});
        } else {
            showMySnackbar({QStringLiteral("طرف حساب با موفقیت ویرایش شد"), this, MySnackbarType::success});
            closeOpenSheet();
            // The controller handed the answer to the ledger, which copies
            // the saved fields into the party it holds.
            showBalance();
        }
    } else if (stateAs<AccountPartyRefreshedState>(state)) {
        showBalance();
    } else if (const auto *deleted = stateAs<AccountPartyDeletedState>(state)) {
        if (deleted->result.isFailure()) {
            showMySnackbar({deleted->result.error(), this, MySnackbarType::error});
        } else {
            // The window is taken before finish() closes the page, because the success message has
            // to appear on something that outlasts the page.
            QWidget *window = this->window();
            if (Navigator *nav = navigator())
                nav->finish(this, party() ? party() : m_openedParty);
            showMySnackbar({QStringLiteral("طرف حساب با موفقیت حذف شد"), window, MySnackbarType::success});
        }
    } else if (const auto *noCommodity = stateAs<AccountPartyNoCommodityState>(state)) {
        if (isShown())
            showNoCommodityDialog(noCommodity->direction);
    } else if (const auto *open = stateAs<AccountPartyOpenInvoiceState>(state)) {
        if (isShown())
            openInvoicePage(open->direction);
    } else if (stateAs<AccountPartyOpeningBalanceState>(state)) {
        if (isShown())
            setOpenSheet(openOpeningBalanceSheet(this, party(), nullptr, shownBook().currency,
                                                 m_transactionController, m_ledger));
    } else if (const auto *notes = stateAs<AccountPartyNotesLoadedState>(state)) {
        // A failed load keeps the notes already in m_notes and only reports the error.
        if (notes->result.isSuccess()) {
            m_notes = notes->result.value();
            showNotes();
            rebuildList();
        } else {
            showMySnackbar({QStringLiteral("خطا در دریافت لیست یادداشت ها"), this, MySnackbarType::error});
        }
    } else if (const auto *added = stateAs<AccountPartyNoteAddedState>(state)) {
        if (added->result.isSuccess()) {
            closeOpenSheet();
            showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), this, MySnackbarType::success});
            // The new note goes to the front without a reload, so the order of m_notes depends on
            // this position.
            m_notes.insert(m_notes.begin(), added->result.value());
            showNotes();
            rebuildList();
        } else {
            showMySnackbar({added->result.error(), this, MySnackbarType::error});
        }
    } else if (const auto *removed = stateAs<AccountPartyNoteDeletedState>(state)) {
        if (removed->result.isFailure()) {
            showMySnackbar({removed->result.error(), this, MySnackbarType::error});
        } else {
            closeOpenSheet();
            showMySnackbar({QStringLiteral("یادداشت با موفقیت حذف شد"), this, MySnackbarType::success});
            // The id is copied out first, so the comparison does not lean on a note that is being
            // erased. Null notes stay in the list.
            const QString id = removed->result.value()->id;
            std::erase_if(m_notes, [&](const auto &note) { return note && note->id == id; });
            showNotes();
            rebuildList();
        }
    }
}

void AccountPartyPage::onLedgerState(const LedgerController::StatePtr &state) {
    // Any change may have changed records in place.
    m_indexStale = true;
    // Once the page is closing, nothing more is requested or read for it.
    if (closeWhenGone())
        return;
    if (const auto *refreshed = stateAs<LedgerRefreshedState>(state)) {
        // The reload is only requested here; its answer comes back later through
        // onTransactionState. Meanwhile the lines below already show what the book holds now.
        if (refreshed->result.isSuccess())
            m_transactionController->add<TransactionPartyLoadEvent>(m_partyId, partyRequest());
    }
    // Every change of the record may change the party's amounts: the list
    // and its active search or sort follow the current ones. An added
    // transaction changes no other record: only it is read.
    takeBookTransactions(stateAs<LedgerTransactionAddedState>(state) != nullptr);
    rebuildList();
}

// Tells whether the page is closing, and starts the closing when its party or book has left the
// ledger. A new party that the ledger has not yet held must not close its own page: with the book
// present and m_partyKnown false the answer is false. Once the party has been found, its absence
// closes the page. A missing book closes it in either case.
bool AccountPartyPage::closeWhenGone() {
    if (m_closing)
        return true;
    if (ledgerlookup::party(m_ledger.get(), m_partyId)) {
        m_partyKnown = true;
        // From here on the ledger's record stands for the party, so the copy the page was opened
        // with is let go.
        m_openedParty.reset();
        return false;
    }
    const bool bookGone = !ledgerlookup::currentBook(m_ledger.get(), m_bookId);
    if (!bookGone && !m_partyKnown)
        return false;
    // Set before the sheet and the pages are closed: if that brings another ledger state, the call
    // returns at the top instead of closing twice.
    m_closing = true;
    closeOpenSheet();
    // With the pages opened from it (an edit or add page), top first.
    if (Navigator *nav = navigator())
        nav->popThrough(this);
    return true;
}
