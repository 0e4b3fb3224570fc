#pragma once

#include <cstdint>
#include <optional>

// The GBK and GB18030 conversion tables. They are written at build time by tools/texttables from
// the build machine's converters, so every platform converts alike without a converter library.
namespace codetables {

constexpr int FirstLead = 0x81;
constexpr int LastLead = 0xFE;
constexpr int FirstTrail = 0x40;
constexpr int LastTrail = 0xFE;
constexpr int TrailCount = LastTrail - FirstTrail + 1; // 0x7F is in the range but never accepted
constexpr int TwoByteCount = (LastLead - FirstLead + 1) * TrailCount;
constexpr int BlockSize = 256;
// The code of a unit the code lacks but writes as nothing rather than as the substitute (the
// invisible ones, such as U+FEFF); no two bytes make it, as 0xFF is never a trail byte.
constexpr std::uint16_t Dropped = 0xFFFF;

// `length` units of the basic plane from `first` on, written as the four-byte codes whose linear
// numbers start at `linear`.
struct FourByteRun
{
    std::uint32_t linear;
    char16_t first;
    std::uint16_t length;
};

struct CodeTable
{
    const char16_t *twoByte;           // [TwoByteCount] by lead and trail; 0 where the pair is not accepted
    const char16_t *singleByte;        // [128] the bytes 0x80-0xFF on their own; 0 for a lead byte
    const std::uint8_t *unitBlock;     // [256] by a unit's high byte: its block in `unitCode` plus 1; 0 for none
    const std::uint16_t *unitCode;     // blocks of BlockSize: a unit's one or two bytes, 0 when it has none here
    const char32_t *droppedAbovePlane; // pairs of first and last code point written as nothing
    int droppedAbovePlaneCount;        // pairs
    const FourByteRun *runs;           // sorted by linear number
    const std::uint16_t *runsByUnit;   // the runs' indexes in the order of their first unit
    int runCount;
    char substitute; // written for what the code cannot hold
};

extern const CodeTable gbk;
extern const CodeTable gb18030;

inline bool isLead(unsigned char byte)
{
    return byte >= FirstLead && byte <= LastLead;
}

// The unit of a two-byte code, 0 when the pair is not accepted.
char16_t pairUnit(const CodeTable &table, unsigned char lead, unsigned char trail);
// A unit's code: 0 for none, below 0x100 one byte, Dropped, else lead and trail.
std::uint16_t unitCode(const CodeTable &table, char16_t unit);
// The unit of a four-byte code of the basic plane, 0 for none.
char16_t linearUnit(const CodeTable &table, std::uint32_t linear);
// Whether a code point above the basic plane that the code lacks is written as nothing.
bool isDroppedAbovePlane(const CodeTable &table, char32_t codePoint);
// The linear number of a unit's four-byte code, nothing when it has none.
std::optional<std::uint32_t> unitLinear(const CodeTable &table, char16_t unit);

} // namespace codetables
