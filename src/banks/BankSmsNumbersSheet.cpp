#include "banks/BankSmsNumbersSheet.h"

#include "ui/AppTheme.h"
#include "ui/MySnackbar.h"
#include "ui/RaisedButton.h"

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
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
    : BottomSheet(context), m_items(oneBySender(items)), m_rows(new QStandardItemModel(this)) {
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

    // A row per sender: the check box and the sender, the message elided.
    for (const BankSmsPtr &sms : m_items) {
        auto *row = new QStandardItem;
        row->setCheckable(true);
        row->setCheckState(sms->selected ? Qt::Checked : Qt::Unchecked);
        row->setEditable(false);
        QString message = sms->body;
        message.replace(QLatin1Char('\n'), QLatin1Char(' '));
        row->setText(sms->sender + QStringLiteral("   ") + message);
        row->setToolTip(sms->sender);
        m_rows->appendRow(row);
    }
    connect(m_rows, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        const int index = item->row();
        if (index >= 0 && index < m_items.size())
            m_items[index]->selected = item->checkState() == Qt::Checked;
    });

    auto *list = new QListView;
    list->setObjectName(QStringLiteral("senders"));
    list->setModel(m_rows);
    list->setTextElideMode(Qt::ElideLeft);
    list->setUniformItemSizes(true);
    list->setFont(theme.font(TextStyle::bodyMedium));
    list->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"
                                       "QListView::item { padding: 8px 4px; border-bottom: 1px solid %1; }")
                            .arg(styleSheetColor(theme.outlineVariant)));
    list->setMinimumHeight(qMin(6, static_cast<int>(m_items.size()) + 1) * 40);
    layout->addWidget(list, 1);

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
