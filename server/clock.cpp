#include "clock.h"

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}
