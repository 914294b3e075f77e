#pragma once

#include "support/TestWindow.h"

// A shown window for driving the pages of the sign-in road.
using PageWindow = TestWindow;
