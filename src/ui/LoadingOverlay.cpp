/*
 * Builds a spinner row, puts it in a modal layer that the user cannot dismiss, and has the holder
 * watch that layer through a QPointer without owning it.
 */
#include "ui/LoadingOverlay.h"

#include "ui/AppTheme.h"
#include "ui/ActivitySpinner.h"
#include "ui/PlatformAlertDialog.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

const QString busyText = QStringLiteral("چند لحظه صبر کنید");

QWidget *buildBusyRow() {
    const AppTheme &theme = appTheme();
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addStretch(1);
    auto *spinner = new ActivitySpinner(row, 12);
    spinner->setColor(theme.color(TextStyle::titleLarge));
    layout->addWidget(spinner);
    auto *label = new QLabel(busyText, row);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme.font(TextStyle::titleSmall));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme.color(TextStyle::titleSmall));
    label->setPalette(palette);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

}  // namespace

LoadingOverlay::~LoadingOverlay() {
    hideLoading(*this);
}

// A closing layer counts as not shown, so showLoading can open a new one before the old one is
// deleted.
bool LoadingOverlay::isShown() const {
    return m_layer && !m_layer->isClosing();
}

void showLoading(LoadingOverlay &holder, QWidget *context) {
    if (holder.isShown())
        return;
    auto *dialog = new PlatformAlertDialog(context);
    dialog->setObjectName(QStringLiteral("busyOverlay"));
    dialog->setBarrierColor(appTheme().busyBarrier);
    dialog->setDismissible(false);
    dialog->setContentWidget(buildBusyRow(), 0);
    // When open() returns false the layer has already scheduled its own deletion, so the holder
    // keeps only a layer that opened.
    if (dialog->open())
        holder.m_layer = dialog;
}

void hideLoading(LoadingOverlay &holder) {
    if (ModalLayer *layer = holder.m_layer) {
        // Emptied before close(), which emits closed() on the way: a slot that calls showLoading
        // again then finds a free holder, and its new layer is not cleared afterwards.
        holder.m_layer = nullptr;
        layer->close();
    }
}
