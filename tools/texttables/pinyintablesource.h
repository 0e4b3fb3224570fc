#pragma once

#include <QString>

#include <vector>

// The initials of pinyintable::initials as ICU's Han-Latin transliteration reads the GB2312
// characters; empty when this machine has no such transliteration.
std::vector<unsigned char> pinyinInitialsByIcu();

// Writes the pinyin initials of client/core/pinyintable.h as ICU's Han-Latin transliteration
// reads the GB2312 characters. Returns the reason when it cannot, else an empty text.
[[nodiscard]] QString writePinyinTable(const QString &path);
