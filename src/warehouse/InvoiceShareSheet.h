#pragma once

#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/InvoiceItem.h"
#include "ui/BottomSheet.h"
#include "warehouse/InvoiceController.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <memory>
#include <optional>

class LoadingOverlay;
class OutlinedTextField;
class QCheckBox;
class QPushButton;

// What an invoice page hands to its share sheet.
struct InvoiceShareArgs {
    std::shared_ptr<BookTransaction> saved;
    std::shared_ptr<AccountParty> party;
    InvoiceItemList items;
    std::optional<QDateTime> dateTime;
    bool editing = false;
    // The edit page: the cost of the version the party's balance holds.
    std::optional<qint64> countedCostRial;
};

// The sheet that issues a saved invoice as a PDF document: whether it shows
// the party's remaining balance and the user's card number, a footnote, the
// share button and "بازگشت". Neither a tap outside, Escape nor a drag closes
// it; only "بازگشت" does (closed() then follows). While the document is
// built the page's busy overlay is shown.
class InvoiceShareSheet : public BottomSheet {
    Q_OBJECT
public:
    InvoiceShareSheet(QWidget *context, InvoiceShareArgs args, std::shared_ptr<InvoiceController> controller,
                      LoadingOverlay *loading);
    ~InvoiceShareSheet() override;

    bool includeBalance() const { return m_includeBalance; }
    bool includeCardNumber() const { return m_includeCard; }
    QCheckBox *balanceBox() const { return m_balanceBox; }
    QCheckBox *cardBox() const { return m_cardBox; }
    OutlinedTextField *footnoteField() const { return m_footnote; }
    QPushButton *shareButton() const { return m_share; }
    QPushButton *backButton() const { return m_back; }

    // What "اشتراک گذاری فاکتور" does.
    void issue();

private:
    void onState(const InvoiceController::StatePtr &state);
    QCoro::Task<> issueDocument();

    InvoiceShareArgs m_args;
    std::shared_ptr<InvoiceController> m_controller;
    LoadingOverlay *m_loading;
    bool m_includeBalance = false;
    bool m_includeCard = false;
    bool m_issuing = false;
    QCheckBox *m_balanceBox;
    QCheckBox *m_cardBox;
    OutlinedTextField *m_footnote;
    QPushButton *m_share;
    QPushButton *m_back;
};
