#pragma once

#include <QCoro/QCoroTask>

// Fills the service registry, in a fixed order, each instance registered as
// soon as it is built. Run at start-up and again after a login or a code
// verification (the HTTP client's token header is fixed when it is built).
QCoro::Task<> registerServices();
