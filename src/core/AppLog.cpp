/*
 * Defines the logging category that the program's diagnostic messages are written under.
 */
#include "core/AppLog.h"

Q_LOGGING_CATEGORY(appLog, "nivaro")
