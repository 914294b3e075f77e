/*
 * Lays out the profile tab and runs its two actions, edit and logout. The constructor builds the
 * value labels, the gauge row and the buttons; after that fill() rewrites the labels from the
 * current user and refreshGauge() replaces the gauge when the SMS counter has moved. The edit
 * sheet works on the page's own controller, so onState() raises the loading overlay for edits and
 * logouts alike but reports only the logout's outcome. A successful logout is passed on to the
 * ledger as an event.
 */
#include "profile/ProfilePage.h"

#include "ui/AppTheme.h"
#include "ui/FormLabels.h"
#include "core/CommonMessages.h"
#include "core/format/NumberFormat.h"
#include "core/format/PersianDigits.h"
#include "core/SmsCreditCounter.h"
#include "core/records/User.h"
#include "home/data/LedgerController.h"
#include "profile/ProfileEditDialog.h"
#include "profile/SmsCreditGauge.h"
#include "ui/BorderedCard.h"
#include "ui/ElidedLabel.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/QuestionDialogs.h"
#include "ui/RaisedButton.h"
#include "ui/ControllerBinding.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char16_t editGlyph = 0xe3c9;    // edit
constexpr char16_t logoutGlyph = 0xe9ba;  // logout

// One row of the card: a label in normal weight, then its value.
QLabel *addRow(QVBoxLayout *layout, QWidget *parent, const QString &label) {
    const AppTheme &theme = appTheme();
    auto *row = new QWidget(parent);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(12, 12, 12, 12);
    rowLayout->setSpacing(0);
    auto *caption = new QLabel(label, row);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(theme.fontOf(14, 400));
    // One line, cut when too long; numbers start at the same edge as words.
    auto *value = new ElidedLabel(row);
    value->setFont(theme.font(TextStyle::titleSmall));
    value->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // With the Ignored policy a long value does not ask for its full width; it takes what the
    // caption leaves, by the stretch of 1 below, and is cut there.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rowLayout->addWidget(caption);
    rowLayout->addWidget(value, 1);
    layout->addWidget(row);
    return value;
}

// A filled button with a sign before its text, both centred together.
RaisedButton *iconButton(char16_t glyph, const QString &text, QWidget *parent) {
    const AppTheme &theme = appTheme();
    auto *button = new RaisedButton(QString(), parent);
    // The button has no text of its own, so assistive tools are given its name separately.
    button->setAccessibleName(text);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(10);
    auto *sign = new QLabel(button);
    sign->setPixmap(materialPixmap(glyph, 22, theme.raisedButtonForeground));
    auto *label = new QLabel(text, button);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme.font(TextStyle::raisedButton));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme.raisedButtonForeground);
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(theme.raisedButtonForeground.name()));
    sign->setStyleSheet(QStringLiteral("background: transparent;"));
    // A press on the sign or the text must reach the button under them.
    for (QLabel *part : {sign, label})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addStretch(1);
    layout->addWidget(sign);
    layout->addWidget(label);
    layout->addStretch(1);
    return button;
}

}  // namespace

ProfilePage::ProfilePage(const HomeTabContext &context, QWidget *parent)
    : HomeTabPage(context, parent), m_controller(makeController<ProfileController>()) {
    const AppTheme &theme = appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column takes the viewport's width, so with the horizontal bar off the rows have to fit
    // in it and long values are cut.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    outer->addWidget(scroll);

    auto *column = new QWidget;
    column->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    // The column has its layout before this call, as QScrollArea needs in order to show it; the
    // widgets made later are added to that layout.
    scroll->setWidget(column);

    // The picture; nothing when the program has none.
    const QPixmap picture(QStringLiteral(":/images/user.png"));
    if (!picture.isNull()) {
        auto *image = new QLabel(column);
        image->setObjectName(QStringLiteral("profilePicture"));
        image->setAlignment(Qt::AlignCenter);
        const qreal ratio = devicePixelRatioF();
        // Scaled in device pixels to stay sharp: at a ratio of 1.5 the pixmap is 180 pixels high,
        // and the ratio set on it below shows it as 120.
        QPixmap scaled = picture.scaledToHeight(static_cast<int>(120 * ratio), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        image->setPixmap(scaled);
        layout->addWidget(image);
    }

    auto *rows = new QWidget;
    rows->setAutoFillBackground(false);
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    m_name = addRow(rowLayout, rows, QStringLiteral("نام و نام خانوادگی : "));
    rowLayout->addWidget(divider(rows));
    m_phone = addRow(rowLayout, rows, QStringLiteral("شماره همراه : "));
    rowLayout->addWidget(divider(rows));
    m_card = addRow(rowLayout, rows, QStringLiteral("شماره کارت بانکی : "));
    m_name->setObjectName(QStringLiteral("profileNameValue"));
    m_phone->setObjectName(QStringLiteral("profilePhoneValue"));
    m_card->setObjectName(QStringLiteral("profileCardValue"));
    layout->addWidget(new BorderedCard(rows));

    // The SMS credit with its caption.
    auto *gaugeHolder = new QWidget(column);
    m_gaugeRow = new QHBoxLayout(gaugeHolder);
    m_gaugeRow->setContentsMargins(0, 8, 0, 0);
    // The two stretches take index 0 and 1; refreshGauge() inserts the gauge at index 1, between
    // them, which centres it. Both must be in place before its first call.
    m_gaugeRow->addStretch(1);
    m_gaugeRow->addStretch(1);
    layout->addWidget(gaugeHolder);
    auto *caption = new QLabel(QStringLiteral("پیامک های باقیمانده"), column);
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(theme.fontOf(14, 500));
    layout->addWidget(caption);
    refreshGauge();

    m_edit = iconButton(editGlyph, QStringLiteral("ویرایش اطلاعات"), column);
    m_edit->setObjectName(QStringLiteral("profileEditButton"));
    layout->addWidget(m_edit);
    m_logout = iconButton(logoutGlyph, QStringLiteral("خروج از حساب"), column);
    m_logout->setObjectName(QStringLiteral("profileLogoutButton"));
    m_logout->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:pressed { background: %2; }")
                                .arg(theme.danger.name(), theme.danger.darker(120).name()));
    layout->addWidget(m_logout);
    layout->addStretch(1);

    connect(m_edit, &QPushButton::clicked, this, [this] { openEditDialog(); });
    connect(m_logout, &QPushButton::clicked, this, [this] { askToLogout(); });
    bindController(this, m_controller, [this](const ProfileController::StatePtr &state) { onState(state); });
    fill();
}

ProfilePage::~ProfilePage() {
    // A request may still be running when the page goes, with the overlay up.
    hideLoading(m_loading);
}

void ProfilePage::showUser(const std::shared_ptr<User> &user) {
    // The base class takes the new user first, since fill() reads it back through user().
    HomeTabPage::showUser(user);
    fill();
    refreshGauge();
}

void ProfilePage::showEvent(QShowEvent *event) {
    HomeTabPage::showEvent(event);
    // The page does not listen to the counter, so a change made while the tab was hidden is picked
    // up here.
    refreshGauge();
}

void ProfilePage::fill() {
    const User *shown = user().get();
    m_name->setText(shown ? shown->name : QString());
    m_phone->setText(shown ? toPersianDigits(shown->phoneNumber) : QString());
    const QString card = shown && shown->cardNumber ? *shown->cardNumber : QString();
    // A missing and an empty number both give a blank value; otherwise the number is formatted
    // first and its digits turned Persian after.
    m_card->setText(card.isEmpty() ? QString() : toPersianDigits(formatCardNumber(card)));
}

void ProfilePage::refreshGauge() {
    // The gauge shows the counter as it is when the page is drawn.
    const qint64 credit = smsCreditCounter::value();
    // A counter below zero compares as 0: with the gauge at 0 and the counter at -3 the gauge is
    // kept.
    if (m_gauge && m_gauge->value() == std::max<qint64>(0, credit))
        return;
    // Deleted later from the event loop, so the old gauge is still in the row when the new one
    // goes in before it at index 1; its deletion then takes it out of the layout.
    if (m_gauge)
        m_gauge->deleteLater();
    m_gauge = new SmsCreditGauge(credit);
    m_gaugeRow->insertWidget(1, m_gauge);
}

ProfileEditDialog *ProfilePage::openEditDialog() {
    auto *dialog = new ProfileEditDialog(this, m_controller, ledger());
    return dialog->show() ? dialog : nullptr;
}

void ProfilePage::askToLogout() {
    QPointer<ProfilePage> page(this);
    // The answer can come after the page is destroyed; the QPointer is then null and no logout is
    // sent. The first callback, for no, does nothing.
    showYesNoDialog(QStringLiteral("برای خروج از حساب کاربری اطمینان دارید؟"), this, [] {}, [page] {
        if (page)
            page->m_controller->add<ProfileLogoutEvent>();
    });
}

void ProfilePage::onState(const ProfileController::StatePtr &state) {
    if (stateAs<ProfileLoadingState>(state)) {
        showLoading(m_loading, this);
        return;
    }
    // Every state other than loading takes the overlay down. After an edit the page does no more
    // and leaves the outcome to the sheet.
    hideLoading(m_loading);
    if (const auto *loggedOut = stateAs<ProfileLoggedOutState>(state)) {
        // A failed logout keeps the session: the ledger is told nothing.
        if (loggedOut->result.isFailure()) {
            const QString message = loggedOut->result.error();
            showMySnackbar({message.isEmpty() ? messages::unknownError() : message, this, MySnackbarType::error});
            return;
        }
        showMySnackbar({loggedOut->result.value(), this, MySnackbarType::success});
        if (ledger())
            ledger()->add<LedgerLogoutEvent>();
    }
}
