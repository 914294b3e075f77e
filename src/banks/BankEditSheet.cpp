/*
 * Edits the name and description of one account through a controller that other forms may use too.
 * The sheet keeps the account's id and looks the account up in the ledger when it is built, on
 * ledger states and on saving, so an account that has gone closes the sheet instead of being
 * edited. save() claims the guard with a new request's id, and onState() picks out the answer to
 * that request, then shows an error or closes.
 */
#include "banks/BankEditSheet.h"

#include "core/CommonMessages.h"
#include "core/records/Bank.h"
#include "home/data/LedgerController.h"
#include "home/data/LedgerLookup.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/FormLabels.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

BankEditSheet::BankEditSheet(QWidget *context, std::shared_ptr<LedgerController> ledger, QString bankId,
                             std::shared_ptr<BankController> controller)
    : BottomSheet(context), m_ledger(std::move(ledger)), m_bankId(std::move(bankId)),
      m_controller(std::move(controller)) {
    // Null when the ledger does not hold the account. The fields then start empty, and the next
    // ledger state or a save closes the sheet.
    const std::shared_ptr<Bank> opened = ledgerlookup::bank(m_ledger.get(), m_bankId);
    const QString name = opened ? opened->name : QString();
    setObjectName(QStringLiteral("bankEditSheet"));
    const AppTheme &theme = appTheme();
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 18, 16, 18);
    layout->setSpacing(14);

    // The title is built once from the name at opening; nothing here updates it if the ledger's
    // name changes later.
    m_header = plainLabel(QStringLiteral("ویرایش (") + name + QStringLiteral(")"), theme.fontOf(17, 700), body);
    m_header->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_header);

    m_name = new OutlinedTextField(QStringLiteral("نام"), QStringLiteral("نام"), body);
    m_name->setObjectName(QStringLiteral("bankEditName"));
    m_name->setMaxLength(33);
    m_name->setText(name);
    layout->addWidget(m_name);

    m_description = new OutlinedTextField(QStringLiteral("توضیحات"), QStringLiteral("توضیحات (اختیاری)"), body);
    m_description->setObjectName(QStringLiteral("bankEditDescription"));
    m_description->setMaxLength(66);
    m_description->setText(opened ? opened->description : QString());
    layout->addWidget(m_description);

    m_save = new RaisedButton(QStringLiteral("ذخیره تغییرات"), body);
    m_save->setObjectName(QStringLiteral("bankEditSave"));
    layout->addWidget(m_save);
    m_spinner = new CircularProgress(body, 28);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    setBody(body);

    m_guard.watch(m_save);
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_save->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_save, &QPushButton::clicked, this, &BankEditSheet::save);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &BankEditSheet::save);
    connect(m_description->lineEdit(), &QLineEdit::returnPressed, this, &BankEditSheet::save);
    // Without a controller the sheet still shows the account, but save() returns at once.
    if (m_controller)
        m_controller->listen(this, [this](const BankController::StatePtr &state) { onState(state); });
    if (m_ledger) {
        // The account went (deleted, a refresh without it, a logout).
        m_ledger->listen(this, [this](const LedgerController::StatePtr &) {
            // Ledger states may still come while the sheet is closing, and the first test keeps
            // close() from being called again.
            if (!isClosing() && !ledgerlookup::bank(m_ledger.get(), m_bankId))
                close();
        });
    }
}

BankEditSheet::~BankEditSheet() = default;

void BankEditSheet::focusName() {
    // QLineEdit selects its text when focus comes by Tab or a shortcut, but not for this reason,
    // so typing adds to the name instead of replacing it.
    m_name->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void BankEditSheet::save() {
    if (isClosing() || !m_controller)
        return;
    // Looked up anew because the controller compares the typed texts with this account. If the
    // sheet opened on "A" and the ledger now holds "B", saving "A" is a real change and is sent.
    const std::shared_ptr<Bank> current = ledgerlookup::bank(m_ledger.get(), m_bankId);
    if (!current) {
        close();
        return;
    }
    // Nothing more is sent (by a click or Enter) until its answer comes.
    const LedgerRequest request = m_controller->request();
    // Claimed before the event is sent, since a missing name or an unchanged edit is answered
    // without a server call.
    if (!m_guard.begin(request.id))
        return;
    m_controller->add<BankEditEvent>(m_name->text(), current, m_description->text(), request);
}

void BankEditSheet::onState(const BankController::StatePtr &state) {
    if (isClosing())
        return;
    // Only the answers to its own edit free the guard: a record read, a
    // delete or another form's answer on the page's controller do not.
    const auto *answer = stateAs<BankAnswerState>(state);
    if (!answer || !(stateAs<BankNameMissingState>(state) || stateAs<BankUnchangedState>(state) ||
                     stateAs<BankEditedState>(state)))
        return;
    // The kind of state is not enough, as another edit on the same controller is answered with the
    // same kinds; the request's id decides.
    if (!m_guard.endFor(answer->request.id))
        return;

    if (const auto *missing = stateAs<BankNameMissingState>(state)) {
        showMySnackbar({missing->message, this, MySnackbarType::error});
        return;
    }
    // The controller sent nothing to the server and began no change with the ledger, so there is
    // no success to report.
    if (stateAs<BankUnchangedState>(state)) {
        close();
        return;
    }
    if (const auto *edited = stateAs<BankEditedState>(state)) {
        // The sheet stays open with the typed texts, ready for another try.
        if (edited->result.isFailure()) {
            const QString message = edited->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        // The message is attached to the context widget rather than to this sheet, which is
        // already closing.
        close();
        showMySnackbar({QStringLiteral("با موفقیت ثبت شد"), context(), MySnackbarType::success});
    }
}
