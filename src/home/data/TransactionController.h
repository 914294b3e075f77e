#pragma once

#include "core/Controller.h"
#include "home/data/DocumentRequests.h"
#include "home/data/TransactionEvents.h"
#include "home/data/TransactionStates.h"

#include <QCoro/QCoroTask>
#include <memory>

struct LoadedTransactions;

class AccountPartyRepository;
class BankRepository;
class LedgerController;
class LocalRecordStore;
class TransactionRepository;

// The page controller of money transactions and invoices: loads a party's or
// the book's transactions, filters and sorts a list it is given,
// adds, edits and deletes a transaction on the server, prepares one for
// sharing, and answers the add form's questions (may a bank be chosen, may a
// notification SMS be sent). Its changes are begun with the ledger
// (LedgerController, from the service registry) and their answers handed to
// it, also after the page that asked has closed; its lists are read under
// the ledger's rule of reads, and the states hand back the ledger's own
// records. Each page that owns one creates it and closes it with itself.
class TransactionController : public Controller<TransactionEvent, TransactionState> {
public:
    // Takes its repositories and the local record store from the service
    // registry; `invoicePdf` writes a saved invoice's PDF for sharing
    // (without one, sharing an invoice fails).
    explicit TransactionController(InvoicePdfBuilder invoicePdf = {});
    TransactionController(std::shared_ptr<BankRepository> banks, std::shared_ptr<TransactionRepository> transactions,
                          std::shared_ptr<AccountPartyRepository> parties, std::shared_ptr<LocalRecordStore> records,
                          InvoicePdfBuilder invoicePdf = {});

private:
    // What a load hands the page: the ledger's records when it took the
    // list, else the list as loaded; lets go of the loaded list on a worker.
    TransactionListResult takenOrLoaded(bool taken, const LedgerRequest &request, const QString &partyId,
                                        const TransactionListResult &result,
                                        std::shared_ptr<const LoadedTransactions> &loaded) const;
    QCoro::Task<> onPartyLoad(std::shared_ptr<const TransactionPartyLoadEvent> event);
    QCoro::Task<> onBookLoad(std::shared_ptr<const TransactionBookLoadEvent> event);
    QCoro::Task<> onBookReload(std::shared_ptr<const TransactionBookReloadEvent> event);
    void onSort(std::shared_ptr<const TransactionSortEvent> event);
    QCoro::Task<> onAdd(std::shared_ptr<const TransactionAddEvent> event);
    QCoro::Task<> onEdit(std::shared_ptr<const TransactionEditEvent> event);
    QCoro::Task<> onDelete(std::shared_ptr<const TransactionDeleteEvent> event);
    QCoro::Task<> onShare(std::shared_ptr<const TransactionShareEvent> event);
    QCoro::Task<> onBanksLoad(std::shared_ptr<const TransactionBanksLoadEvent> event);
    void onBankToggle(std::shared_ptr<const TransactionBankToggleEvent> event);
    void onSmsCheck(std::shared_ptr<const TransactionSmsCheckEvent> event);

    // The amount of an add or edit, or the message that refuses it.
    std::optional<qint64> checkedAmount(const QString &amountText, bool hasItems, const LedgerRequest &request);

    // Null where the registry has none (tests of the controller alone).
    std::shared_ptr<LedgerController> m_ledger;
    std::shared_ptr<BankRepository> m_banks;
    std::shared_ptr<TransactionRepository> m_transactions;
    std::shared_ptr<AccountPartyRepository> m_parties;
    std::shared_ptr<LocalRecordStore> m_records;
    InvoicePdfBuilder m_invoicePdf;
};
