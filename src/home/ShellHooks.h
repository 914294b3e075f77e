#pragma once

#include "home/HomeTabPage.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

struct Book;
class Page;
class QWidget;

// What the home shell needs of the features above it: the tab pages, the
// book edit page of the book switcher, and the login page it opens after a
// logout. The app hands them down at start-up (the shell never includes a
// feature's page).
struct ShellHooks {
    std::function<HomeTabPage *(int pageIndex, const HomeTabContext &context, QWidget *parent)> buildTabPage;
    std::function<Page *(std::shared_ptr<Book> book)> bookEditPage;
    std::function<Page *()> loginPage;
};

ShellHooks &shellHooks();
