#pragma once

#include "core/records/Commodity.h"
#include "core/records/Enums.h"
#include "ui/BottomSheet.h"
#include "warehouse/InvoiceController.h"

#include <memory>

class OutlinedTextField;
class QPushButton;

// The sheet that asks for one commodity's quantity and unit price on an
// invoice. The price starts as the commodity's buy price (purchase) or sell
// price (sale) in the book's currency. "افزودن" hands both texts to the
// page's InvoiceController: a refusal shows its message and keeps the sheet
// open; an added line closes it (the page, listening too, appends it).
class InvoiceItemDialog : public BottomSheet {
    Q_OBJECT
public:
    InvoiceItemDialog(QWidget *context, std::shared_ptr<const Commodity> commodity, BookTransActionType direction,
                      BookCurrency currency, std::shared_ptr<InvoiceController> controller);
    ~InvoiceItemDialog() override;

    OutlinedTextField *quantityField() const { return m_quantity; }
    OutlinedTextField *priceField() const { return m_price; }
    QPushButton *addButton() const { return m_add; }

    // What "افزودن" does.
    void submit();

private:
    void onState(const InvoiceController::StatePtr &state);

    std::shared_ptr<const Commodity> m_commodity;
    BookCurrency m_currency;
    bool m_waiting = false;
    std::shared_ptr<InvoiceController> m_controller;
    OutlinedTextField *m_quantity;
    OutlinedTextField *m_price;
    QPushButton *m_add;
};
