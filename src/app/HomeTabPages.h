#pragma once

#include "home/HomeTabPage.h"

// Builds the home shell's tab page of an index (0 to 7), each under its
// fixed key as object name:
//   0 "Main"         party list
//   1 "NewBook"      new book
//   2 "Warehouse"    warehouse
//   3 "Banks"        bank accounts
//   4 "Transactions" amounts of the current book
//   5 "BankSMS"      bank SMS messages
//   6 "Profile"      profile
//   7 "Settings"     settings
HomeTabPage *buildHomeTabPage(int pageIndex, const HomeTabContext &context, QWidget *parent = nullptr);
