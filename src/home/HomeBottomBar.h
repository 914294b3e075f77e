#pragma once

#include "core/records/Enums.h"

#include <QWidget>
#include <functional>

// The home shell's bottom bar: five items (دفتر, انبار, بانک, مبالغ,
// پروفایل) on the navigation-bar colour, top corners rounded. A tap on an
// item makes it current and reports its destination. Which item looks
// selected follows the shell's tab page: on the new-book, bank SMS and
// settings pages none does.
class HomeBottomBar : public QWidget {
    Q_OBJECT
public:
    using DestinationHandler = std::function<void(Destination)>;

    explicit HomeBottomBar(DestinationHandler openDestination, QWidget *parent = nullptr);

    // Follows the shell's tab page.
    void setPageIndex(int pageIndex);

    int currentItem() const { return m_currentItem; }
    bool isHighlighted() const { return m_highlighted; }
    // The area of an item (for tests and taps).
    QRect itemRect(int item) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int itemAt(const QPoint &point) const;
    void choose(int item);

    DestinationHandler m_openDestination;
    int m_currentItem = 0;
    bool m_highlighted = true;
    int m_pressedItem = -1;
    int m_focusItem = 0;
    bool m_keyboardFocus = false;  // the focus ring shows only for focus reached by the keyboard
};
