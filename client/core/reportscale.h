#pragma once

#include <QString>

// The amounts axis of the report's charts: from 0 in four equal steps of a round size, so the
// ticks read 0, 500, 1000 rather than 0, 3905, 7810. Always four: a chart whose number of ticks
// changes lays out its axis anew.
namespace awards {

constexpr int AmountSteps = 4;

struct AmountScale
{
    double step = 0.25; // yuan: 1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten

    double top() const { return step * AmountSteps; }
};

// The smallest such scale reaching at least `least` yuan (and at least 1 yuan).
AmountScale amountScale(double least);

// The amount at tick `tick` (0 to AmountSteps) as written under the axis: "0", "2.5", "20000".
QString tickText(const AmountScale &scale, int tick);

} // namespace awards
