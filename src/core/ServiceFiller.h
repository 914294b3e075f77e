#pragma once

#include <QCoro/QCoroTask>
#include <functional>

// The step that fills the service registry. The app sets it at start-up;
// the sign-in road runs it again after a login or a code verification
// (the HTTP client's token header is fixed when the client is built).
using ServiceFiller = std::function<QCoro::Task<>()>;

void setServiceFiller(ServiceFiller filler);

// Runs the filler; does nothing when none is set.
QCoro::Task<> fillServices();
