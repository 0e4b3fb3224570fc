#include "shelltimings.h"

#include <algorithm>

// Doubles retryFirst once per attempt and caps at retryLongest: 3000 gives 3000, 6000, 12000,
// 24000, then 30000 from attempt 4. The loop stops once the cap is reached, so a large attempt
// cannot overflow.
int retryPause(const ShellTimings &timings, int attempt)
{
    int pause = std::max(timings.retryFirst, 1);
    for (int i = 0; i < attempt && pause < timings.retryLongest; ++i)
        pause *= 2;
    return std::min(pause, std::max(timings.retryLongest, 1));
}
