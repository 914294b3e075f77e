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
