/*
 * Checks and parses the decimal whole numbers the client exchanges: amounts capped at
 * MaxAmountDigits digits, row ids of any length, and the leading integer of a byte string.
 */
#include "wholenumbers.h"

#include <limits>

namespace awards {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

} // namespace

qint64 leadingInteger(QByteArrayView text)
{
    qsizetype at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        // Saturates rather than wraps: once value * 10 + digit would pass the qint64 maximum, the
        // value stays at that maximum, so a negative overflow ends at minus the maximum.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

bool isWholeNumber(QStringView text)
{
    return text.size() <= MaxAmountDigits && allDigits(text);
}

QString amountTypingPattern()
{
    return QStringLiteral("[0-9]{0,%1}").arg(MaxAmountDigits);
}

bool isRowId(QStringView text)
{
    return allDigits(text);
}

} // namespace awards
