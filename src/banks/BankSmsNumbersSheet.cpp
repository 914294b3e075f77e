#include "banks/BankSmsNumbersSheet.h"

#include "ui/AppTheme.h"
#include "ui/ElidedLabel.h"
#include "ui/MySnackbar.h"
#include "ui/RaisedButton.h"

#include <QLabel>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

BankSmsList BankSmsNumbersSheet::oneBySender(const BankSmsList &items) {
    BankSmsList unique;
    QSet<QString> seen;
    for (const BankSmsPtr &sms : items) {
        if (seen.contains(sms->sender))
            continue;
        seen.insert(sms->sender);
        unique.append(sms);
    }
    return unique;
}

BankSmsNumbersSheet::BankSmsNumbersSheet(QWidget *context, const BankSmsList &items)
    : BottomSheet(context), m_items(oneBySender(items)) {
    const AppTheme &theme = appTheme();
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->setSpacing(10);

    auto *title = new QLabel(QStringLiteral("انتخاب شماره یا نام بانک ها"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.font(TextStyle::titleMedium));
    layout->addWidget(title);

    auto *explanation = new QLabel(QStringLiteral(
        "شماره ها یا نام بانک هایی که از آنها پیامک \"واریز\" و \"برداشت\" دریافت میکنید را انتخاب کنید."));
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    explanation->setFont(theme.font(TextStyle::bodyMedium));
    layout->addWidget(explanation);

    // A row per sender: the check box with the sender, the message beside
    // it cut where it does not fit.
    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (int index = 0; index < m_items.size(); ++index) {
        const BankSmsPtr &sms = m_items[index];
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 8, 0, 8);
        rowLayout->setSpacing(10);
        // Isolated, so a number such as "+98…" keeps its sign in front; an
        // "&" in the sender is doubled, as a check box reads one "&" as the
        // mark of its shortcut key and hides it.
        QString sender = sms->sender;
        sender.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *box = new QCheckBox(QChar(0x2066) + sender + QChar(0x2069));
        box->setChecked(sms->selected);
        box->setFont(theme.fontOf(13, 600));
        connect(box, &QCheckBox::toggled, this, [this, index](bool on) { m_items[index]->selected = on; });
        m_boxes.append(box);
        rowLayout->addWidget(box);
        auto *message = new ElidedLabel;
        QString text = sms->body;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        message->setText(text);
        message->setFont(theme.font(TextStyle::bodySmall));
        rowLayout->addWidget(message, 1);
        rowsLayout->addWidget(row);
        if (index + 1 < m_items.size()) {
            auto *divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(styleSheetColor(theme.outlineVariant)));
            rowsLayout->addWidget(divider);
        }
    }
    rowsLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("senders"));
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setMinimumHeight(qMin(6, static_cast<int>(m_items.size())) * 44);
    layout->addWidget(scroll, 1);

    auto *save = new RaisedButton(QStringLiteral("ثبت شماره ها"));
    save->setObjectName(QStringLiteral("saveNumbers"));
    connect(save, &QPushButton::clicked, this, &BankSmsNumbersSheet::confirm);
    layout->addWidget(save);
    setBody(body);
}

void BankSmsNumbersSheet::confirm() {
    BankSmsList selected;
    for (const BankSmsPtr &sms : m_items) {
        if (sms->selected)
            selected.append(sms);
    }
    if (selected.isEmpty()) {
        showMySnackbar({QStringLiteral("شماره ای انتخاب نشده"), this, MySnackbarType::info});
        return;
    }
    close();
    Q_EMIT confirmed(selected);
}
