#pragma once

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

// A card with corner radius 14 and a thin (0.5) border in the theme's
// outline-variant colour, drawn inside an outer margin. Its child fills the
// card; a child should leave its background transparent so the rounded
// corners show.
class BorderedCard : public QWidget {
    Q_OBJECT
public:
    explicit BorderedCard(QWidget *child = nullptr, const QMargins &margin = QMargins(4, 4, 4, 4),
                          QWidget *parent = nullptr);

    // Replaces the child (takes ownership).
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }
    void setMargin(const QMargins &margin);
    QMargins margin() const { return m_margin; }
    // Space between the card's border and its child (default 0).
    void setPadding(const QMargins &padding);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateMargins();

    QWidget *m_child = nullptr;
    QMargins m_margin;
    QMargins m_padding;
    QVBoxLayout *m_layout;
};
