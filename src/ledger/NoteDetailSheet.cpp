/*
 * Shows one note in labels filled once in the constructor, and lets the user delete it. The delete
 * button leads through askDelete() to a question, and a yes sends a delete event with the note's
 * id to the controller. The sheet does not listen for the answer, so nothing here changes or
 * closes once the event is sent.
 */
#include "ledger/NoteDetailSheet.h"

#include "ui/AppTheme.h"
#include "ui/BorderedCard.h"
#include "ui/Icons.h"
#include "ui/QuestionDialogs.h"
#include "ui/RoundedPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

// A null note is replaced by an empty one, so the labels below and askDelete() can read m_note
// without a test. The condition is evaluated before the move, so it sees the pointer still in
// place.
NoteDetailSheet::NoteDetailSheet(QWidget *context, std::shared_ptr<AccountPartyNote> note,
                                 std::shared_ptr<AccountPartyController> controller)
    : BottomSheet(context), m_note(note ? std::move(note) : std::make_shared<AccountPartyNote>()),
      m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("noteDetailSheet"));
    const AppTheme &theme = appTheme();
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);
    auto *header = new RoundedPanel(body);
    header->setBackground(argb(0xFFFFB703));
    header->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 8, 8, 8);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(QIcon(iconPixmap(IconFont::platform, 62469, 24, theme.text)));
    close->setAutoRaise(true);
    auto *title = new QLabel(QStringLiteral("جزئیات یادداشت"), header);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.fontOf(16, 700));
    m_delete = new QToolButton(header);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setIcon(QIcon(iconPixmap(IconFont::platform, 62660, 24, theme.danger)));
    m_delete->setAutoRaise(true);
    headerLayout->addWidget(close);
    headerLayout->addWidget(title, 1, Qt::AlignCenter);
    headerLayout->addWidget(m_delete);
    layout->addWidget(header);

    auto *cardBody = new QWidget(body);
    auto *card = new QVBoxLayout(cardBody);
    card->setContentsMargins(12, 8, 12, 8);
    auto *dateRow = new QHBoxLayout();
    auto *calendar = new QLabel(cardBody);
    calendar->setPixmap(materialPixmap(0xe916, 20, theme.onSurfaceVariant));
    // Either text may be absent and then counts as empty. With "1402/05/01" and "10:30" the line
    // reads the date, " - ساعت " and the time.
    m_dateLine = new QLabel(m_note->dateText.value_or(QString()) + QStringLiteral(" - ساعت ") +
                                m_note->timeText.value_or(QString()),
                            cardBody);
    m_dateLine->setTextFormat(Qt::PlainText);
    m_dateLine->setObjectName(QStringLiteral("dateLine"));
    dateRow->addStretch(1);
    dateRow->addWidget(calendar);
    dateRow->addWidget(m_dateLine);
    dateRow->addStretch(1);
    card->addLayout(dateRow);
    auto *line = new QFrame(cardBody);
    line->setFrameShape(QFrame::HLine);
    card->addWidget(line);
    auto *textRow = new QHBoxLayout();
    auto *message = new QLabel(cardBody);
    message->setPixmap(materialPixmap(0xe0c9, 20, theme.onSurfaceVariant));
    m_textLine = new QLabel(m_note->text, cardBody);
    // The text is free-form: as plain text, something like "<b>" shows as it was typed and is not
    // taken as markup.
    m_textLine->setTextFormat(Qt::PlainText);
    m_textLine->setObjectName(QStringLiteral("textLine"));
    m_textLine->setWordWrap(true);
    textRow->addWidget(message, 0, Qt::AlignTop);
    textRow->addWidget(m_textLine, 1);
    card->addLayout(textRow);
    auto *cardHolder = new QVBoxLayout();
    cardHolder->setContentsMargins(16, 0, 16, 0);
    cardHolder->addWidget(new BorderedCard(cardBody, QMargins(0, 0, 0, 0), body));
    layout->addLayout(cardHolder);
    setBody(body);

    connect(close, &QToolButton::clicked, this, &ModalLayer::close);
    connect(m_delete, &QToolButton::clicked, this, &NoteDetailSheet::askDelete);
}

void NoteDetailSheet::askDelete() {
    // The sheet can be gone by the time the question is answered. The guarded pointer turns null
    // then, where a captured `this` would dangle.
    QPointer<NoteDetailSheet> self(this);
    showConfirmDialog(QStringLiteral("از حذف یادداشت  داردید؟"), this, QString(), [] {}, [self] {
        // The answer counts only while the sheet is still open and has a controller; otherwise it
        // is dropped and no event is sent.
        if (self && self->isOpen() && self->m_controller)
            self->m_controller->add<AccountPartyNoteDeleteEvent>(self->m_note->id);
    });
}

NoteDetailSheet *openNoteDetailSheet(QWidget *context, std::shared_ptr<AccountPartyNote> note,
                                     std::shared_ptr<AccountPartyController> controller) {
    auto *sheet = new NoteDetailSheet(context, std::move(note), std::move(controller));
    // Null tells the caller that the sheet did not open.
    if (!sheet->open())
        return nullptr;
    return sheet;
}
