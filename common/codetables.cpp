/*
 * Looks up the generated tables. A byte pair is found by direct index, a unit's code through a
 * block table keyed by its high byte, and four-byte codes through runs searched by linear number
 * or, through runsByUnit, by first unit.
 */
#include "codetables.h"

#include <algorithm>

namespace codetables {

char16_t pairUnit(const CodeTable &table, unsigned char lead, unsigned char trail)
{
    if (!isLead(lead) || trail < FirstTrail || trail > LastTrail)
        return 0;
    // Example: lead 0x82, trail 0x41 gives index 1 * 191 + 1 = 192, since TrailCount is 0xFE -
    // 0x40 + 1 = 191.
    return table.twoByte[(lead - FirstLead) * TrailCount + (trail - FirstTrail)];
}

std::uint16_t unitCode(const CodeTable &table, char16_t unit)
{
    const std::uint8_t block = table.unitBlock[unit >> 8];
    // The high byte picks the block and the low byte the slot in it. Unit 0x4E00 reads
    // unitBlock[0x4E], then slot 0 of that block. Block 0 means no unit with that high byte has a
    // code.
    return block == 0 ? 0 : table.unitCode[(block - 1) * BlockSize + (unit & 0xFF)];
}

bool isDroppedAbovePlane(const CodeTable &table, char32_t codePoint)
{
    for (int pair = 0; pair < table.droppedAbovePlaneCount; ++pair) {
        if (codePoint >= table.droppedAbovePlane[2 * pair] && codePoint <= table.droppedAbovePlane[2 * pair + 1])
            return true;
    }
    return false;
}

char16_t linearUnit(const CodeTable &table, std::uint32_t linear)
{
    const FourByteRun *end = table.runs + table.runCount;
    // upper_bound finds the first run that starts after `linear`. Only the run before it can hold
    // the number.
    const FourByteRun *after = std::upper_bound(table.runs, end, linear,
                                                [](std::uint32_t l, const FourByteRun &run) { return l < run.linear; });
    if (after == table.runs)
        return 0;
    const FourByteRun &run = *(after - 1);
    // Example: a run with linear 100, first 0x0452 and length 5 maps 103 to 0x0455. 105 is past
    // its end and gives 0.
    return linear - run.linear < run.length ? char16_t(run.first + (linear - run.linear)) : 0;
}

std::optional<std::uint32_t> unitLinear(const CodeTable &table, char16_t unit)
{
    const std::uint16_t *end = table.runsByUnit + table.runCount;
    const std::uint16_t *after = std::upper_bound(
        table.runsByUnit, end, unit, [&table](char16_t u, std::uint16_t run) { return u < table.runs[run].first; });
    if (after == table.runsByUnit)
        return std::nullopt;
    const FourByteRun &run = table.runs[*(after - 1)];
    // A unit at or beyond first + length lies in a gap after the run.
    if (unsigned(unit - run.first) >= run.length)
        return std::nullopt;
    return run.linear + (unit - run.first);
}

} // namespace codetables
