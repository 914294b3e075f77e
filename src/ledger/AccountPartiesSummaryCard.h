#pragma once

#include "core/records/Enums.h"

#include <QWidget>
#include <optional>

class QLabel;
class QStackedLayout;

// What the summary card shows: the book's balance for the chosen period,
// or its claim and debt one under the other.
struct BookSummary {
    qint64 netAmount = 0;
    qint64 debtValue = 0;   // money received
    qint64 claimValue = 0;  // money paid
    BookStatus status = BookStatus::clear;
};

// The white card at the top of the party list. Breakdown off: "وضعیت :",
// the net amount in the book's currency with its word, and the status words
// under it. Breakdown on: the claim with the word and a red "طلبکار", a thin
// line, the debt with the word and a green "بدهکار". Without a book every
// amount reads "مبلغی ثبت نشده".
class AccountPartiesSummaryCard : public QWidget {
    Q_OBJECT
public:
    explicit AccountPartiesSummaryCard(QWidget *parent = nullptr);

    // `currency` and `currencyWord` are the current book's; no currency
    // means there is no book.
    void show(const BookSummary &summary, bool breakdown, std::optional<BookCurrency> currency,
              const QString &currencyWord);

    QLabel *amountLabel() const { return m_amount; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *claimLabel() const { return m_claim; }
    QLabel *debtLabel() const { return m_debt; }
    bool showsBreakdown() const;

    // The status words and colour of a book's status on this card.
    static QString statusWords(BookStatus status);
    static QColor statusColour(BookStatus status);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStackedLayout *m_stack;
    QLabel *m_amount;
    QLabel *m_status;
    QLabel *m_claim;
    QLabel *m_debt;
};
