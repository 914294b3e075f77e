#include "ui/MoneyField.h"

#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"

#include <QLineEdit>
#include <QValidator>

namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char(',') || c.unicode() == 0x066C;
}

bool isDigit(QChar c) {
    const char16_t code = c.unicode();
    return (code >= u'0' && code <= u'9') || (code >= 0x06F0 && code <= 0x06F9) || (code >= 0x0660 && code <= 0x0669);
}

qsizetype digitCount(const QString &text) {
    return std::count_if(text.begin(), text.end(), isDigit);
}

// The number of characters from `position` on that are not separators.
qsizetype keptAfter(const QString &text, qsizetype position) {
    qsizetype count = 0;
    for (qsizetype i = position; i < text.size(); ++i)
        if (!isSeparator(text.at(i)))
            ++count;
    return count;
}

// The position that leaves `after` characters other than separators behind it.
qsizetype positionBefore(const QString &text, qsizetype after) {
    qsizetype position = text.size();
    while (position > 0 && after > 0) {
        --position;
        if (!isSeparator(text.at(position)))
            --after;
    }
    return position;
}

// Cuts the digits a user edit typed beyond the cap and regroups the text.
class MoneyTyping : public QValidator {
public:
    MoneyTyping(QLineEdit *edit, int cap) : QValidator(edit), m_edit(edit), m_cap(cap), m_settled(edit->text()) {
        // Announced after the validator took the change: the text before
        // the next edit.
        connect(edit, &QLineEdit::textChanged, this, [this] { m_settled = m_edit->text(); });
    }

    State validate(QString &input, int &position) const override {
        // setText leaves the field unmodified while it checks: the
        // program's text stays as given.
        if (!m_edit->isModified())
            return Acceptable;
        qsizetype cursor = std::clamp<qsizetype>(position, 0, input.size());
        const qsizetype allowed = std::max<qsizetype>(m_cap, digitCount(m_settled));
        qsizetype excess = digitCount(input) - allowed;
        if (excess > 0) {
            // The inserted piece ends at the cursor and starts where the
            // text first differs from the one before; its last digits go.
            const qsizetype tail = input.size() - cursor;
            const qsizetype headLimit = std::min(cursor, std::max<qsizetype>(0, m_settled.size() - tail));
            qsizetype start = 0;
            while (start < headLimit && input.at(start) == m_settled.at(start))
                ++start;
            for (qsizetype i = cursor - 1; i >= start && excess > 0; --i) {
                if (isDigit(input.at(i))) {
                    input.remove(i, 1);
                    --cursor;
                    --excess;
                }
            }
            if (excess > 0 || input == m_settled)
                return Invalid;
        }
        const qsizetype after = keptAfter(input, cursor);
        input = formatTypedMoney(input);
        position = int(positionBefore(input, after));
        return Acceptable;
    }

private:
    QLineEdit *m_edit;
    int m_cap;
    QString m_settled;
};

}  // namespace

MoneyField::MoneyField(BookCurrency unit, const QString &label, const QString &hint, QWidget *parent)
    : OutlinedTextField(label, hint, parent), m_unit(unit) {
    lineEdit()->setValidator(new MoneyTyping(lineEdit(), moneyDigitCap(unit)));
}

TypedMoney MoneyField::read(ZeroAmount zero) const {
    return readTypedMoney(text(), m_unit, zero);
}

void MoneyField::setAmount(qint64 typed) {
    setText(formatNumber(typed));
}
