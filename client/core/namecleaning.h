#pragma once

#include <QString>

enum class NameCharacters
{
    Symbols, // login names: the 32 symbols
    Full,    // names typed for the roster and for awards: digits 1-9, letters, and the symbols
};

// The text without any character of the set; letters are matched without regard to case.
QString removeNameCharacters(const QString &text, NameCharacters set);
