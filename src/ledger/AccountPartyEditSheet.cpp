/*
 * Builds a bottom sheet whose two fields start from the given party's name and phone number, and
 * sends what stands in them as one edit event. The button and Enter both lead to submit(), which
 * starts the guard under the id of a fresh request and hands that request to the controller.
 * onState() hears the controller's states and ends the guard when one brings the same id back, so
 * that the button returns in place of the spinner. Success does no more than that here; closing
 * the sheet is left to whoever opened it.
 */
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
                                             std::shared_ptr<AccountPartyController> controller, QString bookId)
    : BottomSheet(context), m_partyId(party ? party->id : QString()), m_bookId(std::move(bookId)),
      m_controller(std::move(controller)) {
    // A null party leaves m_partyId empty, as set above; a blank one stands in from here on so
    // that the fields can be filled without further checks.
    if (!party)
        party = std::make_shared<AccountParty>();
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
    m_name->setText(party->name);
    m_name->setMaxLength(33);
    fields->addWidget(m_name);
    m_phone = new OutlinedTextField(QStringLiteral("شماره تلفن"), QStringLiteral("شماره تلفن(اختیاری)"), body);
    m_phone->setObjectName(QStringLiteral("partyPhone"));
    m_phone->setText(toPersianDigits(party->phoneNumber));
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

    // Text already in Persian digits returns early. Otherwise it is put back rewritten, so ۰۹5
    // becomes ۰۹۵, with the field's signals blocked meanwhile: this handler is not entered again
    // from within its own setText().
    connect(m_phone, &OutlinedTextField::textChanged, this, [this](const QString &text) {
        const QString persian = toPersianDigits(text);
        if (persian == text)
            return;
        const QSignalBlocker blocker(m_phone);
        m_phone->setText(persian);
    });
    m_guard.watch(m_edit);
    // Button and spinner swap places, so that one of the two is shown at a time.
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_edit->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_edit, &QPushButton::clicked, this, &AccountPartyEditSheet::submit);
    // Enter in either field sends, as on the new-party sheet.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &AccountPartyEditSheet::submit);
    connect(m_phone->lineEdit(), &QLineEdit::returnPressed, this, &AccountPartyEditSheet::submit);
    // Without a controller the sheet can still be built and shown, but submit() then returns
    // before it starts the guard.
    if (m_controller)
        m_controller->listen(this, [this](const AccountPartyController::StatePtr &state) { onState(state); });
}

void AccountPartyEditSheet::submit() {
    // The request's id frees the sheet; the controller names the record.
    LedgerRequest request = LedgerRequest::forBook(nullptr, nullptr, m_partyId);
    // The request is built from the party's id alone, so the book is filled in from the id given
    // at construction.
    request.bookId = m_bookId;
    // begin() stands last because it makes the sheet busy: once it succeeds, the event below is
    // certain to follow. Begun any earlier, the guard could wait for an answer to an edit that was
    // not sent.
    if (!m_controller || isClosing() || !m_guard.begin(request.id))
        return;
    m_controller->add<AccountPartyEditEvent>(m_partyId, m_name->text(), m_phone->text(), m_bookId, request);
}

void AccountPartyEditSheet::onState(const AccountPartyController::StatePtr &state) {
    // Only the answers to this sheet's edit free it.
    if (const auto *invalid = stateAs<AccountPartyInvalidState>(state)) {
        // endFor() tells whether this id was the one waited for, so a refusal of some other
        // request on the same controller shows no message here.
        if (m_guard.endFor(invalid->request.id))
            showMySnackbar({invalid->message, this, MySnackbarType::error});
    } else if (const auto *edited = stateAs<AccountPartyEditedState>(state)) {
        m_guard.endFor(edited->request.id);
    }
}

// Focus goes to the name field only after open() has succeeded. The result can be null, so callers
// have to check it before use.
AccountPartyEditSheet *openAccountPartyEditSheet(QWidget *context, std::shared_ptr<AccountParty> party,
                                                 std::shared_ptr<AccountPartyController> controller, QString bookId) {
    auto *sheet = new AccountPartyEditSheet(context, std::move(party), std::move(controller), std::move(bookId));
    if (!sheet->open())
        return nullptr;
    sheet->nameField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    return sheet;
}
