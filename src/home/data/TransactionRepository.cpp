/*
 * Runs the data source's requests inside repositoryCall, which yields a Result, and adds the work
 * around them: toman amounts become Rial before sending, party lists are checked and sorted, and a
 * saved transaction has its image stored and its SMS credit counted. Steps after a co_await run
 * only when the request did not throw, so a failed save leaves the image store and the credit
 * untouched. The lambdas hold the data source and their arguments by value and do not use the
 * repository itself.
 */
#include "home/data/TransactionRepository.h"

#include "core/net/RepositoryCall.h"
#include "home/data/TransactionRemoteDataSource.h"
#include "home/data/TransactionOrder.h"
#include "core/SmsCreditCounter.h"
#include "core/records/MoneyUnits.h"
#include "core/storage/ImageStore.h"

#include <stdexcept>

TransactionRepository::TransactionRepository(std::shared_ptr<TransactionRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<Result<BookTransactionList>> TransactionRepository::getBookTransactions(const QString &bookId) {
    auto source = m_dataSource;
    return repositoryCall([source, bookId] { return source->getBookTransactions(bookId); });
}

namespace {

// The form with its cost in Rial.
TransactionForm completedForm(TransactionForm form) {
    // A form without a currency counts as Rial. 2500 toman becomes 25000, but `currency` stays
    // toman, so a second pass would multiply again.
    if (form.currency.value_or(BookCurrency::rial) == BookCurrency::toman)
        form.cost = rialFromToman(form.cost);
    return form;
}

// Keeps a local copy of the picked image under the server's id.
void keepPickedImage(const TransactionForm &form, const BookTransaction &saved) {
    // Needs the server's answer, because the id to store under comes from there.
    if (form.imageFile && !form.imageFile->isEmpty() && saved.imageId)
        saveImageToLocalStore(*form.imageFile, *saved.imageId);
}

}  // namespace

QCoro::Task<Result<BookTransactionList>> TransactionRepository::getPartyTransactions(QString partyId,
                                                                                     QString bookId) {
    auto source = m_dataSource;
    return repositoryCall([source, bookId, partyId]() -> QCoro::Task<BookTransactionList> {
        BookTransactionList list = co_await source->getPartyTransactions(bookId, partyId);
        // sortNewestFirst would otherwise count such a transaction as the oldest and quietly put
        // it last.
        for (const auto &transaction : list)
            if (!transaction->date)
                throw std::runtime_error("a party transaction without a date cannot be ordered");
        sortNewestFirst(list);
        co_return list;
    });
}

QCoro::Task<Result<std::shared_ptr<BookTransaction>>> TransactionRepository::addTransaction(TransactionForm form) {
    auto source = m_dataSource;
    // The conversion runs once, while the capture is made. The coroutine reads `form` again after
    // the co_await, so the lambda object has to live until the task ends.
    return repositoryCall([source, form = completedForm(std::move(form))]() -> QCoro::Task<std::shared_ptr<BookTransaction>> {
        std::shared_ptr<BookTransaction> saved = co_await source->addTransaction(form);
        keepPickedImage(form, *saved);
        if (form.sendNotificationSms.value_or(false))
            smsCreditCounter::decrement();
        co_return saved;
    });
}

QCoro::Task<Result<std::shared_ptr<BookTransaction>>> TransactionRepository::editTransaction(QString transactionId,
                                                                                           TransactionForm form) {
    auto source = m_dataSource;
    return repositoryCall([source, transactionId,
                           form = completedForm(std::move(form))]() -> QCoro::Task<std::shared_ptr<BookTransaction>> {
        std::shared_ptr<BookTransaction> saved = co_await source->editTransaction(transactionId, form);
        keepPickedImage(form, *saved);
        co_return saved;
    });
}

QCoro::Task<Result<std::shared_ptr<BookTransaction>>> TransactionRepository::deleteTransaction(QString transactionId,
                                                                                             QString bookId) {
    auto source = m_dataSource;
    // The data source takes the book id first, this method the transaction id first; both are
    // QString, so the compiler would not notice a swap.
    return repositoryCall([source, bookId, transactionId] { return source->deleteTransaction(bookId, transactionId); });
}
