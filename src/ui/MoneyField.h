#pragma once

#include "core/format/TypedMoney.h"
#include "ui/OutlinedTextField.h"

// The money field of the forms: an outlined field in one unit (Rial, or
// Toman for a toman book and for prices) that
// - shows what is typed with Persian digits grouped by thousands as the user
//   types (core/format/TypedMoney.h formatTypedMoney), the cursor keeping its
//   place among the characters that are not separators;
// - takes at most moneyDigitCap(unit) digits by typing: a key typed at the cap
//   does nothing, a paste is cut to the cap (its first digits kept);
// - keeps everything else that is typed visible (a ".", "٫", a sign, a
//   letter), so read() refuses it rather than reading another amount;
// - reads through readTypedMoney.
// A text set by the program (setText, setAmount) is kept whole.
class MoneyField : public OutlinedTextField {
    Q_OBJECT
public:
    explicit MoneyField(BookCurrency unit, const QString &label = QString(), const QString &hint = QString(),
                        QWidget *parent = nullptr);

    BookCurrency unit() const { return m_unit; }
    int digitCap() const { return moneyDigitCap(m_unit); }

    // The typed amount, or why there is none.
    TypedMoney read(ZeroAmount zero = ZeroAmount::refused) const;

    // Shows `typed` (in the field's unit) in Persian digits grouped by
    // thousands; a negative one with "-" in front.
    void setAmount(qint64 typed);

private:
    BookCurrency m_unit;
};
