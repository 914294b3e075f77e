#include "ledger/AccountPartyEditSheet.h"

#include "core/format/PersianDigits.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RoundedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

AccountPartyEditSheet::AccountPartyEditSheet(QWidget *context, std::shared_ptr<AccountParty> party,
                                             std::shared_ptr<AccountPartyController> controller)
    : BottomSheet(context), m_party(party ? std::move(party) : std::make_shared<AccountParty>()),
      m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("accountPartyEditSheet"));
    const AppTheme &theme = appTheme();
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);
    auto *header = new RoundedPanel(body);
    header->setBackground(theme.appBarBackground);
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    auto *title = new QLabel(QStringLiteral("ویرایش طرف حساب"), header);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.fontOf(16, 700));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(styleSheetColor(theme.appBarForeground)));
    headerLayout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(header);

    auto *fields = new QVBoxLayout();
    fields->setContentsMargins(16, 0, 16, 0);
    fields->setSpacing(12);
    m_name = new OutlinedTextField(QStringLiteral("نام طرف حساب"), QString(), body);
    m_name->setObjectName(QStringLiteral("partyName"));
    m_name->setText(m_party->name);
    m_name->setMaxLength(33);
    fields->addWidget(m_name);
    m_phone = new OutlinedTextField(QStringLiteral("شماره تلفن"), QStringLiteral("شماره تلفن(اختیاری)"), body);
    m_phone->setObjectName(QStringLiteral("partyPhone"));
    m_phone->setText(toPersianDigits(m_party->phoneNumber));
    m_phone->setMaxLength(11);
    fields->addWidget(m_phone);
    m_edit = new QPushButton(QStringLiteral("ویرایش"), body);
    m_edit->setMinimumHeight(44);
    m_edit->setFont(theme.fontOf(15, 700));
    m_edit->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; }")
                              .arg(styleSheetColor(argb(0xFF1976D2))));
    fields->addWidget(m_edit);
    m_spinner = new CircularProgress(body);
    m_spinner->hide();
    fields->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addLayout(fields);
    setBody(body);

    connect(m_phone, &OutlinedTextField::textChanged, this, [this](const QString &text) {
        const QString persian = toPersianDigits(text);
        if (persian == text)
            return;
        const QSignalBlocker blocker(m_phone);
        m_phone->setText(persian);
    });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (m_spinner->isVisible())
            return;
        m_controller->add<AccountPartyEditEvent>(m_party->id, m_name->text(), m_phone->text());
    });
    connect(m_phone->lineEdit(), &QLineEdit::returnPressed, m_edit, &QPushButton::click);
    if (m_controller)
        m_controller->listen(this, [this](const AccountPartyController::StatePtr &state) { onState(state); });
}

void AccountPartyEditSheet::onState(const AccountPartyController::StatePtr &state) {
    const bool busy = stateAs<AccountPartyBusyState>(state) != nullptr;
    m_edit->setVisible(!busy);
    m_spinner->setVisible(busy);
    if (const auto *invalid = stateAs<AccountPartyInvalidState>(state))
        showMySnackbar({invalid->message, this, MySnackbarType::error});
}

AccountPartyEditSheet *openAccountPartyEditSheet(QWidget *context, std::shared_ptr<AccountParty> party,
                                                 std::shared_ptr<AccountPartyController> controller) {
    auto *sheet = new AccountPartyEditSheet(context, std::move(party), std::move(controller));
    if (!sheet->open())
        return nullptr;
    sheet->nameField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    return sheet;
}
