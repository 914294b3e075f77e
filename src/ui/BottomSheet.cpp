/*
 * Sets up a modal layer as a sheet at the bottom edge: the constructor styles a panel, gives it a
 * layout without margins and hands it to the layer as its content.
 */
#include "ui/BottomSheet.h"

#include "ui/AppTheme.h"
#include "ui/RoundedPanel.h"

#include <QLayoutItem>
#include <QVBoxLayout>

BottomSheet::BottomSheet(QWidget *context) : ModalLayer(context), m_panel(new RoundedPanel) {
    const AppTheme &theme = appTheme();
    setBarrierColor(theme.sheetBarrier);
    setPlacement(Placement::bottom);
    setEnterDuration(250);
    setExitDuration(200);
    m_panel->setBackground(theme.sheetSurface);
    m_panel->setRadius(theme.sheetRadius, RoundedPanel::TopCorners);
    m_layout = new QVBoxLayout(m_panel);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setContent(m_panel);
}

BottomSheet::~BottomSheet() = default;

// Also clears what was added through bodyLayout. The body must not be null, and the old widgets
// are deleted later by the event loop.
void BottomSheet::setBody(QWidget *body) {
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    body->setParent(m_panel);
    m_layout->addWidget(body);
}
