/*
 * Builds a bottom sheet that shows one record and offers to delete it. The constructor fills the
 * labels once from the record; only the image arrives separately, through ServerImageCache, and is
 * put in place by showImage(). The delete button leads to askToDelete(), which takes its warning
 * from deleteSubject() and runs the opener's callback once the user agrees. The sheet itself
 * removes nothing from the records.
 */
#include "banks/BankTransactionDetailSheet.h"

#include "banks/BankTexts.h"
#include "core/storage/ImageStore.h"
#include "ui/AppTheme.h"
#include "ui/ElidedLabel.h"
#include "ui/FormLabels.h"
#include "ui/Icons.h"
#include "ui/QuestionDialogs.h"
#include "ui/RoundedPanel.h"
#include "ui/ServerImageCache.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int closeSign = 62469;   // close a sheet
constexpr int deleteSign = 62660;  // delete
constexpr char16_t calendarGlyph = 0xe935;
constexpr int imageSide = 120;

// A flat button for the header band. The radius of 20 on a square of 40 makes the pressed
// highlight a full circle. It is created without a parent and gets one when it is added to the
// band's layout.
QToolButton *headerButton(int sign, const QString &toolTip) {
    auto *button = new QToolButton;
    button->setIcon(icon(IconFont::platform, sign, Qt::white));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                                         "QToolButton:pressed { background: rgba(255,255,255,60); }"));
    button->setFixedSize(40, 40);
    return button;
}

}  // namespace

// A null record is replaced by an empty one, so m_record can be dereferenced here and in
// askToDelete() without a check. The parameter has been moved from by the time the body runs, so
// the body reads m_record.
BankTransactionDetailSheet::BankTransactionDetailSheet(QWidget *context, const QString &bankName,
                                                       std::shared_ptr<BankTransaction> record,
                                                       std::function<void()> onDelete)
    : BottomSheet(context), m_record(record ? std::move(record) : std::make_shared<BankTransaction>()),
      m_onDelete(std::move(onDelete)) {
    setObjectName(QStringLiteral("bankTransactionDetailSheet"));
    const AppTheme &theme = appTheme();
    const BankTransaction &r = *m_record;
    const bool out = r.ioType == BankTransactionType::outcome;

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);

    // The header band.
    auto *band = new RoundedPanel;
    band->setBackground(out ? theme.danger : theme.depositHeader);
    // Only the top corners are rounded, since the band lies along the sheet's upper edge and the
    // other contents follow directly below it.
    band->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(8, 8, 8, 8);
    auto *close = headerButton(closeSign, QStringLiteral("بستن"));
    close->setObjectName(QStringLiteral("detailClose"));
    bandRow->addWidget(close);
    m_title = plainLabel(QStringLiteral("جزئیات  ") + banktexts::bankTransactionTitle(r.ioType, bankName),
                         theme.fontOf(16, 700), nullptr);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QPalette white = m_title->palette();
    // QLabel draws its text in the WindowText colour, so changing this one role is enough for
    // white on the coloured band.
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(white);
    bandRow->addWidget(m_title, 1);
    m_delete = headerButton(deleteSign, QStringLiteral("حذف"));
    m_delete->setObjectName(QStringLiteral("detailDelete"));
    bandRow->addWidget(m_delete);
    layout->addWidget(band);

    // The amount is shown without a sign; the colour of the band and the title tell the direction.
    auto *amount = plainLabel(banktexts::groupedMagnitude(r.cost) + QStringLiteral(" ریال"), theme.fontOf(22, 700), nullptr);
    amount->setObjectName(QStringLiteral("detailAmount"));
    amount->setAlignment(Qt::AlignCenter);
    layout->addWidget(amount);

    // A record without a party name gets the plain direction word here, so the label is not left
    // empty.
    m_party = plainLabel(banktexts::bankTransactionPartyLine(r.ioType, r.accountPartyName, r.accountPartyBookName),
                         theme.fontOf(15, 500), nullptr);
    m_party->setObjectName(QStringLiteral("detailParty"));
    m_party->setAlignment(Qt::AlignCenter);
    m_party->setWordWrap(true);
    layout->addWidget(m_party);

    // The framed block.
    auto *frame = new RoundedPanel;
    frame->setBackground(theme.surface);
    frame->setBorder(theme.outlineVariant, 1);
    frame->setRadius(theme.cardRadius);
    auto *block = new QVBoxLayout(frame);
    block->setContentsMargins(14, 10, 14, 12);
    block->setSpacing(8);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(8);
    auto *calendar = new QLabel;
    calendar->setPixmap(materialPixmap(calendarGlyph, 20, theme.onSurfaceVariant));
    dateRow->addWidget(calendar);
    auto *date = plainLabel(r.dateText.value_or(QString()) + QStringLiteral(" - ساعت ") + r.timeText.value_or(QString()),
                            theme.fontOf(14), nullptr);
    date->setObjectName(QStringLiteral("detailDate"));
    dateRow->addWidget(date, 1);
    block->addLayout(dateRow);
    block->addWidget(divider(nullptr));

    m_kind = plainLabel(QStringLiteral("نوع ") + banktexts::directionWord(r.ioType) + QStringLiteral(" : ") +
                            banktexts::paymentKindOrOther(r.type),
                        theme.fontOf(14), nullptr);
    m_kind->setObjectName(QStringLiteral("detailKind"));
    block->addWidget(m_kind);
    block->addWidget(divider(nullptr));

    auto *description = new ElidedLabel;
    // Plain text keeps a description that looks like markup from being interpreted; it appears as
    // it was typed.
    description->setTextFormat(Qt::PlainText);
    description->setFont(theme.fontOf(14));
    description->setText(QStringLiteral("توضیحات : ") + r.description.value_or(QString()));
    description->setObjectName(QStringLiteral("detailDescription"));
    block->addWidget(description);
    block->addWidget(divider(nullptr));

    block->addWidget(plainLabel(QStringLiteral("تصویر ضمیمه "), theme.fontOf(14), nullptr));
    // Without an image id no label is made and m_image stays null, which showImage() checks for.
    if (r.imageId) {
        m_image = new QLabel;
        m_image->setObjectName(QStringLiteral("detailImage"));
        m_image->setFixedSize(imageSide, imageSide);
        block->addWidget(m_image, 0, Qt::AlignHCenter);
        // Requested only after the label exists, so an image delivered at once would already find
        // its place.
        ServerImageCache::instance().load(ImageFolder::transaction, *r.imageId, r.imageType, this,
                                          [this](const QImage &image) { showImage(image); });
    }

    // The outer layout has no side margins, so that the band can reach both edges. This holder
    // gives the framed block its own 16 at each side.
    auto *frameHolder = new QWidget;
    auto *frameLayout = new QVBoxLayout(frameHolder);
    frameLayout->setContentsMargins(16, 0, 16, 0);
    frameLayout->addWidget(frame);
    layout->addWidget(frameHolder);
    setBody(body);

    connect(close, &QToolButton::clicked, this, &ModalLayer::close);
    connect(m_delete, &QToolButton::clicked, this, &BankTransactionDetailSheet::askToDelete);
}

BankTransactionDetailSheet::~BankTransactionDetailSheet() = default;

QString BankTransactionDetailSheet::deleteSubject(const BankTransaction &record) {
    // The party's id decides here, whereas the party line on the sheet goes by the party's name.
    if (!record.accountPartyId)
        return QString();
    return QStringLiteral("در صورت حذف این تراکنش مبلغ مربوط به ") + record.accountPartyName.value_or(QString()) +
           QStringLiteral(" نیز حذف خواهد شد.") + QStringLiteral("\n \n");
}

void BankTransactionDetailSheet::askToDelete() {
    // The first callback is empty, so declining changes nothing; the second runs the deletion.
    showConfirmDialog(deleteSubject(*m_record), this, QStringLiteral("آیا از حذف این تراکنش اطمینان دارید؟"), [] {},
                      [this] {
                          // Calling an empty std::function throws, so a sheet opened without a
                          // callback skips the call.
                          if (m_onDelete)
                              m_onDelete();
                      });
}

void BankTransactionDetailSheet::showImage(const QImage &image) {
    if (!m_image || image.isNull())
        return;
    // Cropped to fill the square, with rounded corners.
    const qreal ratio = devicePixelRatioF();
    // The picture is prepared in device pixels to stay sharp on scaled screens: at a ratio of 1.5
    // the side is 180.
    const int side = qRound(imageSide * ratio);
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap rounded(side, side);
    // A new pixmap has undefined contents, and the corners outside the clip path are never
    // painted, so they must be cleared first.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), 12 * ratio, 12 * ratio);
    painter.setClipPath(path);
    // Centres the overhang so that both sides lose the same. For a side of 180, a 400 by 200 image
    // was scaled to 360 by 180 and is drawn at x = -90, cutting 90 from each side.
    painter.drawImage(QPoint((side - filled.width()) / 2, (side - filled.height()) / 2), filled);
    painter.end();
    // Set after painting, because the coordinates above are device pixels. The 180 pixels then
    // take up 120 units again and fit the label.
    rounded.setDevicePixelRatio(ratio);
    m_image->setPixmap(rounded);
}
