/*
 * Runs the work MedianRuns times, timing each call, and returns the middle of the sorted times in
 * milliseconds.
 */
#include "medianms.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

double medianMilliseconds(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < MedianRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With seven runs this is index 3, the fourth fastest time.
    return times[times.size() / 2];
}
