#include "app/AppWiring.h"

#include "app/HomeTabPages.h"
#include "app/RegisterServices.h"
#include "core/AppEnvironment.h"
#include "core/ServiceFiller.h"
#include "home/ShellHooks.h"
#include "core/records/User.h"
#include "ledger/BookEditPage.h"
#include "ledger/InvoicePageHooks.h"
#include "ledger/TransactionDetailSheet.h"
#include "ledger/TransactionAddPage.h"
#include "ledger/TransactionController.h"
#include "platform/NetworkProbe.h"
#include "platform/SmsBackupSource.h"
#include "session/LoginPage.h"
#include "ui/SmsBackupFileDialog.h"
#include "warehouse/InvoiceCreatePage.h"
#include "warehouse/InvoiceEditPage.h"

void wireApp() {
    ShellHooks &hooks = shellHooks();
    hooks.buildTabPage = [](int pageIndex, const HomeTabContext &context, QWidget *parent) {
        return buildHomeTabPage(pageIndex, context, parent);
    };
    hooks.bookEditPage = [](std::shared_ptr<Book> book) -> Page * { return new BookEditPage(std::move(book)); };
    hooks.loginPage = []() -> Page * { return new LoginPage; };
    hooks.transactionAddPage = [](const TransactionDraft &draft) -> Page * {
        TransactionAddArgs args;
        args.party = draft.party;
        args.direction = draft.direction;
        if (draft.user) {
            args.book = draft.user->activeBook;
            args.banks = draft.user->bankList;
        }
        args.prefilledAmount = draft.amount;
        args.prefilledDescription = draft.description;
        return new TransactionAddPage(std::move(args), makeController<TransactionController>());
    };

    // A desktop has no SMS inbox: the messages come from a phone's backup.
    static const auto sms = std::make_shared<SmsBackupSource>(&chooseSmsBackupFile);
    setSmsSourceFactory([] { return std::static_pointer_cast<SmsSource>(sms); });

    InvoicePageHooks &invoices = invoicePageHooks();
    invoices.createPage = [](InvoiceCreateRequest request) -> Page * {
        return new InvoiceCreatePage(std::move(request));
    };
    invoices.editPage = [](InvoiceEditRequest request) -> Page * { return new InvoiceEditPage(std::move(request)); };
    // The detail sheet's "edit" of an invoice opens the invoice edit page.
    setInvoiceEditPageFactory([](std::shared_ptr<BookTransaction> transaction, CommodityList commodities,
                                 std::shared_ptr<AccountParty> party, BookCurrency currency,
                                 std::shared_ptr<TransactionController> controller) -> Page * {
        InvoiceEditRequest request;
        request.transaction = std::move(transaction);
        request.commodities = std::move(commodities);
        request.party = std::move(party);
        request.currency = currency;
        request.transactions = std::move(controller);
        return invoicePageHooks().editPage ? invoicePageHooks().editPage(std::move(request)) : nullptr;
    });

    setServiceFiller([] { return registerServices(); });

    AppEnvironment &environment = appEnvironment();
    if (!environment.networkProbeFactory)
        environment.networkProbeFactory = [] { return std::make_shared<SystemNetworkProbe>(); };
}
