#pragma once

#include <QLoggingCategory>

// The program's diagnostic log: console only, through Qt's message handler.
// Created on first use.
Q_DECLARE_LOGGING_CATEGORY(appLog)
