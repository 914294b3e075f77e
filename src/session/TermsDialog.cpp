/*
 * Builds an alert whose content is two texts with a heading between them, in a scroll area, and
 * one action below. The constructor does all the work: it fills the column, measures its height at
 * the width of the box and limits the scroll area to what the window leaves free. That height is
 * worked out once, so the context should already sit in its window, at its real size, when the
 * dialog is made.
 */
#include "session/TermsDialog.h"

#include "ui/AppTheme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Qt mirrors AlignRight in a right-to-left layout; AlignAbsolute keeps the text on the right
    // in either direction.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignTop);
    label->setFont(font);
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, appTheme().text);
    label->setPalette(palette);
    return label;
}

// Room kept above and below the box for its title and action row.
constexpr int windowRoom = 220;

}  // namespace

// The line breaks in the text separate its paragraphs and show as they are, since plainLabel()
// uses plain text.
QString TermsDialog::termsText() {
    // The texts hold zero-width non-joiners (U+200C) where Persian spelling
    // keeps two parts of a word apart.
    return QStringLiteral(
        "تمام اطلاعات ثبت شده در برنامه و دسترسی\u200Cها به صورت دستی از سمت کاربر انجام می\u200Cشود و نیوارو مسئولیتی در این "
        "خصوص ندارد.\n  نیوارو هیچ مسئولیتی در قبال ضرر و زیان های غیر مستقیم یا مستقیم کاربر درباره سود، شهرت، "
        "اطلاعات و دیگر زیان هایی که صرفا در نتیجه مطلق استفاده از خدمات نیوارو می شود را ندارد.\nدر صورت مفقود شدن "
        "یا دزدیده شدن گوشی موبایل، کاربر باید در اولین فرصت به پشتیبان نیوارو اطلاع دهد و در غیر این\u200Cصورت نیوارو "
        "مسئولیتی ندارد.\n همچنین کاربر مجاز نیست در نرم\u200Cافزار نیوارو یا در روش ارائۀ خدمات تغییر یا اخلالی ایجاد کند. "
        "\n کاربران حق ندارند نرم\u200Cافزار یا اسکریپتی با هدف ایندکس\u200Cگذاری، مطالعه یا هر گونه فعالیت داده\u200Cکاوی روی خدمات "
        "اجرا کنند.");
}

QString TermsDialog::privacyText() {
    return QStringLiteral(
        "تمامی اطلاعات شخصی کاربران به عنوان اطلاعات محرمانه نزد شرکت محافظت شده و دسترسی به آن توسط اشخاص ثالث ممنوع "
        "است.");
}

TermsDialog::TermsDialog(QWidget *context) : PlatformAlertDialog(context) {
    const AppTheme &theme = appTheme();
    setObjectName(QStringLiteral("termsDialog"));
    setTitleText(QStringLiteral("شرایط و قوانین"), theme.font(TextStyle::titleMedium));

    // Made without a parent; the scroll area takes ownership in setWidget().
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    const QFont textFont = theme.font(TextStyle::bodySmall);
    layout->addWidget(plainLabel(termsText(), textFont, body));
    layout->addSpacing(4);
    layout->addWidget(plainLabel(QStringLiteral("حریم خصوصی"), theme.font(TextStyle::titleSmall), body));
    layout->addWidget(plainLabel(privacyText(), textFont, body));

    // The text is long: it scrolls inside the box when the window is short.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("termsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body follows the viewport's width, so the labels wrap to it and no horizontal bar is
    // needed.
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    // The box's own colour shows through (setWidget makes the body opaque).
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    const int innerWidth = theme.alertWidth - 32;
    // Wrapped labels have no single height, so the layout is asked how tall it gets at innerWidth.
    // If the texts were given less width than this, they would need more lines than counted here
    // and the content would scroll.
    const int bodyHeight = layout->hasHeightForWidth() ? layout->totalHeightForWidth(innerWidth)
                                                       : body->sizeHint().height();
    const QWidget *window = context ? context->window() : nullptr;
    // A window 700 high leaves 480: a body of 600 is cut to 480 and scrolls, one of 300 keeps its
    // 300. The floor of 160 keeps the text readable in a very low window. Without a context the
    // body gets its full height.
    const int room = window ? std::max(160, window->height() - windowRoom) : bodyHeight;
    scroll->setFixedHeight(std::min(bodyHeight, room));
    setContentWidget(scroll, 8);

    QFont actionFont = theme.fontOf(16, 700);
    addAction(QStringLiteral("مطالعه کردم"), AlertActionRole::defaultAction, {}, actionFont);
}

// The caller gets the dialog only if open() succeeds, so the result must be checked for null.
TermsDialog *TermsDialog::showOver(QWidget *context) {
    auto *dialog = new TermsDialog(context);
    return dialog->open() ? dialog : nullptr;
}
