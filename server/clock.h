#pragma once

#include <QDateTime>

#include <functional>

// The server's idea of now; tests replace it to log and copy on chosen days.
using Clock = std::function<QDateTime()>;

Clock systemClock();

// The server program's clock: the system clock, unless the environment variable
// TAVRELO_CLOCK_FILE names a file holding a moment (yyyy-MM-ddTHH:mm:ss), which is then read at
// every look. A system test moves the program through a school year with it; only whoever starts
// the program can set it.
Clock programClock();
