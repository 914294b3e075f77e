#pragma once

#include "home/HomeTabPage.h"

// A tab page that is not there yet: its title in the middle of the page.
class PlaceholderTabPage : public HomeTabPage {
    Q_OBJECT
public:
    PlaceholderTabPage(const QString &title, const HomeTabContext &context, QWidget *parent = nullptr);
};
