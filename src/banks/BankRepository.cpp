/*
 * Runs the data source's getBanks() through repositoryCall; the callback holds its own reference
 * to the source, not to the repository.
 */
#include "banks/BankRepository.h"

#include "banks/BankRemoteDataSource.h"
#include "core/net/RepositoryCall.h"

BankRepository::BankRepository(std::shared_ptr<BankRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource)) {}

QCoro::Task<BankListResult> BankRepository::getBanks() {
    auto source = m_dataSource;
    return repositoryCall([source] { return source->getBanks(); });
}
