/*
 * Collects a note's text and date-time and sends them to the controller as an add event. save()
 * makes the guard busy, which swaps the button for the spinner; onState() frees it when the
 * controller answers. A refusal leaves the sheet open with its text, while a success leaves the
 * closing to the page.
 */
#include "ledger/NoteAddSheet.h"

#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/DateTimeField.h"
#include "ui/FormLabels.h"
#include "ui/LimitedTextEdit.h"
#include "ui/MySnackbar.h"
#include "ui/RoundedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// Without a controller the sheet can still be shown, but it hears no states and save() does
// nothing.
NoteAddSheet::NoteAddSheet(QWidget *context, QString partyId, std::shared_ptr<AccountPartyController> controller,
                           QDateTime now)
    : BottomSheet(context), m_partyId(std::move(partyId)), m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("noteAddSheet"));
    const AppTheme &theme = appTheme();
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);
    auto *header = new RoundedPanel(body);
    header->setBackground(argb(0xFFFFB703));
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    auto *title = plainLabel(QStringLiteral("یادداشت جدید"), header);
    title->setFont(theme.fontOf(16, 700));
    headerLayout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(header);

    auto *fields = new QVBoxLayout();
    fields->setContentsMargins(16, 0, 16, 0);
    fields->setSpacing(10);
    m_text = new LimitedTextEdit(2, 88, body);
    m_text->setObjectName(QStringLiteral("noteText"));
    m_text->setPlaceholderText(QStringLiteral("متن یادداشت"));
    m_text->setFont(theme.fontOf(16));
    fields->addWidget(m_text);
    DateTimeFieldSetup when;
    when.dividerBetween = true;
    m_when = new DateTimeField(now, body, when);
    fields->addWidget(m_when);
    m_save = new QPushButton(QStringLiteral("ثبت"), body);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(44);
    m_save->setFont(theme.fontOf(15, 700));
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; }")
                              .arg(styleSheetColor(argb(0xFF1976D2))));
    fields->addWidget(m_save);
    m_spinner = new CircularProgress(body);
    m_spinner->hide();
    fields->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addLayout(fields);
    setBody(body);
    // The guard's busy signal drives the view: either the button or the spinner is visible, and
    // save() and onState() need not touch them.
    m_guard.watch(m_save);
    connect(&m_guard, &SubmitGuard::busyChanged, this, [this](bool busy) {
        m_save->setVisible(!busy);
        m_spinner->setVisible(busy);
    });
    connect(m_save, &QPushButton::clicked, this, &NoteAddSheet::save);
    if (m_controller)
        m_controller->listen(this, [this](const AccountPartyController::StatePtr &state) { onState(state); });
}

QLabel *NoteAddSheet::dateLabel() const {
    return m_when->dateLabel();
}

QLabel *NoteAddSheet::timeLabel() const {
    return m_when->timeLabel();
}

QDateTime NoteAddSheet::noteDate() const {
    return m_when->dateTime();
}

void NoteAddSheet::applyPickedDate(const QDate &date) {
    m_when->applyPickedDate(date);
}

void NoteAddSheet::applyPickedTime(const QTime &time) {
    m_when->applyPickedTime(time);
}

void NoteAddSheet::save() {
    // begin() stands last because it makes the sheet busy: were it tried before the other tests, a
    // return on them would leave the sheet busy with no answer to come. It fails while a note is
    // under way, so a second press sends nothing.
    if (!m_controller || isClosing() || !m_guard.begin())
        return;
    // The text goes out as typed, with no test here; a text the controller refuses comes back to
    // onState() as AccountPartyNoteInvalidState.
    m_controller->add<AccountPartyNoteAddEvent>(m_text->text(), m_when->dateTime(), m_partyId);
}

void NoteAddSheet::onState(const AccountPartyController::StatePtr &state) {
    // Only the answers to this sheet's note free it: the page's other
    // requests on the same controller (a note deleted, the notes loaded)
    // never do.
    if (const auto *invalid = stateAs<AccountPartyNoteInvalidState>(state)) {
        // The guard is freed before the message shows, so the user can correct the text and press
        // again.
        m_guard.end();
        showMySnackbar({invalid->message, this, MySnackbarType::error});
    } else if (stateAs<AccountPartyNoteAddedState>(state)) {
        m_guard.end();
    }
}

NoteAddSheet *openNoteAddSheet(QWidget *context, QString partyId, std::shared_ptr<AccountPartyController> controller) {
    auto *sheet = new NoteAddSheet(context, std::move(partyId), std::move(controller), QDateTime::currentDateTime());
    // When the sheet does not open the caller gets null; focus goes to the text only once the
    // sheet is up.
    if (!sheet->open())
        return nullptr;
    sheet->textField()->setFocus(Qt::OtherFocusReason);
    return sheet;
}
