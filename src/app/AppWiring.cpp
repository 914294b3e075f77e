/*
 * Fills the shared EntryPoints object with functions that build pages and services, so lower
 * layers can open features without including their headers. Nothing is built at wiring time except
 * the SMS source; each page is made when its function is called. A page function takes its
 * request, turns it into the page's own arguments and returns the new page, while the last step
 * sets the network probe in the environment.
 */
#include "app/AppWiring.h"

#include "app/HomeTabPages.h"
#include "app/RegisterServices.h"
#include "core/AppEnvironment.h"
#include "core/ServiceRegistry.h"
#include "core/records/FindById.h"
#include "core/records/User.h"
#include "home/EntryPoints.h"
#include "home/data/TransactionController.h"
#include "ledger/BookEditPage.h"
#include "ledger/TransactionAddPage.h"
#include "platform/NetworkProbe.h"
#include "platform/SmsBackupSource.h"
#include "session/LoginPage.h"
#include "ui/SmsBackupFileDialog.h"
#include "warehouse/CommodityCreatePage.h"
#include "warehouse/InvoiceCreatePage.h"
#include "warehouse/InvoiceEditPage.h"
#include "warehouse/InvoicePdf.h"

void wireApp() {
    EntryPoints &entries = entryPoints();
    entries.tabPage = [](int pageIndex, const HomeTabContext &context, QWidget *parent) {
        return buildHomeTabPage(pageIndex, context, parent);
    };
    entries.bookEditPage = [](std::shared_ptr<Book> book,
                              std::shared_ptr<LedgerController> ledger) -> TypedPage<std::shared_ptr<Book>> {
        return new BookEditPage(std::move(book), std::move(ledger));
    };
    entries.loginPage = []() -> Page * { return new LoginPage; };
    entries.transactionAddPage = [](const TransactionDraft &draft) -> TypedPage<std::shared_ptr<BookTransaction>> {
        TransactionAddArgs args;
        args.party = draft.party;
        args.direction = draft.direction;
        // Without a user, book and banks keep their default values. With one, an empty bookId
        // selects the active book, and a filled one is looked up in the user's own book list.
        if (draft.user) {
            args.book = draft.request.bookId.isEmpty() ? draft.user->activeBook
                                                       : findById(draft.user->bookList, draft.request.bookId);
            args.banks = draft.user->bankList;
        }
        args.request = draft.request;
        args.prefilledAmount = draft.amount;
        args.prefilledDescription = draft.description;
        // invoicePdf is assigned further down, but it is read here only when the page is opened,
        // after wireApp has finished. Copying it into a variable at wiring time would capture an
        // empty function.
        return new TransactionAddPage(std::move(args), makeController<TransactionController>(entryPoints().invoicePdf));
    };
    entries.invoiceCreatePage = [](InvoiceCreateRequest request) -> TypedPage<std::shared_ptr<BookTransaction>> {
        return new InvoiceCreatePage(std::move(request));
    };
    entries.invoiceEditPage = [](InvoiceEditRequest request) -> TypedPage<std::shared_ptr<BookTransaction>> {
        return new InvoiceEditPage(std::move(request));
    };
    entries.commodityCreatePage = []() -> TypedPage<std::shared_ptr<Commodity>> {
        // The warehouse tab's controller when the registry holds one, so
        // the tab hears of the new commodity too.
        ServiceRegistry &registry = serviceRegistry();
        // The fallback controller is not put into the registry, so a commodity made through it is
        // not announced by way of a shared controller.
        auto controller = registry.has<WarehouseController>() ? registry.get<WarehouseController>()
                                                              : makeController<WarehouseController>();
        return new CommodityCreatePage(std::move(controller));
    };
    // Sharing a saved invoice writes it without card number, balance or
    // footnote.
    entries.invoicePdf = [](InvoicePdfRequest request) -> QCoro::Task<Result<QString>> {
        // A missing party becomes an empty AccountParty. The copy lives in the coroutine's frame,
        // so it stays valid while the PDF is being built. The lambda captures nothing, which
        // matters because captures would belong to the lambda object and not to that frame.
        const AccountParty party = request.party ? *request.party : AccountParty();
        co_return co_await buildInvoicePdf(party, request.dateText, request.fileName, false, false,
                                           std::move(request.items), request.direction);
    };
    entries.fillServices = [] { return registerServices(); };

    // A desktop has no SMS inbox: the messages come from a phone's backup.
    static const auto sms = std::make_shared<SmsBackupSource>(&chooseSmsBackupFile);
    // The source has static storage, so the lambda needs no capture and each call hands out the
    // same object.
    entries.smsSource = [] { return std::static_pointer_cast<SmsSource>(sms); };

    AppEnvironment &environment = appEnvironment();
    // A factory set before wireApp runs is kept, which lets a caller supply its own probe. The
    // default makes a new probe on each call.
    if (!environment.networkProbeFactory)
        environment.networkProbeFactory = [] { return std::make_shared<SystemNetworkProbe>(); };
}
