/*
 * Shows a sheet in which the user ticks the senders to read bank messages from. The list is first
 * cut to one record per sender, and the sheet and its model then share those records. A tick goes
 * from the delegate's editorEvent through the model's setData into the record's `selected`, so
 * confirm reads the choice from the records without asking the view. Since the records are shared
 * pointers, other holders see the ticks too, even before the choice is confirmed.
 */
#include "banks/BankSmsNumbersSheet.h"

#include "ui/AppTheme.h"
#include "ui/MySnackbar.h"
#include "ui/RaisedButton.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The delegate's size hint, the view's size hint and the list's minimum height all count with this
// one height.
constexpr int rowHeight = 44;
constexpr int rowGap = 10;  // between the sender and the message

enum Role { MessageRole = Qt::UserRole + 1 };

}  // namespace

// The senders as rows: the isolated sender as the display text, the message
// on one line, and the record's `selected` as the check state.
class BankSmsSendersModel : public QAbstractListModel {
public:
    BankSmsSendersModel(const BankSmsList &items, QObject *parent) : QAbstractListModel(parent), m_items(items) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_items.size());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_items.size())
            return {};
        const BankSms &sms = *m_items[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // The two marks isolate the sender as left-to-right text, so a leading plus sign or
            // groups of digits keep their places in a right-to-left row.
            return QString(QChar(0x2066) + sms.sender + QChar(0x2069));
        case Qt::CheckStateRole:
            return sms.selected ? Qt::Checked : Qt::Unchecked;
        case MessageRole: {
            // Works on a copy, so the record keeps its line breaks.
            QString text = sms.body;
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            return text;
        }
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override {
        if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_items.size())
            return false;
        // Writes through the shared pointer into the record itself. A value other than
        // Qt::Checked, a partial check included, unticks it.
        m_items[index.row()]->selected = value.value<Qt::CheckState>() == Qt::Checked;
        // Tells the view to repaint the row with its new check.
        Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        // Rows are enabled and checkable but not selectable, as a tick is the one mark a row can
        // carry.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
    }

private:
    BankSmsList m_items;
};

namespace {

// Paints a sender's row as a check box with the sender, the message beside
// it cut where it does not fit, and a divider under every row but the last.
// The box is the one a check box of the sheet shows: a hidden check box
// lends its style.
class SenderRowDelegate : public QStyledItemDelegate {
public:
    // The probe is not owned here and must live as long as the delegate paints or handles events.
    SenderRowDelegate(QCheckBox *probe, QObject *parent)
        : QStyledItemDelegate(parent), m_probe(probe), m_senderFont(appTheme().fontOf(13, 600)),
          m_messageFont(appTheme().font(TextStyle::bodySmall)) {}

    // No width of its own: a row is as wide as the list's viewport.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return QSize(0, rowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AppTheme &theme = appTheme();
        painter->save();
        const QRect box = boxRect(option, index);
        QStyleOptionButton button;
        // This also copies the hidden probe's direction, rectangle and state, so the row's own
        // values have to be set after it.
        button.initFrom(m_probe);
        button.direction = option.direction;
        button.rect = box;
        button.state = QStyle::State_Enabled |
                       (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                              : QStyle::State_Off);
        // Passing the probe as the widget lets a style sheet that applies to it shape the painted
        // box as well.
        m_probe->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter, m_probe);

        const QRect sender = senderRect(option, index);
        painter->setFont(m_senderFont);
        painter->setPen(option.palette.color(QPalette::WindowText));
        painter->drawText(sender, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());

        const bool rtl = option.direction == Qt::RightToLeft;
        // The message takes what the sender leaves: in a right-to-left row whose sender starts at
        // x = 130, it ends at 130 - 10 = 120.
        QRect message = option.rect;
        if (rtl)
            message.setRight(sender.left() - rowGap);
        else
            message.setLeft(sender.right() + rowGap);
        // Measured in the font it is drawn with, so the cut fits; a row too narrow for a message
        // gives a width of 0, not a negative one.
        const QFontMetrics messageMetrics(m_messageFont);
        painter->setFont(m_messageFont);
        painter->drawText(message, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                          messageMetrics.elidedText(index.data(MessageRole).toString(), Qt::ElideRight,
                                                    qMax(0, message.width())));

        // The row that Space ticks, while the list has the keyboard.
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(m_probe);
            // Frames the area that a tap reacts to, 2 pixels wider at each side and 4 lower at top
            // and bottom, so a row 44 high gets a frame 36 high.
            focus.rect = box.united(sender).adjusted(-2, 4, 2, -4);
            m_probe->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_probe);
        }

        if (index.row() + 1 < index.model()->rowCount()) {
            painter->setPen(QPen(theme.outlineVariant, 1));
            painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
        }
        painter->restore();
    }

    // A tap on the box or the sender ticks the row, as a check box's own
    // label does; Space ticks the current row.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override {
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A release over the message is outside this area and ticks nothing.
            toggle = mouse->button() == Qt::LeftButton &&
                     boxRect(option, index).united(senderRect(option, index)).contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        }
        if (!toggle)
            return false;
        // The new value is the opposite of what the model holds now, and setData's result tells
        // the view whether the event was used.
        const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    QRect boxRect(const QStyleOptionViewItem &option, const QModelIndex &) const {
        const QStyle *style = m_probe->style();
        const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_probe);
        const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, m_probe);
        // Laid out for left to right and then mirrored: in a row from 0 to 299, a box 20 wide at 0
        // moves to 280 when the direction is right to left.
        const QRect start(option.rect.left(), option.rect.center().y() - height / 2, side, height);
        return QStyle::visualRect(option.direction, option.rect, start);
    }

    QRect senderRect(const QStyleOptionViewItem &option, const QModelIndex &index) const {
        const QRect box = boxRect(option, index);
        const int width = QFontMetrics(m_senderFont).horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2;
        // The sender takes what it needs, up to half the row.
        const int room = qMin(width, option.rect.width() / 2);
        const int gap = m_probe->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_probe);
        const bool rtl = option.direction == Qt::RightToLeft;
        // QRect::right() is the last pixel inside, hence the + 1 on one side alone. With a gap of
        // 6, a box at 0 to 19 puts the sender at 26; a box starting at 280 and a room of 100 put
        // it at 174 to 273.
        return rtl ? QRect(box.left() - gap - room, option.rect.top(), room, option.rect.height())
                   : QRect(box.right() + 1 + gap, option.rect.top(), room, option.rect.height());
    }

    QCheckBox *m_probe;
    QFont m_senderFont;
    QFont m_messageFont;
};

// As tall as its rows ask, up to 24 lines of text; a longer list scrolls.
class SendersView : public QListView {
public:
    using QListView::QListView;

    QSize sizeHint() const override {
        // The hint may be asked for before a model is set, which counts as no rows.
        const int rows = model() ? model()->rowCount() : 0;
        // With a font 20 high the limit is 480: 10 rows ask for 440, while 100 rows stop at 480.
        return QSize(QListView::sizeHint().width(), qMin(rows * rowHeight, 24 * fontMetrics().height()));
    }
};

}  // namespace

// The first record of a sender stands for the later ones, and the list order is kept. Senders are
// compared exactly, so a difference in case makes two rows.
BankSmsList BankSmsNumbersSheet::oneBySender(const BankSmsList &items) {
    BankSmsList unique;
    QSet<QString> seen;
    for (const BankSmsPtr &sms : items) {
        if (seen.contains(sms->sender))
            continue;
        seen.insert(sms->sender);
        unique.append(sms);
    }
    return unique;
}

// Records that already have `selected` set open as ticked, since the model reads the mark from
// them.
BankSmsNumbersSheet::BankSmsNumbersSheet(QWidget *context, const BankSmsList &items)
    : BottomSheet(context), m_items(oneBySender(items)) {
    const AppTheme &theme = appTheme();
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->setSpacing(10);

    auto *title = new QLabel(QStringLiteral("انتخاب شماره یا نام بانک ها"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.font(TextStyle::titleMedium));
    layout->addWidget(title);

    auto *explanation = new QLabel(QStringLiteral(
        "شماره ها یا نام بانک هایی که از آنها پیامک \"واریز\" و \"برداشت\" دریافت میکنید را انتخاب کنید."));
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    explanation->setFont(theme.font(TextStyle::bodyMedium));
    layout->addWidget(explanation);

    // The model holds its own list, but its pointers lead to the same records as m_items, which is
    // how confirm sees the ticks.
    m_model = new BankSmsSendersModel(m_items, this);
    m_list = new SendersView;
    m_list->setObjectName(QStringLiteral("senders"));
    m_list->setModel(m_model);
    // A child of the body, so it takes the sheet's style and is deleted with it; its font is the
    // one used for the senders.
    auto *probe = new QCheckBox(body);
    probe->setFont(theme.fontOf(13, 600));
    probe->hide();
    m_list->setItemDelegate(new SenderRowDelegate(probe, m_list));
    // Holds because the delegate gives one height for all rows; the view can then measure a single
    // row of a long list.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // No editor opens, yet ticking works, because the view offers its events to the delegate's
    // editorEvent first.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Messages are cut to the viewport's width, so nothing lies to the side.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Asks for up to six rows: 3 senders need 132 pixels, 6 or more need 264.
    m_list->setMinimumHeight(qMin(6, static_cast<int>(m_items.size())) * rowHeight);
    // With a current row from the start, Space can tick before an arrow key is pressed.
    if (!m_items.isEmpty())
        m_list->setCurrentIndex(m_model->index(0));
    layout->addWidget(m_list, 1);

    auto *save = new RaisedButton(QStringLiteral("ثبت شماره ها"));
    save->setObjectName(QStringLiteral("saveNumbers"));
    connect(save, &QPushButton::clicked, this, &BankSmsNumbersSheet::confirm);
    layout->addWidget(save);
    setBody(body);
}

int BankSmsNumbersSheet::senderCount() const {
    return m_model->rowCount();
}

// The label includes the two isolate marks that data() adds, so it differs from the bare sender. A
// row out of range gives an empty text.
QString BankSmsNumbersSheet::senderLabel(int row) const {
    return m_model->data(m_model->index(row), Qt::DisplayRole).toString();
}

// A row out of range gives an empty variant, which reads as unchecked.
bool BankSmsNumbersSheet::isChecked(int row) const {
    return m_model->data(m_model->index(row), Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
}

// Goes through the model, so the view repaints as it does after a tap; a row out of range is
// ignored.
void BankSmsNumbersSheet::setChecked(int row, bool checked) {
    m_model->setData(m_model->index(row), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void BankSmsNumbersSheet::confirm() {
    BankSmsList selected;
    // Walks m_items, so the chosen records come out in the order of the rows.
    for (const BankSmsPtr &sms : m_items) {
        if (sms->selected)
            selected.append(sms);
    }
    // With nothing ticked the sheet stays open and emits nothing, so an empty choice does not
    // leave it.
    if (selected.isEmpty()) {
        showMySnackbar({QStringLiteral("شماره ای انتخاب نشده"), this, MySnackbarType::info});
        return;
    }
    close();
    // The list is complete before the sheet closes, and receivers get the shared records
    // themselves.
    Q_EMIT confirmed(selected);
}
