#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;
class QToolButton;
class QHBoxLayout;

// The app bar of a page: navy (0xFF092A5A), white text and signs, the title
// centred over the whole bar; a leading button at the start (a back button,
// or a menu button) and action buttons at the end. 56 logical pixels high.
class AppBar : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(const QString &title = QString(), QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // A widget in place of the title text (for a title with a button).
    void setTitleWidget(QWidget *widget);

    // A back button at the start; it runs the back action of the page that
    // holds the bar.
    QToolButton *addBackButton();
    // A button at the start (menu).
    QToolButton *setLeadingButton(const QIcon &icon, const QString &toolTip);
    // A button at the end; later ones go further toward the end.
    QToolButton *addActionButton(const QIcon &icon, const QString &toolTip);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *makeButton(const QIcon &icon, const QString &toolTip);
    void layoutBar();

    QLabel *m_title;
    QWidget *m_titleWidget = nullptr;
    QToolButton *m_leading = nullptr;
    QList<QToolButton *> m_actions;
};
