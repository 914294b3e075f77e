/*
 * Builds the edit sheet and carries one change at a time from its fields to the controller and
 * back. submit() makes a request, marks the guard busy with its id and sends the texts with it;
 * the controller answers with states that onState() matches against that id. The guard's busy
 * signal swaps the button for the spinner. A refused or failed change leaves the sheet open with
 * the typed texts, while a saved one closes it and is reported on the page behind.
 */
#include "profile/ProfileEditDialog.h"

#include "ui/AppTheme.h"
#include "core/CommonMessages.h"
#include "core/format/PersianDigits.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "ui/CircularProgress.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Typing 12.3 gives ۱۲۳. The controller turns the digits back to Latin before it sends them.
QString ProfileEditDialog::rewriteCardNumber(const QString &typed) {
    QString text = toPersianDigits(typed);
    text.remove(QLatin1Char('.'));
    return text;
}

ProfileEditDialog::ProfileEditDialog(QWidget *context, std::shared_ptr<ProfileController> controller,
                                     std::shared_ptr<LedgerController> ledger)
    : BottomSheet(context), m_controller(std::move(controller)), m_ledger(std::move(ledger)) {
    const std::shared_ptr<User> current = m_ledger ? m_ledger->user() : nullptr;
    // A copy, so all fields start from one reading of the record; with no ledger or no user they
    // start from a default User.
    const User shown = current ? *current : User();
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("profileEditDialog"));
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(14);

    auto *header = new QLabel(QStringLiteral("ویرایش اطلاعات حساب کاربری"), body);
    header->setObjectName(QStringLiteral("profileEditHeader"));
    header->setTextFormat(Qt::PlainText);
    header->setAlignment(Qt::AlignCenter);
    header->setFont(theme.font(TextStyle::titleSmall));
    header->setMinimumHeight(48);
    // One argument fills both places of %2, so the header's two top corners get the same radius
    // from the theme.
    header->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-top-left-radius: %2px;"
                                         " border-top-right-radius: %2px; }")
                              .arg(theme.profileSheetHeader.name())
                              .arg(theme.sheetRadius));
    layout->addWidget(header);

    auto *fields = new QWidget(body);
    auto *fieldLayout = new QVBoxLayout(fields);
    fieldLayout->setContentsMargins(16, 0, 16, 0);
    fieldLayout->setSpacing(14);
    layout->addWidget(fields);

    m_name = new OutlinedTextField(QStringLiteral("نام و نام خانوادگی"), QString(), fields);
    m_name->setObjectName(QStringLiteral("profileName"));
    m_name->setMaxLength(33);
    m_name->setText(shown.name);
    fieldLayout->addWidget(m_name);

    m_cardNumber = new OutlinedTextField(QStringLiteral("شماره کارت بانکی"),
                                         QStringLiteral("شماره کارت بانکی(اختیاری)"), fields);
    m_cardNumber->setObjectName(QStringLiteral("profileCardNumber"));
    m_cardNumber->setMaxLength(16);
    m_cardNumber->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The rewriting below hears only the user's own edits, so the stored number is converted here;
    // a missing one leaves the field empty.
    m_cardNumber->setText(toPersianDigits(shown.cardNumber.value_or(QString())));
    fieldLayout->addWidget(m_cardNumber);

    m_cardHolder =
        new OutlinedTextField(QStringLiteral("نام صاحب حساب"), QStringLiteral("نام صاحب حساب (اختیاری)"), fields);
    m_cardHolder->setObjectName(QStringLiteral("profileCardHolder"));
    m_cardHolder->setMaxLength(33);
    m_cardHolder->setText(shown.cardHolder.value_or(QString()));
    fieldLayout->addWidget(m_cardHolder);

    // The card number is shown in Persian digits without points, however it
    // was typed.
    connect(m_cardNumber->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString rewritten = rewriteCardNumber(typed);
        // setText() would clear the undo history, so a text already in the right form is left
        // alone.
        if (rewritten == typed)
            return;
        QLineEdit *edit = m_cardNumber->lineEdit();
        // Counted before setText(), which moves the cursor to the end. With 12.3 and the cursor
        // just after the point, position 3 less one removed point gives 2, between ۲ and ۳.
        const int removedBefore = typed.left(edit->cursorPosition()).count(QLatin1Char('.'));
        const int cursor = edit->cursorPosition() - removedBefore;
        edit->setText(rewritten);
        edit->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(rewritten.size())));
    });

    m_submit = new RaisedButton(QStringLiteral("ثبت"), fields);
    m_submit->setObjectName(QStringLiteral("profileSubmit"));
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:pressed { background: %2; }")
                                .arg(theme.profileSubmit.name(), theme.profileSubmit.darker(120).name()));
    fieldLayout->addWidget(m_submit);
    m_spinner = new CircularProgress(fields);
    m_spinner->hide();
    fieldLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    setBody(body);

    m_guard.watch(m_submit);
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_submit->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_submit, &QPushButton::clicked, this, &ProfileEditDialog::submit);
    // Enter can still reach submit() while the button is hidden, so hiding it does not by itself
    // stop a second send; the guard does.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &ProfileEditDialog::submit);
    // The page shares this controller, so the states of its logout arrive here as well.
    m_controller->listen(this, [this](const ProfileController::StatePtr &state) { onState(state); });
}

ProfileEditDialog::~ProfileEditDialog() = default;

void ProfileEditDialog::submit() {
    // Nothing more is sent (by the mouse or by Enter) until its answer comes.
    if (isClosing())
        return;
    const LedgerRequest request = m_controller->request();
    // The id must exist before the guard can hold it. When the guard refuses, the new request is
    // dropped and nothing is sent.
    if (!m_guard.begin(request.id))
        return;
    // An empty name is sent too: the controller answers it with ProfileInvalidState under the same
    // id, which frees the guard.
    m_controller->add<ProfileEditEvent>(m_name->text(), m_cardNumber->text(), m_cardHolder->text(), request);
}

bool ProfileEditDialog::show() {
    if (!open())
        return false;
    m_name->lineEdit()->setFocus(Qt::PopupFocusReason);
    return true;
}

void ProfileEditDialog::onState(const ProfileController::StatePtr &state) {
    if (isClosing())
        return;
    // Only the answers to its own edit free the guard (not a logout's
    // states, nor an edit another sheet sent).
    const auto *invalid = stateAs<ProfileInvalidState>(state);
    const auto *edited = stateAs<ProfileEditedState>(state);
    // A loading state matches neither pointer and returns here with the guard still busy.
    if (!(invalid && m_guard.endFor(invalid->request.id)) && !(edited && m_guard.endFor(edited->request.id)))
        return;

    if (invalid) {
        showMySnackbar({ProfileController::emptyNameMessage(), this, MySnackbarType::error});
        return;
    }
    if (edited) {
        if (edited->result.isFailure()) {
            const QString message = edited->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        // Taken before close(), so that the message appears on the page and not on the sheet that
        // is going away.
        QWidget *page = context();
        close();
        showMySnackbar({QStringLiteral("با موفقیت ویرایش شد"), page ? page : this, MySnackbarType::success});
    }
}
