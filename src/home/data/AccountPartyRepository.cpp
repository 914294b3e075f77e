#include "home/data/AccountPartyRepository.h"

#include "core/storage/Preferences.h"
#include "core/net/RepositoryCall.h"
#include "home/data/AccountPartyRemoteDataSource.h"

AccountPartyRepository::AccountPartyRepository(std::shared_ptr<AccountPartyRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<Result<AccountPartyList>> AccountPartyRepository::getBookParties() {
    return getBookParties(readActiveBookId());
}

QCoro::Task<Result<AccountPartyList>> AccountPartyRepository::getBookParties(const QString &bookId) {
    auto source = m_dataSource;
    return repositoryCall([source, bookId] { return source->getBookParties(bookId); });
}

QCoro::Task<Result<std::shared_ptr<AccountParty>>> AccountPartyRepository::createAccountParty(QString name,
                                                                                              QString phoneNumber) {
    auto source = m_dataSource;
    const QString bookId = readActiveBookId();
    return repositoryCall([source, name, bookId, phoneNumber] {
        return source->createAccountParty(name, bookId, phoneNumber);
    });
}
