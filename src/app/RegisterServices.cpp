/*
 * Builds the program's services from the bottom up and puts them into the shared registry. Storage
 * and the HTTP client come first, then the remote sources that use the client, the repositories
 * over those sources, and the controllers over the repositories. Later steps fetch what earlier
 * ones registered, so the order cannot be changed freely. A second run builds the layers again
 * around a new client but keeps the preferences store.
 */
#include "app/RegisterServices.h"

#include "home/data/BankRemoteDataSource.h"
#include "home/data/BankRepository.h"
#include "core/net/ApiClient.h"
#include "core/AppEnvironment.h"
#include "core/storage/LocalRecordStore.h"
#include "core/PdfFonts.h"
#include "core/storage/Preferences.h"
#include "core/storage/SecretStore.h"
#include "core/ServiceRegistry.h"
#include "home/data/AccountPartyRemoteDataSource.h"
#include "home/data/AccountPartyRepository.h"
#include "home/data/BookController.h"
#include "home/data/BookRemoteDataSource.h"
#include "home/data/BookRepository.h"
#include "home/data/LedgerController.h"
#include "home/data/TransactionRemoteDataSource.h"
#include "home/data/TransactionRepository.h"
#include "session/AuthRemoteDataSource.h"
#include "session/AuthRepository.h"
#include "home/data/UserRemoteDataSource.h"
#include "home/data/UserRepository.h"
#include "warehouse/WarehouseController.h"
#include "warehouse/WarehouseRemoteDataSource.h"
#include "warehouse/WarehouseRepository.h"

// The function can suspend while preferences load, the record store opens and the fonts load.
// During those waits the registry is only partly filled, or on a refill holds old and new services
// side by side, so callers await the task before they build pages that need it.
QCoro::Task<> registerServices() {
    ServiceRegistry &registry = serviceRegistry();

    // 1. The preferences store, loaded. There is one store per machine: a
    // refill registers the loaded one again.
    if (!registry.has<Preferences>()) {
        const AppEnvironment &environment = appEnvironment();
        // The secret store comes from the environment's factory, so a replacement factory must be
        // set before this point.
        auto store = std::make_shared<Preferences>(environment.settingsFile,
                                                   environment.secretStoreFactory());
        // The store is registered only after loading. If load throws, the registry still has no
        // store and a later run tries again from the beginning.
        co_await store->load();
        registry.put(store);
    } else {
        // This branch does not load anything. Whoever put the store in must have loaded it first,
        // as startUp does, because the client below is built with the saved token.
        registry.put(registry.get<Preferences>());
    }

    // 2. The HTTP client, with the token saved at this moment.
    registry.put(createApiClient());

    // 3. The local record store.
    auto records = std::make_shared<LocalRecordStore>();
    // Opening finishes before the store is registered, so code that gets it from the registry
    // never meets an unopened one.
    co_await records->open(documentsFolder());
    registry.put(records);

    // 4 to 10. The remote data sources.
    const auto client = registry.get<ApiClient>();
    // The seven sources receive the same client and so share its token header. That is why a
    // refill rebuilds them along with the client. This one also takes the record store, so step 3
    // must come before it.
    registry.put(std::make_shared<AuthRemoteDataSource>(client, registry.get<LocalRecordStore>()));  // 4
    registry.put(std::make_shared<BookRemoteDataSource>(client));                                     // 5
    registry.put(std::make_shared<UserRemoteDataSource>(client));                                     // 6
    registry.put(std::make_shared<WarehouseRemoteDataSource>(client));                                // 7
    registry.put(std::make_shared<BankRemoteDataSource>(client));                                     // 8
    registry.put(std::make_shared<AccountPartyRemoteDataSource>(client));                             // 9
    registry.put(std::make_shared<TransactionRemoteDataSource>(client));                              // 10

    // 11 to 17. The repositories.
    registry.put(std::make_shared<AuthRepository>(registry.get<AuthRemoteDataSource>()));                  // 11
    // Each repository takes the source registered for it above; the user repository of step 13,
    // for example, gets the source of step 6. Creating a source without registering it would break
    // the lookup here.
    registry.put(std::make_shared<BookRepository>(registry.get<BookRemoteDataSource>()));                  // 12
    registry.put(std::make_shared<UserRepository>(registry.get<UserRemoteDataSource>()));                  // 13
    registry.put(std::make_shared<WarehouseRepository>(registry.get<WarehouseRemoteDataSource>()));        // 14
    registry.put(std::make_shared<BankRepository>(registry.get<BankRemoteDataSource>()));                  // 15
    registry.put(std::make_shared<AccountPartyRepository>(registry.get<AccountPartyRemoteDataSource>()));  // 16
    registry.put(std::make_shared<TransactionRepository>(registry.get<TransactionRemoteDataSource>()));    // 17

    // 18 to 20. The controllers that outlive their pages (each takes its
    // repositories from the registry).
    registry.put(makeController<LedgerController>());  // 18
    // The warehouse tab and the commodity page both take this instance, which is how a commodity
    // created on one reaches the other.
    registry.put(makeController<WarehouseController>());  // 19
    registry.put(makeController<BookController>());    // 20

    // 21. The pair of PDF fonts.
    registry.put(std::make_shared<PdfFonts>(co_await loadPdfFonts()));

}
