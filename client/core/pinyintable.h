#pragma once

// The lower-case initial of the first pinyin reading of every GB2312 character position (leads
// 0xB0-0xF7, trails 0xA1-0xFE), 0 where the position holds no character. Written at build time
// by tools/texttables.
namespace pinyintable {

constexpr int FirstLead = 0xB0;
constexpr int LastLead = 0xF7;
constexpr int FirstTrail = 0xA1;
constexpr int LastTrail = 0xFE;
constexpr int TrailCount = LastTrail - FirstTrail + 1;
constexpr int Size = (LastLead - FirstLead + 1) * TrailCount;

extern const char initials[Size];

} // namespace pinyintable
