#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Asks the user for an SMS backup file exported from a phone (XML); an
// empty text when the choice is cancelled.
QCoro::Task<QString> chooseSmsBackupFile();
