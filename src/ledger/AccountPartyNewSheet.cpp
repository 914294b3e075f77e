/*
 * Builds the sheet that makes a new party, filled in by hand or from a picked contact. submit()
 * starts the guard under the request's id and sends the add event; onState() waits for a state
 * with that id. A refusal or a failed result shows a message and leaves the sheet open with its
 * text, while success closes it and may open the new party's page. The request also carries the
 * book, which decides at the end whether that page is opened.
 */
#include "ledger/AccountPartyNewSheet.h"

#include "home/data/LedgerLookup.h"

#include "core/CommonMessages.h"
#include "core/format/PersianDigits.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "ledger/AccountPartyPageLauncher.h"
#include "ledger/ContactPhone.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/ContactPicker.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/RaisedButton.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t contactsGlyph = 0xe7fd;  // person
constexpr int contactsButtonSize = 40;

// Keeps the contacts button at the end of the name field, over its outline.
class FieldEndButton : public QObject {
public:
    // The field is the parent, so this helper lives as long as the widget it watches and the sheet
    // keeps no pointer to it. place() is called once by hand because the field may already have
    // its size and send no further resize.
    FieldEndButton(OutlinedTextField *field, QToolButton *button) : QObject(field), m_field(field), m_button(button) {
        field->installEventFilter(this);
        field->lineEdit()->setTextMargins(0, 0, 0, 0);
        place();
    }

    // Returning false lets the field handle the event as usual; the filter only follows it.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_field && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
            place();
        return false;
    }

private:
    // The place is worked out as if left to right, then mirrored for a right-to-left field. In a
    // field 300 wide and 56 high, y is (56 - 40) / 2 = 8 and x is 300 - 40 - 8 = 252; mirrored, x
    // becomes 8. The text margin moves to the same side as the button, and raise() keeps the line
    // edit from covering it.
    void place() {
        const int y = (m_field->height() - contactsButtonSize) / 2;
        const QRect logical(m_field->width() - contactsButtonSize - 8, y, contactsButtonSize, contactsButtonSize);
        m_button->setGeometry(QStyle::visualRect(m_field->layoutDirection(), m_field->rect(), logical));
        // The text stops before the button.
        const bool rtl = m_field->layoutDirection() == Qt::RightToLeft;
        m_field->lineEdit()->setTextMargins(rtl ? contactsButtonSize : 0, 0, rtl ? 0 : contactsButtonSize, 0);
        m_button->raise();
    }

    OutlinedTextField *m_field;
    QToolButton *m_button;
};

}  // namespace

QString AccountPartyNewSheet::rewritePhone(const QString &typed) {
    return toPersianDigits(typed);
}

AccountPartyNewSheet::AccountPartyNewSheet(QWidget *page, std::shared_ptr<AccountPartiesController> controller,
                                           std::shared_ptr<LedgerController> ledger)
    : BottomSheet(page), m_controller(std::move(controller)), m_ledger(std::move(ledger)) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("accountPartyNewSheet"));
    setMaxHeightFactor(1.0);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 20, 16, 20);
    layout->setSpacing(16);

    auto *header = new QLabel(QStringLiteral("طرف حساب جدید"), body);
    header->setTextFormat(Qt::PlainText);
    header->setAlignment(Qt::AlignCenter);
    header->setFont(theme.font(TextStyle::titleMedium));
    layout->addWidget(header);

    m_name = new OutlinedTextField(QStringLiteral("نام طرف حساب"), QStringLiteral("نام طرف حساب"), body);
    m_name->setObjectName(QStringLiteral("partyName"));
    m_name->setMaxLength(33);
    // The button is a child of the name field, so its geometry is in the field's own coordinates,
    // as FieldEndButton reckons them.
    m_contacts = new QToolButton(m_name);
    m_contacts->setObjectName(QStringLiteral("contactsButton"));
    m_contacts->setIcon(materialIcon(contactsGlyph, theme.seed));
    m_contacts->setIconSize(QSize(24, 24));
    m_contacts->setAutoRaise(true);
    m_contacts->setCursor(Qt::PointingHandCursor);
    m_contacts->setToolTip(QStringLiteral("مخاطبین"));
    m_contacts->setAccessibleName(QStringLiteral("مخاطبین"));
    new FieldEndButton(m_name, m_contacts);
    layout->addWidget(m_name);

    m_phone = new OutlinedTextField(QStringLiteral("شماره تلفن"), QStringLiteral("شماره تلفن(اختیاری)"), body);
    m_phone->setObjectName(QStringLiteral("partyPhone"));
    m_phone->setMaxLength(11);
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    layout->addWidget(m_phone);

    m_submit = new RaisedButton(QStringLiteral("ثبت"), body);
    m_submit->setObjectName(QStringLiteral("partySubmit"));
    layout->addWidget(m_submit);
    m_spinner = new CircularProgress(body, 24);
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    setBody(body);
    // Tab goes from the name to the phone number, then to the submit
    // button; the contacts button, which sits inside the name field, comes
    // last.
    QWidget::setTabOrder(m_name->lineEdit(), m_phone->lineEdit());
    QWidget::setTabOrder(m_phone->lineEdit(), m_submit);
    QWidget::setTabOrder(m_submit, m_contacts);

    // The phone number always reads in Persian digits, however typed or
    // filled in.
    connect(m_phone->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString rewritten = rewritePhone(text);
        if (rewritten == text)
            return;
        QLineEdit *edit = m_phone->lineEdit();
        const int cursor = edit->cursorPosition();
        edit->setText(rewritten);
        edit->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(rewritten.size())));
    });
    m_guard.watch(m_submit);
    m_guard.watch(m_contacts);
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_submit->setVisible(!busy);
        m_spinner->setVisible(busy);
        // While the party is being made the sheet stays, so its answer is not lost.
        setDismissible(!busy);
    });
    connect(m_submit, &QPushButton::clicked, this, &AccountPartyNewSheet::submit);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &AccountPartyNewSheet::submit);
    connect(m_phone->lineEdit(), &QLineEdit::returnPressed, this, &AccountPartyNewSheet::submit);
    connect(m_contacts, &QToolButton::clicked, this, &AccountPartyNewSheet::pickFromContacts);
    // The controller is used without a null check, here and in submit(), so the caller has to pass
    // one.
    m_controller->listen(this, [this](const AccountPartiesController::StatePtr &state) { onState(state); });
}

AccountPartyNewSheet::~AccountPartyNewSheet() = default;

// False means that the sheet did not open; focus is then left where it was.
bool AccountPartyNewSheet::show() {
    if (!open())
        return false;
    m_name->lineEdit()->setFocus(Qt::PopupFocusReason);
    return true;
}

void AccountPartyNewSheet::submit() {
    // Nothing more is sent while a party is being made, nor without a book.
    if (isClosing() || !ledgerlookup::currentBook(m_ledger.get()))
        return;
    // Made in the current book of the current record: the answer goes there.
    const LedgerRequest request = m_ledger->request();
    // The same id travels in the event and comes back in the answer, where onState() compares it.
    // A refused begin() sends nothing, so a second press makes no second party.
    if (!m_guard.begin(request.id))
        return;
    m_controller->add<AccountPartiesAddEvent>(m_name->text(), m_phone->text(), request);
}

void AccountPartyNewSheet::pickFromContacts() {
    if (m_guard.isBusy())
        return;
    // The picker answers later, when the sheet may have been deleted or be closing. The guarded
    // pointer turns null in the first case, and isClosing() catches the second.
    QPointer<AccountPartyNewSheet> self(this);
    pickContact(this, [self](const std::optional<DeviceContact> &contact) {
        if (!self || self->isClosing())
            return;
        // An answer without a contact empties both fields, including text typed before.
        if (!contact) {
            self->m_name->setText(QString());
            self->m_phone->setText(QString());
            return;
        }
        // The contact's first number is taken. One with no number changes the name only, and the
        // phone field keeps what it had.
        self->m_name->setText(contact->fullName);
        if (!contact->phoneNumbers.isEmpty())
            self->m_phone->setText(contactPhoneText(contact->phoneNumbers.front()));
    });
}

void AccountPartyNewSheet::onState(const AccountPartiesController::StatePtr &state) {
    if (isClosing())
        return;
    // Only the answers to this sheet's add free it: the tab's loads answering
    // on the same controller meanwhile never do.
    if (const auto *invalid = stateAs<AccountPartiesInvalidState>(state)) {
        if (m_guard.endFor(invalid->request.id))
            showMySnackbar({invalid->message, this, MySnackbarType::error});
        // An invalid state ends here even when it belongs to another request, since it cannot also
        // be an added state.
        return;
    }
    const auto *added = stateAs<AccountPartiesAddedState>(state);
    // endFor() is asked only once the state is known to be an added one, for it reads the request
    // out of it.
    if (!added || !m_guard.endFor(added->request.id))
        return;
    // The guard has ended by now, so the user can correct the fields and send again. An empty
    // error text gives way to the general message.
    if (added->result.isFailure()) {
        const QString message = added->result.error();
        showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
        return;
    }
    const std::shared_ptr<AccountParty> party = added->result.value();
    // The message of success goes to the page, because this sheet closes on the next line; the
    // sheet itself serves only when there is no page.
    QWidget *page = context();
    showMySnackbar({QStringLiteral("طرف حساب با موفقیت ساخته شد"), page ? page : this, MySnackbarType::success});
    close();
    // Its page opens only while the book it was made in is current: another
    // book chosen meanwhile keeps it in its own book, out of view.
    if (page && (!m_ledger || ledgerlookup::currentBook(m_ledger.get(), added->request.bookId)))
        openAccountPartyPage(page, party, true, m_ledger);
}
