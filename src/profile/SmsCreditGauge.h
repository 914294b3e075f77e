#pragma once

#include <QWidget>

class QVariantAnimation;

// A read-only circular gauge of the remaining notification SMS credit: an
// arc of 240 degrees starting at 150 degrees (clockwise from three o'clock),
// its track and its filled part each drawn with a two-colour gradient, the
// value in Persian digits in the middle. The range runs from 0 to 500, or
// to the value itself when it is larger. The filled part runs up to the
// value when the gauge is first shown.
class SmsCreditGauge : public QWidget {
    Q_OBJECT
public:
    explicit SmsCreditGauge(qint64 credit, QWidget *parent = nullptr);

    qint64 value() const { return m_value; }
    qint64 maximum() const { return m_maximum; }
    // The share of the arc filled now (follows the animation).
    double shownFraction() const { return m_shown; }

    // The top of the gauge's range for a credit.
    static qint64 maximumFor(qint64 credit);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    qint64 m_value;
    qint64 m_maximum;
    double m_shown = 0;
    bool m_animated = false;
    QVariantAnimation *m_animation;
};
