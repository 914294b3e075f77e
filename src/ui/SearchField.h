#pragma once

#include <QLineEdit>

// The platform-style search field: a light grey rounded box with a search
// sign at its start, the hint while empty and, while it holds text, a clear
// button at its end. Every change, clearing included, emits textChanged.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchField(const QString &hint = QString(), QWidget *parent = nullptr);

    // The clear button (visible only while there is text).
    QAction *clearAction() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void alignToDirection();
};
