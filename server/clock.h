#pragma once

#include <QDateTime>

#include <functional>

// The server's idea of now; tests replace it to log and copy on chosen days.
using Clock = std::function<QDateTime()>;

Clock systemClock();
