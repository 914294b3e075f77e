#pragma once

#include "core/records/Book.h"
#include "ui/TapArea.h"

#include <memory>

class QLabel;
class QToolButton;

// One row of the book switcher: a radio mark (on for the current book), the
// book's name (cut when too long) with its currency in brackets, and an
// edit and a delete button. A tap on the row asks to select the book. The
// current book's row is tinted green; the first row has its top corners
// rounded. The name is shown as plain text.
class BookSwitcherTile : public TapArea {
    Q_OBJECT
public:
    // `currentBook` may be null (no current book).
    BookSwitcherTile(std::shared_ptr<const Book> book, std::shared_ptr<const Book> currentBook, int index,
                     QWidget *parent = nullptr);

    const std::shared_ptr<const Book> &book() const { return m_book; }
    bool isCurrent() const { return m_current; }
    int index() const { return m_index; }
    QLabel *nameLabel() const { return m_name; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }

Q_SIGNALS:
    void selectRequested();
    void editRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect radioRect() const;

    std::shared_ptr<const Book> m_book;
    bool m_current;
    int m_index;
    QLabel *m_name;
    QToolButton *m_edit;
    QToolButton *m_delete;
};
