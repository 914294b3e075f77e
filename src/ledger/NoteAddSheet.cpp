#include "ledger/NoteAddSheet.h"

#include "core/format/DateFormat.h"
#include "ui/AppTheme.h"
#include "ui/CircularProgress.h"
#include "ui/MySnackbar.h"
#include "ui/OutlinedTextField.h"
#include "ui/PickerSheets.h"
#include "ui/RoundedPanel.h"
#include "ui/TextButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

NoteAddSheet::NoteAddSheet(QWidget *context, QString partyId, std::shared_ptr<AccountPartyController> controller,
                           QDateTime now)
    : BottomSheet(context), m_partyId(std::move(partyId)), m_controller(std::move(controller)), m_date(std::move(now)) {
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
    m_text = new OutlinedTextField(QStringLiteral("متن یادداشت"), QStringLiteral("متن یادداشت"), body);
    m_text->setObjectName(QStringLiteral("noteText"));
    m_text->setMaxLength(88);
    m_text->lineEdit()->setFont(theme.fontOf(16));
    fields->addWidget(m_text);
    auto *dateRow = new QHBoxLayout();
    m_dateLabel = plainLabel(QString(), body);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    auto *dateButton = new TextButton(QStringLiteral("تغییر تاریخ"), body);
    dateRow->addWidget(m_dateLabel, 1);
    dateRow->addWidget(dateButton);
    fields->addLayout(dateRow);
    auto *line = new QFrame(body);
    line->setFrameShape(QFrame::HLine);
    fields->addWidget(line);
    auto *timeRow = new QHBoxLayout();
    m_timeLabel = plainLabel(QString(), body);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    auto *timeButton = new TextButton(QStringLiteral("تغییر ساعت"), body);
    timeRow->addWidget(m_timeLabel, 1);
    timeRow->addWidget(timeButton);
    fields->addLayout(timeRow);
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
    showDate();

    QPointer<NoteAddSheet> self(this);
    connect(dateButton, &QPushButton::clicked, this, [self] {
        pickJalaliDate(self, [self](std::optional<JalaliDate> picked) {
            if (self && picked)
                self->applyPickedDate(picked->toDate());
        });
    });
    connect(timeButton, &QPushButton::clicked, this, [self] {
        pickTime(self, [self](std::optional<QTime> picked) {
            if (self && picked)
                self->applyPickedTime(*picked);
        });
    });
    connect(m_save, &QPushButton::clicked, this, &NoteAddSheet::save);
    connect(m_text->lineEdit(), &QLineEdit::returnPressed, this, &NoteAddSheet::save);
    if (m_controller)
        m_controller->listen(this, [this](const AccountPartyController::StatePtr &state) { onState(state); });
}

void NoteAddSheet::applyPickedDate(const QDate &date) {
    if (!date.isValid())
        return;
    m_date = QDateTime(date, QTime(m_date.time().hour(), m_date.time().minute()));
    showDate();
}

void NoteAddSheet::applyPickedTime(const QTime &time) {
    if (!time.isValid())
        return;
    m_date = QDateTime(m_date.date(), QTime(time.hour(), time.minute()));
    showDate();
}

void NoteAddSheet::showDate() {
    m_dateLabel->setText(QStringLiteral("تاریخ: ") + formatJalaliDate(m_date));
    m_timeLabel->setText(QStringLiteral("ساعت: ") + formatTime(m_date));
}

void NoteAddSheet::save() {
    if (!m_save->isVisible() || !m_controller)
        return;
    m_controller->add<AccountPartyNoteAddEvent>(m_text->text(), m_date, m_partyId);
}

void NoteAddSheet::onState(const AccountPartyController::StatePtr &state) {
    const bool busy = stateAs<AccountPartyNoteBusyState>(state) != nullptr;
    m_save->setVisible(!busy);
    m_spinner->setVisible(busy);
    if (const auto *invalid = stateAs<AccountPartyNoteInvalidState>(state))
        showMySnackbar({invalid->message, this, MySnackbarType::error});
}

NoteAddSheet *openNoteAddSheet(QWidget *context, QString partyId, std::shared_ptr<AccountPartyController> controller) {
    auto *sheet = new NoteAddSheet(context, std::move(partyId), std::move(controller), QDateTime::currentDateTime());
    if (!sheet->open())
        return nullptr;
    sheet->textField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    return sheet;
}
