#include "banks/BankEditSheet.h"

#include "core/CommonMessages.h"
#include "core/records/Bank.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

BankEditSheet::BankEditSheet(QWidget *context, std::shared_ptr<Bank> bank, std::shared_ptr<BankController> controller,
                             std::function<void(const std::shared_ptr<Bank> &)> onEdited)
    : BottomSheet(context), m_bank(bank ? std::move(bank) : std::make_shared<Bank>()),
      m_controller(std::move(controller)), m_onEdited(std::move(onEdited)) {
    setObjectName(QStringLiteral("bankEditSheet"));
    const AppTheme &theme = appTheme();
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 18, 16, 18);
    layout->setSpacing(14);

    m_header = new QLabel(QStringLiteral("ویرایش (") + m_bank->name + QStringLiteral(")"), body);
    m_header->setTextFormat(Qt::PlainText);
    m_header->setFont(theme.fontOf(17, 700));
    m_header->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_header);

    m_name = new OutlinedTextField(QStringLiteral("نام"), QStringLiteral("نام"), body);
    m_name->setObjectName(QStringLiteral("bankEditName"));
    m_name->setMaxLength(33);
    m_name->setText(m_bank->name);
    layout->addWidget(m_name);

    m_description = new OutlinedTextField(QStringLiteral("توضیحات"), QStringLiteral("توضیحات (اختیاری)"), body);
    m_description->setObjectName(QStringLiteral("bankEditDescription"));
    m_description->setMaxLength(66);
    m_description->setText(m_bank->description);
    layout->addWidget(m_description);

    m_save = new RaisedButton(QStringLiteral("ذخیره تغییرات"), body);
    m_save->setObjectName(QStringLiteral("bankEditSave"));
    layout->addWidget(m_save);
    m_spinner = new CircularProgress(body, 28);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    setBody(body);

    connect(m_save, &QPushButton::clicked, this, &BankEditSheet::save);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &BankEditSheet::save);
    connect(m_description->lineEdit(), &QLineEdit::returnPressed, this, &BankEditSheet::save);
    if (m_controller)
        m_controller->listen(this, [this](const BankController::StatePtr &state) { onState(state); });
}

BankEditSheet::~BankEditSheet() = default;

void BankEditSheet::focusName() {
    m_name->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void BankEditSheet::save() {
    if (m_busy || isClosing() || !m_controller)
        return;
    // Nothing more is sent until the controller answers.
    m_busy = true;
    m_controller->add<BankEditEvent>(m_name->text(), m_bank, m_description->text());
}

void BankEditSheet::onState(const BankController::StatePtr &state) {
    if (isClosing())
        return;
    m_busy = stateAs<BankLoadingState>(state) != nullptr;
    m_save->setVisible(!m_busy);
    m_spinner->setVisible(m_busy);

    if (const auto *missing = stateAs<BankNameMissingState>(state)) {
        showMySnackbar({missing->message, this, MySnackbarType::error});
        return;
    }
    if (stateAs<BankUnchangedState>(state)) {
        close();
        return;
    }
    if (const auto *edited = stateAs<BankEditedState>(state)) {
        if (edited->result.isFailure()) {
            const QString message = edited->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        close();
        showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), context(), MySnackbarType::success});
        if (m_onEdited)
            m_onEdited(edited->result.value());
    }
}
