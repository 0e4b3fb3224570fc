#pragma once

#include "schema.h"

#include <QList>
#include <QString>
#include <QStringView>

// The words, numbers, quoted texts and few symbols a statement is made of.
struct Token
{
    enum class Kind
    {
        Word,
        Integer,
        Text,
        Symbol,
        End
    };
    Kind kind = Kind::End;
    QString text; // a word as written, a text value with '' already turned into ', or the symbol
    qint64 integer = 0;
};

struct LexResult
{
    QList<Token> tokens; // ends with one End token when the reason is empty
    QString reason;
};

// Longest text value accepted; longer values are refused rather than cut.
inline constexpr qsizetype MaxValueLength = schema::MaxTextLength;

LexResult tokenize(QStringView sql);
