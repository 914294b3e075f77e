/*
 * Puts an error boundary round AccountPartyRemoteDataSource. Each method packs one data source
 * call into a lambda and passes it to repositoryCall, which turns the reply or the failure into a
 * Result. The lambdas capture copies of the data source pointer and of their arguments instead of
 * `this`, so they do not need the repository to outlive them.
 */
#include "home/data/AccountPartyRepository.h"

#include "core/net/RepositoryCall.h"
#include "home/data/AccountPartyRemoteDataSource.h"

AccountPartyRepository::AccountPartyRepository(std::shared_ptr<AccountPartyRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<Result<AccountPartyList>> AccountPartyRepository::getBookParties(const QString &bookId) {
    auto source = m_dataSource;
    // `bookId` is a reference in the signature but is captured by value, so the lambda owns its
    // string even if it runs after the caller's is gone.
    return repositoryCall([source, bookId] { return source->getBookParties(bookId); });
}

QCoro::Task<Result<std::shared_ptr<AccountParty>>> AccountPartyRepository::createAccountParty(QString name,
                                                                                              QString phoneNumber,
                                                                                              QString bookId) {
    auto source = m_dataSource;
    return repositoryCall([source, name, bookId, phoneNumber] {
        // The data source takes the book before the phone number, the reverse of this method's own
        // order. All three are QString, so a swap would compile and send the phone number as the
        // book's id.
        return source->createAccountParty(name, bookId, phoneNumber);
    });
}

QCoro::Task<Result<std::shared_ptr<AccountParty>>> AccountPartyRepository::editAccountParty(QString partyId, QString name,
                                                                                          QString phoneNumber,
                                                                                          QString bookId) {
    auto source = m_dataSource;
    return repositoryCall([source, partyId, name, phoneNumber, bookId] {
        return source->editAccountParty(partyId, name, phoneNumber, bookId);
    });
}

QCoro::Task<Result<std::shared_ptr<AccountParty>>> AccountPartyRepository::deleteAccountParty(QString partyId) {
    auto source = m_dataSource;
    // The request is built inside the lambda too, so an exception raised while building it falls
    // within repositoryCall.
    return repositoryCall([source, partyId] { return source->deleteAccountParty(partyId); });
}

QCoro::Task<Result<AccountPartyNoteList>> AccountPartyRepository::getNotes(QString partyId) {
    auto source = m_dataSource;
    return repositoryCall([source, partyId] { return source->getNotes(partyId); });
}

QCoro::Task<Result<std::shared_ptr<AccountPartyNote>>> AccountPartyRepository::addNote(QString partyId, QString dateText,
                                                                                     QString text) {
    auto source = m_dataSource;
    return repositoryCall([source, partyId, dateText, text] { return source->addNote(partyId, dateText, text); });
}

QCoro::Task<Result<std::shared_ptr<AccountPartyNote>>> AccountPartyRepository::deleteNote(QString noteId) {
    auto source = m_dataSource;
    return repositoryCall([source, noteId] { return source->deleteNote(noteId); });
}
