#pragma once

#include <QWidget>

class QLabel;

// The liquidity box of the bank pages: a caption ("مجموع:" on the list,
// "نقدینگی حساب: " on an account), the balance's magnitude in Persian digits
// laid out left to right, "ریال", and "کسری دارید" in red below zero or
// "نقدینگی دارید" in green.
class LiquidityCard : public QWidget {
    Q_OBJECT
public:
    explicit LiquidityCard(const QString &caption, QWidget *parent = nullptr);

    void setBalance(qint64 balance);

    QString amountText() const;
    QString wordText() const;
    QColor wordColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_amount;
    QLabel *m_word;
};
