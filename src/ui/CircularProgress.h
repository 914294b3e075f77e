#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The indeterminate circular progress indicator: a navy arc (stroke 4) that
// turns and grows and shrinks, centred in whatever room it is given. Put it
// where a page's content will appear.
class CircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgress(QWidget *parent = nullptr, int diameter = 36);

    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    QColor m_color;
    qint64 m_startedMs = 0;
    QTimer *m_timer;
};
