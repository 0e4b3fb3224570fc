#include "descriptorlimit.h"

#include <algorithm>
#include <limits>

#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace descriptors {

namespace {

// A school's desks with their reconnects fit many times over; each idle TLS connection costs
// some 50 KB.
constexpr int MostConnections = 4096;
constexpr int KeptForFiles = 32;
// Where the system sets no limit on descriptors (Windows sockets).
constexpr int Unlimited = 0;

} // namespace

int raiseLimit()
{
#if defined(__unix__)
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return Unlimited;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > rlim_t(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(limit.rlim_cur);
#else
    return Unlimited;
#endif
}

int connectionCapFor(int limit)
{
    if (limit <= 0)
        return MostConnections;
    // An eighth and a few more stay for the server's own files and for accepting at all.
    return std::clamp(limit - limit / 8 - KeptForFiles, 1, MostConnections);
}

} // namespace descriptors
