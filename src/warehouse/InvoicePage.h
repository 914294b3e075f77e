#pragma once

#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "core/records/InvoiceItem.h"
#include "home/data/TransactionController.h"
#include "ui/LimitedTextEdit.h"
#include "ui/LoadingOverlay.h"
#include "ui/ModalLayer.h"
#include "ui/Page.h"
#include "ui/SubmitGuard.h"
#include "warehouse/InvoiceController.h"
#include "warehouse/InvoicePageRules.h"

#include <QDateTime>
#include <memory>
#include <optional>

class CircularProgress;
class DateTimeField;
class LedgerController;
class ImageAttachmentField;
class InvoiceItemListModel;
class QLabel;
class QListView;
class QPushButton;
class QVBoxLayout;
struct InvoiceShareArgs;

// What the new-invoice and edit-invoice pages share: the total box, the
// balance line, the items list with its "افزودن کالا", the description, the
// date and time rows, the attached image, the save control, and the road
// after a save (saved dialog, share sheet, closing with the saved
// transaction).
//
// The page keeps the lines and the commodities still available to the
// picker: a commodity leaves the picker when it becomes a line and comes
// back at the top, once, when no line holds it any more (a saved invoice
// may hold it on two lines); an add of a commodity a line holds is refused
// with the reason, so no commodity is added to the invoice twice. The
// opener's TransactionController hands the save's answer to the ledger, also
// when the page is gone by then; once the server has saved the invoice the
// page closes with the saved BookTransaction, whatever the user does next
// (also on the back action). The save is never sent twice: the page is busy
// from the press until the answer to the id it sent.
//
// The page keeps the party's id: the party, the book's currency and the
// balance line come from the ledger's current record (the request's objects
// stand in only while the ledger holds no record). The balance line is drawn
// again on every ledger change; the page closes when its party is gone.
class InvoicePage : public Page {
    Q_OBJECT
public:
    // What the page closes with: the record the server answered with (none when it closes without).
    using Result = std::shared_ptr<BookTransaction>;

    ~InvoicePage() override;

    QLabel *totalLabel() const { return m_totalLabel; }
    QLabel *balanceLabel() const { return m_balanceLabel; }
    QPushButton *addItemButton() const { return m_addItem; }
    QListView *itemsView() const { return m_itemsView; }
    LimitedTextEdit *descriptionField() const { return m_description; }
    DateTimeField *dateTimeField() const { return m_dateTimeField; }
    QLabel *dateLabel() const;
    QLabel *timeLabel() const;
    QPushButton *dateButton() const;
    QPushButton *timeButton() const;
    ImageAttachmentField *imageField() const { return m_image; }
    QPushButton *saveButton() const { return m_save; }
    CircularProgress *spinner() const { return m_spinner; }
    LoadingOverlay &loading() { return m_loading; }

    const InvoiceItemList &items() const { return m_items; }
    const CommodityList &available() const { return m_available; }
    // The total in the book's unit.
    qint64 total() const;
    std::optional<QDateTime> dateTime() const;
    // The current record's object of the party.
    std::shared_ptr<AccountParty> party() const;
    const QString &partyId() const { return m_partyId; }
    bool isSaving() const { return m_guard.isBusy(); }
    BookCurrency currency() const { return m_currency; }
    const std::shared_ptr<InvoiceController> &invoiceController() const { return m_invoice; }
    const std::shared_ptr<BookTransaction> &savedTransaction() const { return m_saved; }

    // What the two pickers answer (a cancelled pick changes nothing).
    void applyPickedDate(const QDate &day);
    void applyPickedTime(const QTime &time);
    // The delete sign of a row.
    void removeItemAt(int row);
    // "افزودن کالا".
    virtual void openPicker() = 0;
    // The save button (nothing while a save is under way or done).
    void save();
    // Opens the item sheet for one commodity.
    void openItemSheet(const std::shared_ptr<Commodity> &commodity);

    // After a save the back action closes the page with the saved invoice.
    void handleBack() override;

protected:
    struct Setup {
        QString title;
        QString saveText;
        BookTransActionType direction = BookTransActionType::outcome;
        BookCurrency currency = BookCurrency::rial;
        std::shared_ptr<AccountParty> party;
        std::shared_ptr<TransactionController> transactions;
        std::shared_ptr<InvoiceController> invoice;
        bool editing = false;
        std::shared_ptr<LedgerController> ledger;
        // What the invoice is sent for; each save sends it renewed.
        LedgerRequest request;
    };
    InvoicePage(Setup setup, QWidget *parent);

    // Builds the widgets; the derived page calls it once its state is set.
    void build(const QDateTime &initial);
    // The balance line as the current record gives it.
    virtual InvoiceBalanceLine balanceLine() const = 0;
    void showBalance();
    // Room in the card after the image field (the SMS box of a new invoice).
    QVBoxLayout *cardLayout() const { return m_cardLayout; }

    virtual void sendSave(const LedgerRequest &request) = 0;
    // True when `requestId` is the save this page sent and waits for.
    bool answersSave(quint64 requestId) const { return m_guard.isFor(requestId); }
    // The states of TransactionController that are the derived page's own.
    virtual void onOwnTransactionState(const TransactionController::StatePtr &state) = 0;
    // A removed line's commodity returns to the picker (not a stand-in for a
    // deleted one).
    virtual bool returnsToPicker(const InvoiceItem &item) const;
    // The share sheet's extra values.
    virtual std::optional<qint64> countedCostRial() const { return std::nullopt; }

    // The road after a successful save.
    void onSaved(const std::shared_ptr<BookTransaction> &saved);
    // Leaves the save state: the button is shown again.
    void endSave();
    void showFailure(const QString &message);
    void rebuildItems();

    Setup m_setup;
    BookCurrency m_currency;
    std::shared_ptr<TransactionController> m_transactions;
    std::shared_ptr<InvoiceController> m_invoice;
    InvoiceItemList m_items;
    // A line was added or removed since the page opened.
    bool m_itemsChanged = false;
    // The row whose delete sign was pressed, while its removal is answered.
    int m_removingRow = -1;
    CommodityList m_available;
    std::shared_ptr<LedgerController> m_ledger;
    QString m_partyId;
    std::optional<QString> m_imageFile;
    std::shared_ptr<BookTransaction> m_saved;
    SubmitGuard m_guard;
    LoadingOverlay m_loading;

private:
    void onInvoiceState(const InvoiceController::StatePtr &state);
    void onTransactionState(const TransactionController::StatePtr &state);
    void onLedgerChanged();
    void setSpinner(bool shown);
    void issueDocument();
    void finish();

    QLabel *m_totalLabel = nullptr;
    QLabel *m_balanceLabel = nullptr;
    QPushButton *m_addItem = nullptr;
    QWidget *m_itemsBox = nullptr;
    QListView *m_itemsView = nullptr;
    InvoiceItemListModel *m_itemsModel = nullptr;
    LimitedTextEdit *m_description = nullptr;
    DateTimeField *m_dateTimeField = nullptr;
    ImageAttachmentField *m_image = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QPushButton *m_save = nullptr;
    CircularProgress *m_spinner = nullptr;
};
