#include "reportscale.h"

#include <algorithm>
#include <cmath>

namespace awards {
namespace {

// Close enough together that `least` always reaches two thirds of the top or more.
constexpr double RoundSizes[]{1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};

} // namespace

AmountScale amountScale(double least)
{
    const double rough = std::max(least, 1.0) / AmountSteps;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double size = *std::find_if(std::begin(RoundSizes), std::end(RoundSizes),
                                      [&](double round) { return round * power >= rough * (1 - 1e-12); });
    return {size * power};
}

QString tickText(const AmountScale &scale, int tick)
{
    // Twelve significant digits: no stray digits from the multiplication, no exponent.
    return QString::number(scale.step * tick, 'g', 12);
}

} // namespace awards
