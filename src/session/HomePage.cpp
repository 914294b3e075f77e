/*
 * Builds a page whose only content is the user's name, centred in the theme's large title font.
 */
#include "session/HomePage.h"

#include "app/AppTheme.h"
#include "core/User.h"

#include <QLabel>
#include <QVBoxLayout>

HomePage::HomePage(std::shared_ptr<User> user, QWidget *parent) : Page(parent), m_user(std::move(user)) {
    auto *layout = new QVBoxLayout(this);
    // Reads m_user because `user` has been moved from; a null user gives an empty title.
    auto *title = new QLabel(m_user ? m_user->name : QString(), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(appTheme().font(TextStyle::titleLarge));
    layout->addWidget(title);
}

HomePage::~HomePage() = default;
