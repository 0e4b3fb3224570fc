#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace awards {

// The value of the leading decimal digits after optional spaces and a sign; 0 when the text
// does not begin with digits. Digits after a decimal point are ignored, so "150.5" is 150.
// Saturates instead of overflowing.
qint64 leadingInteger(QByteArrayView text);

// The most digits an amount may have: what the server stores and adds up.
constexpr int MaxAmountDigits = 9;

// An amount as the server accepts it: one to nine ASCII digits, no sign. The one rule for the
// award amount box, the amounts grid and every amount sent.
bool isWholeNumber(QStringView text);
// What an amount box lets the user type on the way to a whole number (empty included).
QString amountTypingPattern();

// An id as the server writes it: decimal digits only, safe to put into a statement unquoted.
bool isRowId(QStringView text);

} // namespace awards
