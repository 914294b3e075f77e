/*
 * Lays out a text, a button and a second text by hand, in one centred row or two, from their size
 * hints. oneLineWidth() is the threshold shared by heightForWidth(), which tells the parent layout
 * the height needed, and place(), which sets the positions on each resize. Both must keep the same
 * test, or the height reserved would not fit the rows drawn.
 */
#include "session/TermsNotice.h"

#include "ui/AppTheme.h"
#include "session/TermsDialog.h"
#include "ui/TextButton.h"

#include <QLabel>

#include <algorithm>

namespace {

QLabel *unscaledText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = appTheme().font(TextStyle::bodyMedium);
    // Set after the theme's font is fetched, to replace whatever size that font carries.
    font.setPixelSize(14);  // text scale 1
    label->setFont(font);
    label->setText(text);
    return label;
}

}  // namespace

TermsNotice::TermsNotice(const QString &lead, QWidget *parent) : QWidget(parent) {
    m_lead = unscaledText(lead, this);
    m_button = new TextButton(QStringLiteral("شرایط و قوانین"), this);
    m_button->setObjectName(QStringLiteral("termsButton"));
    m_button->setStyleSheet(QStringLiteral("QPushButton { padding: 8px 4px; }"));
    m_tail = unscaledText(QStringLiteral("استفاده از برنامه را می\u200Cپذیرید."), this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A parent layout asks for heightForWidth() through this flag, and so makes room for the
    // second line.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_button, &QPushButton::clicked, this, [this] { TermsDialog::showOver(this); });
}

int TermsNotice::oneLineWidth() const {
    return m_lead->sizeHint().width() + m_button->sizeHint().width() + m_tail->sizeHint().width();
}

int TermsNotice::lineHeight() const {
    return std::max({m_lead->sizeHint().height(), m_button->sizeHint().height(), m_tail->sizeHint().height()});
}

QSize TermsNotice::sizeHint() const {
    return {oneLineWidth(), lineHeight()};
}

// The narrowest width that still holds both rows of the wrapped form: the lead with the button, or
// the tail alone.
QSize TermsNotice::minimumSizeHint() const {
    const int first = m_lead->sizeHint().width() + m_button->sizeHint().width();
    return {std::max(first, m_tail->sizeHint().width()), lineHeight()};
}

int TermsNotice::heightForWidth(int width) const {
    if (width >= oneLineWidth())
        return lineHeight();
    return lineHeight() + m_tail->sizeHint().height();
}

void TermsNotice::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void TermsNotice::place() {
    const int line = lineHeight();
    m_wrapped = width() < oneLineWidth();
    // Placed from the right: the texts read right to left.
    auto placeRow = [this](const QList<QWidget *> &row, int top, int height) {
        int total = 0;
        for (QWidget *widget : row)
            total += widget->sizeHint().width();
        // With hints of 100, 80 and 120 in a width of 320, the row starts at 310 and the left
        // edges fall at 210, 130 and 10. A row wider than the widget starts at the right edge and
        // runs over on the left.
        int right = width() - std::max(0, (width() - total) / 2);
        for (QWidget *widget : row) {
            const QSize hint = widget->sizeHint();
            right -= hint.width();
            widget->setGeometry(right, top + (height - hint.height()) / 2, hint.width(), hint.height());
        }
    };
    if (!m_wrapped) {
        placeRow({m_lead, m_button, m_tail}, 0, line);
    } else {
        placeRow({m_lead, m_button}, 0, line);
        placeRow({m_tail}, line, m_tail->sizeHint().height());
    }
}
