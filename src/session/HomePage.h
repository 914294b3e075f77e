/*
 * Declares a page that shares ownership of the user it was built with and hands out that same
 * pointer, null included.
 */
#pragma once

#include "ui/Page.h"

#include <memory>

struct User;

// The signed-in user's main screen.
class HomePage : public Page {
    Q_OBJECT
public:
    explicit HomePage(std::shared_ptr<User> user, QWidget *parent = nullptr);
    ~HomePage() override;

    const std::shared_ptr<User> &user() const { return m_user; }

private:
    std::shared_ptr<User> m_user;
};
