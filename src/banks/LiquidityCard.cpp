/*
 * Shows a balance as an amount without sign, plus a coloured word that tells shortage from
 * liquidity. setBalance() updates both labels together, and the constructor calls it too; the text
 * and colour getters read back from the labels, so no separate copy of the balance is kept.
 */
#include "banks/LiquidityCard.h"

#include "banks/BankTexts.h"
#include "ui/AppTheme.h"
#include "ui/FormLabels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

LiquidityCard::LiquidityCard(const QString &caption, QWidget *parent) : QWidget(parent) {
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(plainLabel(caption, theme.fontOf(15, 600), this));
    row->addStretch(1);
    m_amount = plainLabel(QString(), theme.fontOf(18, 700), this);
    m_amount->setObjectName(QStringLiteral("liquidityAmount"));
    // Keeps the digit groups in left to right order inside a right to left page.
    m_amount->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(m_amount);
    row->addWidget(plainLabel(QStringLiteral("ریال"), theme.fontOf(14, 500), this));
    layout->addLayout(row);

    m_word = plainLabel(QString(), theme.fontOf(14, 600), this);
    m_word->setObjectName(QStringLiteral("liquidityWord"));
    m_word->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_word);
    setBalance(0);
}

void LiquidityCard::setBalance(qint64 balance) {
    const AppTheme &theme = appTheme();
    m_amount->setText(banktexts::groupedMagnitude(balance));
    m_word->setText(banktexts::liquidityWord(balance));
    QPalette palette = m_word->palette();
    // Zero counts as liquidity and gets the positive colour. A balance of -1500 shows the
    // magnitude 1500, with the word and the danger colour marking it as a shortage.
    palette.setColor(QPalette::WindowText, balance < 0 ? theme.danger : theme.positive);
    m_word->setPalette(palette);
}

QString LiquidityCard::amountText() const {
    return m_amount->text();
}

QString LiquidityCard::wordText() const {
    return m_word->text();
}

QColor LiquidityCard::wordColor() const {
    return m_word->palette().color(QPalette::WindowText);
}

void LiquidityCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme &theme = appTheme();
    QPainterPath path;
    // The outline is centred on the path, so half a pixel of inset keeps its full width of 1
    // inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.cardRadius, theme.cardRadius);
    painter.fillPath(path, theme.surface);
    painter.setPen(QPen(theme.outlineVariant, 1));
    painter.drawPath(path);
}
