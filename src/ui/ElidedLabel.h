#pragma once

#include <QLabel>

// A one-line label that cuts its plain text with an ellipsis when it does
// not fit, instead of growing.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // True when the text is cut.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
