/*
 * Keeps a chosen currency and two exclusive radio buttons in step. A tap reaches setCurrency()
 * through the toggled signal, a caller reaches it directly, and it announces a change once,
 * whichever way it came. The button that loses its check is ignored, since one tap toggles both.
 */
#include "ledger/CurrencyChoice.h"

#include "ui/AppTheme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

QRadioButton *currencyButton(const QString &text, QWidget *parent) {
    const AppTheme &theme = appTheme();
    auto *button = new QRadioButton(text, parent);
    button->setFont(theme.font(TextStyle::titleSmall));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QRadioButton { spacing: 8px; padding: 6px 4px; }"
                                         "QRadioButton::indicator { width: 18px; height: 18px; }"));
    return button;
}

}  // namespace

CurrencyChoice::CurrencyChoice(BookCurrency currency, QWidget *parent) : QWidget(parent), m_currency(currency) {
    setObjectName(QStringLiteral("currencyChoice"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *label = new QLabel(QStringLiteral("واحد پول : "), this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(appTheme().font(TextStyle::titleSmall));
    layout->addWidget(label);
    m_toman = currencyButton(QStringLiteral("تومان"), this);
    m_rial = currencyButton(QStringLiteral("ریال"), this);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_toman);
    group->addButton(m_rial);
    layout->addWidget(m_toman);
    layout->addWidget(m_rial);
    layout->addStretch(1);
    // Runs before the connects and with m_currency already equal to `currency`, so the first check
    // mark is set without a signal.
    setCurrency(currency);
    connect(m_toman, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setCurrency(BookCurrency::toman);
    });
    connect(m_rial, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setCurrency(BookCurrency::rial);
    });
}

void CurrencyChoice::setCurrency(BookCurrency currency) {
    const bool changed = currency != m_currency;
    // Stored before setChecked(), which comes back here through toggled: that inner call finds no
    // change and stays silent. From toman to rial, currencyChanged(rial) goes out once, from the
    // outer call.
    m_currency = currency;
    QRadioButton *chosen = currency == BookCurrency::toman ? m_toman : m_rial;
    if (!chosen->isChecked())
        chosen->setChecked(true);
    if (changed)
        Q_EMIT currencyChanged(currency);
}
