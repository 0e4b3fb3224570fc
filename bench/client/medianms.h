#pragma once

#include <functional>

constexpr int MedianRuns = 7;

// The median wall time of MedianRuns runs of `work`, in milliseconds: one slow run on a shared machine
// does not move it.
double medianMilliseconds(const std::function<void()> &work);
