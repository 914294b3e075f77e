/*
 * Lays out the splash page and turns the states of its controller into the next step. The
 * controller comes with the constructor or later through check(), and either way it is bound to
 * onState(). From there the page is replaced by the login or home page, or showRetryDialog() opens
 * a dialog whose button sends the check event again. The answer to that returns through onState(),
 * so the round can repeat until a page takes over.
 */
#include "session/SplashPage.h"

#include "ui/AppTheme.h"
#include "core/AppLog.h"
#include "core/CommonMessages.h"
#include "home/HomePage.h"
#include "session/LoginPage.h"
#include "session/SplashController.h"
#include "session/SplashLogo.h"
#include "session/SplashTitle.h"
#include "session/WaveBand.h"
#include "ui/Icons.h"
#include "ui/MySnackbar.h"
#include "ui/Navigator.h"
#include "ui/PlatformAlertDialog.h"
#include "ui/ControllerBinding.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int logoSize = 128;
constexpr int waveBandHeight = 300;

}  // namespace

QString SplashPage::offlineTitle() {
    return QStringLiteral("عدم دسترسی به اینترنت");
}
QString SplashPage::offlineMessage() {
    return QStringLiteral("تنظیمات اینترنت خود را بررسی کنید");
}
QString SplashPage::vpnTitle() {
    return QStringLiteral("مشکل در برقراری ارتباط با سرور");
}
QString SplashPage::vpnMessage() {
    return QStringLiteral("برای استفاده از برنامه فیلترشکن خود را غیرفعال کنید");
}
QString SplashPage::retryText() {
    return QStringLiteral("تلاش مجدد");
}

SplashPage::SplashPage(std::shared_ptr<SplashController> controller, QWidget *parent)
    : Page(parent), m_controller(std::move(controller)) {
    const AppTheme &theme = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    // The logo has five parts of the stretch against one for the gap above it and one for the gap
    // below the tagline, so it takes up most of the spare height.
    layout->addWidget(new SplashLogo(logoSize, this), 5);

    const QColor light = Qt::white;  // the theme is always light
    m_title = new SplashTitle(QStringLiteral("نیوارو"), theme.fontOf(36, 900), theme.text,
                              {{QPointF(3, 3), 3, light}, {QPointF(3, 3), 8, argb(0x7CB0B0B0)}}, this);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addSpacing(12);

    auto *tagline = new QLabel(QStringLiteral("حسابداری - دفتر حساب - فاکتور - انبار"), this);
    tagline->setTextFormat(Qt::PlainText);
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setFont(theme.font(TextStyle::labelMedium));
    QPalette palette = tagline->palette();
    palette.setColor(QPalette::WindowText, theme.color(TextStyle::labelMedium));
    tagline->setPalette(palette);
    layout->addWidget(tagline);
    layout->addStretch(1);

    m_waves = new WaveBand({{argb(0xFF1976D2), 10000, 0.65}, {argb(0xFF092A5A), 8000, 0.66}}, theme.pageBackground,
                           this);
    m_waves->setFrequency(1.6);
    m_waves->setPhase(10);
    m_waves->setFixedHeight(waveBandHeight);
    layout->addWidget(m_waves);

    // Bound after the widgets are built. With a null controller nothing is bound and the page
    // stays as drawn until check() supplies one.
    if (m_controller)
        bindController(this, m_controller, [this](const std::shared_ptr<const SplashState> &state) { onState(state); });
    qCDebug(appLog) << "splash page built";
}

// Does nothing when the page already has a controller, so a repeated call cannot bind a second one
// and have outcomes handled twice. A null argument is ignored too, and leaves the page open to a
// later call.
void SplashPage::check(std::shared_ptr<SplashController> controller) {
    if (m_controller || !controller)
        return;
    m_controller = std::move(controller);
    bindController(this, m_controller, [this](const std::shared_ptr<const SplashState> &state) { onState(state); });
}

SplashPage::~SplashPage() = default;

// Takes charge of `page`, which the callers create without a parent: when there is no navigator to
// receive it, it is deleted here instead of leaking. Callers must not use the pointer afterwards.
void SplashPage::replaceBy(Page *page) {
    Navigator *nav = navigator();
    if (!nav) {
        delete page;
        return;
    }
    nav->replace(page);
}

void SplashPage::onState(const std::shared_ptr<const SplashState> &state) {
    // A state that arrives while the page is not shown is dropped, so it neither navigates nor
    // opens a dialog over another page. The loading state matches none of the tests below and
    // changes nothing.
    if (!isShown())
        return;
    if (stateAs<SplashNoTokenState>(state)) {
        replaceBy(new LoginPage);
        return;
    }
    if (const auto *result = stateAs<SplashResultState>(state)) {
        if (isResultSuccess(result->result)) {
            replaceBy(new HomePage(result->result.value()));
            return;
        }
        // The error may carry no message, or one made of spaces; both end up as the general text,
        // so the snackbar is not blank.
        QString message = result->result.error().message().value_or(QString());
        if (message.trimmed().isEmpty())
            message = messages::unknownError();
        // Shown before the replacement, while this page is still in place to be passed along.
        showMySnackbar({message, this, MySnackbarType::error});
        replaceBy(new LoginPage);
        return;
    }
    if (stateAs<SplashOfflineState>(state)) {
        showRetryDialog(true);
        return;
    }
    if (stateAs<SplashVpnState>(state))
        showRetryDialog(false);
}

// Builds the dialog for both cases; `offline` picks the object name, the texts, the icon and the
// message font. A retry that fails in the same way comes back here and gets a new dialog.
void SplashPage::showRetryDialog(bool offline) {
    const AppTheme &theme = appTheme();
    // An earlier dialog is closed first, so that two do not stack. m_dialog is a QPointer and
    // turns null once its dialog is deleted, which makes this test valid at a later retry.
    if (m_dialog)
        m_dialog->close();
    auto *dialog = new PlatformAlertDialog(this);
    dialog->setObjectName(offline ? QStringLiteral("offlineDialog") : QStringLiteral("vpnDialog"));
    dialog->setTitleText(offline ? offlineTitle() : vpnTitle(), theme.font(TextStyle::titleMedium));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *sign = new QLabel(content);
    sign->setAlignment(Qt::AlignCenter);
    sign->setPixmap(offline ? iconPixmap(IconFont::platform, 63645, 36, theme.text)
                            : iconPixmap(IconFont::standard, 63235, 36, theme.text));
    column->addWidget(sign);
    auto *message = new QLabel(offline ? offlineMessage() : vpnMessage(), content);
    message->setObjectName(QStringLiteral("dialogMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setFont(theme.font(offline ? TextStyle::bodySmall : TextStyle::bodyMedium));
    message->setContentsMargins(0, 12, 0, 12);
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, theme.text);
    message->setPalette(palette);
    column->addWidget(message);
    dialog->setContentWidget(content, 8);

    // The action holds its own shared pointer rather than `this`, so the controller object still
    // exists when the button is pressed, whatever has become of the page.
    auto controller = m_controller;
    dialog->addAction(retryText(), AlertActionRole::defaultAction,
                      [controller] {
                          // The dialog has closed itself already.
                          if (controller)
                              controller->add<SplashCheckSessionEvent>();
                      },
                      theme.font(TextStyle::bodyMedium));
    // Remembered only if it did open, so openDialog() does not hand out a dialog that failed to
    // appear.
    if (dialog->open())
        m_dialog = dialog;
}
