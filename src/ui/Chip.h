#pragma once

#include <QAbstractButton>

// A compact rounded chip with a label (plain text). It can be:
// - selectable: checkable, drawn filled while selected, with a check mark
//   before the label when setCheckmarkShown(true);
// - removable: with a close sign after the label; a tap on the sign (or
//   Delete / Backspace while the chip has the focus) emits closeRequested()
//   (and not clicked()).
// The label and the close sign follow the chip's layout direction.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString &label, QWidget *parent = nullptr);

    void setCheckmarkShown(bool shown);
    bool isCheckmarkShown() const { return m_checkmark; }
    void setRemovable(bool removable);
    bool isRemovable() const { return m_removable; }

    // Where the close sign is drawn (empty when the chip is not removable).
    QRect closeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool showsCheckmark() const { return m_checkmark && isChecked(); }

    bool m_checkmark = false;
    bool m_removable = false;
    bool m_pressOnClose = false;
};
