#pragma once

#include "core/records/Enums.h"

#include <QWidget>

class QRadioButton;

// The currency row of the book pages: "واحد پول : " and two round
// selectors, "تومان" and "ریال". A tap on a selector or on its label picks
// that currency.
class CurrencyChoice : public QWidget {
    Q_OBJECT
public:
    explicit CurrencyChoice(BookCurrency currency, QWidget *parent = nullptr);

    BookCurrency currency() const { return m_currency; }
    void setCurrency(BookCurrency currency);

    QRadioButton *tomanButton() const { return m_toman; }
    QRadioButton *rialButton() const { return m_rial; }

Q_SIGNALS:
    void currencyChanged(BookCurrency currency);

private:
    BookCurrency m_currency;
    QRadioButton *m_toman;
    QRadioButton *m_rial;
};
