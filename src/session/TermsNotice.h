#pragma once

#include <QWidget>

class QLabel;
class TextButton;

// The row under a sign-in form: "<lead>" "شرایط و قوانین"
// "استفاده از برنامه را می‌پذیرید.", centred. The middle one is a text
// button that opens the terms dialog. The two plain texts keep their size
// whatever the app's text scale. When the row is wider than the page, its
// last text goes on a second line, also centred.
class TermsNotice : public QWidget {
    Q_OBJECT
public:
    // `lead`: "با ورود به برنامه" or "با ثبت نام".
    explicit TermsNotice(const QString &lead, QWidget *parent = nullptr);

    TextButton *termsButton() const { return m_button; }
    // True when the last text sits on a line of its own.
    bool isWrapped() const { return m_wrapped; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int oneLineWidth() const;
    int lineHeight() const;
    void place();

    QLabel *m_lead;
    TextButton *m_button;
    QLabel *m_tail;
    bool m_wrapped = false;
};
