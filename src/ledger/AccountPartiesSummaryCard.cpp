/*
 * Paints a rounded white card and keeps two pages in a stacked layout, one with the balance and
 * its status, the other with claim and debt. The constructor builds both pages once and keeps
 * pointers to the labels that change, whose texts stay empty until the first call with a summary.
 * That call fills the labels of both pages and then picks the page to show. The stack's current
 * index is the only record of which page is up.
 */
#include "ledger/AccountPartiesSummaryCard.h"

#include "core/format/NumberFormat.h"
#include "ui/AppTheme.h"
#include "ui/FormLabels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QColor green = argb(0xFF007F5F);
const QColor red = argb(0xFFD70040);
const QColor grey = argb(0xFF9E9E9E);

// A missing currency stands for a missing book, so the fixed text replaces the number and `word`
// is ignored. An amount of zero in an existing book is still formatted as a number. The test has
// to come first because `*currency` is undefined on an empty optional.
QString amountText(qint64 amount, std::optional<BookCurrency> currency, const QString &word) {
    if (!currency)
        return QStringLiteral("مبلغی ثبت نشده");
    return formatAmount(*currency, amount) + QLatin1Char(' ') + word;
}

// Replaces the label's own style sheet as a whole. `name()` gives the #rrggbb form, so an alpha
// value in the colour would be lost.
void setColour(QLabel *label, const QColor &colour) {
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name()));
}

}  // namespace

// `clear` leaves the switch for the return at the end, which also serves a value outside the
// enumerators.
QString AccountPartiesSummaryCard::statusWords(BookStatus status) {
    switch (status) {
    case BookStatus::debtor:
        return QStringLiteral("بدهکار هستید");
    case BookStatus::creditor:
        return QStringLiteral("طلبکار\u200c هستید");
    case BookStatus::clear:
        break;
    }
    return QStringLiteral("تسویه");
}

// Green for a debtor and red for a creditor match the colours of the debt and claim words on the
// breakdown page; change them together.
QColor AccountPartiesSummaryCard::statusColour(BookStatus status) {
    switch (status) {
    case BookStatus::debtor:
        return green;
    case BookStatus::creditor:
        return red;
    case BookStatus::clear:
        break;
    }
    return grey;
}

// The order of the two `m_stack->addWidget` calls fixes the page numbers: balance is 0 and
// breakdown is 1. `show` and `showsBreakdown` both rely on these numbers.
AccountPartiesSummaryCard::AccountPartiesSummaryCard(QWidget *parent) : QWidget(parent) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("bookStatusCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    m_stack = new QStackedLayout;
    outer->addLayout(m_stack);

    // Breakdown off: the balance and its status.
    auto *balance = new QWidget(this);
    auto *balanceLayout = new QVBoxLayout(balance);
    balanceLayout->setContentsMargins(0, 0, 0, 0);
    balanceLayout->setSpacing(4);
    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(8);
    amountRow->addWidget(plainLabel(QString(), theme.font(TextStyle::titleSmall), balance));
    // The cast is unchecked and relies on the caption being the first item of the row; a widget
    // added before it would receive this text instead.
    static_cast<QLabel *>(amountRow->itemAt(0)->widget())->setText(QStringLiteral("وضعیت :"));
    m_amount = plainLabel(QString(), theme.fontOf(18, 700), balance);
    m_amount->setObjectName(QStringLiteral("summaryAmount"));
    amountRow->addWidget(m_amount);
    amountRow->addStretch(1);
    balanceLayout->addLayout(amountRow);
    m_status = plainLabel(QString(), theme.fontOf(14, 600), balance);
    m_status->setObjectName(QStringLiteral("summaryStatus"));
    balanceLayout->addWidget(m_status);
    m_stack->addWidget(balance);

    // Breakdown on: claim, a thin line, debt.
    auto *split = new QWidget(this);
    auto *splitLayout = new QVBoxLayout(split);
    splitLayout->setContentsMargins(0, 0, 0, 0);
    splitLayout->setSpacing(6);
    // Takes the member pointer by reference, so each call both builds a row and sets `m_claim` or
    // `m_debt`. The object name can be set only after the call, when the label exists.
    auto row = [&](QLabel *&value, const QString &word, const QColor &colour) {
        auto *line = new QHBoxLayout;
        value = plainLabel(QString(), theme.fontOf(16, 600), split);
        line->addWidget(value);
        line->addStretch(1);
        QLabel *label = plainLabel(QString(), theme.fontOf(14, 700), split, colour);
        label->setText(word);
        line->addWidget(label);
        splitLayout->addLayout(line);
    };
    row(m_claim, QStringLiteral("طلبکار"), red);
    m_claim->setObjectName(QStringLiteral("summaryClaim"));
    auto *divider = new QFrame(split);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme.outlineVariant.name()));
    splitLayout->addWidget(divider);
    row(m_debt, QStringLiteral("بدهکار"), green);
    m_debt->setObjectName(QStringLiteral("summaryDebt"));
    m_stack->addWidget(split);
}

bool AccountPartiesSummaryCard::showsBreakdown() const {
    return m_stack->currentIndex() == 1;
}

// This overload hides `QWidget::show()`, so making the card visible through its own type needs
// `setVisible(true)` or the qualified name. The status words and colour come from the summary even
// when there is no currency.
void AccountPartiesSummaryCard::show(const BookSummary &summary, bool breakdown, std::optional<BookCurrency> currency,
                                     const QString &currencyWord) {
    const QString word = currency ? currencyWord : QString();
    m_amount->setText(amountText(summary.netAmount, currency, word));
    m_status->setText(statusWords(summary.status));
    setColour(m_status, statusColour(summary.status));
    m_claim->setText(amountText(summary.claimValue, currency, word));
    m_debt->setText(amountText(summary.debtValue, currency, word));
    m_stack->setCurrentIndex(breakdown ? 1 : 0);
}

void AccountPartiesSummaryCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the outline inside the
    // widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(path, Qt::white);
    // The outline is drawn after the fill, which would otherwise cover its inner half.
    painter.setPen(QPen(appTheme().outlineVariant, 1));
    painter.drawPath(path);
}
