/*
 * Parses and formats money amounts as whole fen in a qint64, so sums stay exact. Parsing reads a
 * sign, whole digits and up to three decimals, then rounds to fen; formatting writes the magnitude
 * with two decimals only when they are not zero.
 */
#include "reportamount.h"

#include <cstdlib>

namespace awards {
namespace {

constexpr int MaxWholeDigits = 13; // far beyond any award, far below overflow in fen

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

} // namespace

// " 150.5" gives whole 150 and fraction 500 thousandths, so fen is 15000 + (505 / 10) = 15050.
// "-20.255" gives 2000 + 26 = 2026, then -2026: rounding the magnitude before applying the sign
// rounds half away from zero.
std::optional<qint64> amountInFen(QByteArrayView text)
{
    text = trimmed(text);
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        text = text.sliced(1);
    qint64 whole = 0;
    qsizetype at = 0;
    for (; at < text.size() && isDigit(text[at]); ++at)
        whole = whole * 10 + (text[at] - '0');
    // Rejects texts with no leading digit (such as "", "-" or ".5"). With 13 digits at most, the
    // whole part times 100 stays below 10^15, far inside qint64.
    if (at == 0 || at > MaxWholeDigits)
        return std::nullopt;
    qint64 fraction = 0; // in thousandths of a yuan
    if (at < text.size() && text[at] == '.') {
        const qsizetype first = ++at;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            if (at - first < 3)
                fraction = fraction * 10 + (text[at] - '0');
        }
        // A point with no digits after it, as in "5.", is not a number.
        if (at == first)
            return std::nullopt;
        for (qsizetype digits = at - first; digits < 3; ++digits)
            fraction *= 10;
    }
    // Anything left over, such as "12abc" or a second point, rejects the whole text.
    if (at != text.size())
        return std::nullopt;
    const qint64 fen = whole * 100 + (fraction + 5) / 10;
    return negative ? -fen : fen;
}

QString fenText(qint64 fen)
{
    // For -5 the magnitude is 5, giving "0" and ".05", and the sign makes "-0.05".
    const qint64 magnitude = std::llabs(fen);
    QString text = QString::number(magnitude / 100);
    if (magnitude % 100 != 0)
        text += u'.' + QString::number(magnitude % 100).rightJustified(2, u'0');
    return fen < 0 ? u'-' + text : text;
}

double fenToYuan(qint64 fen)
{
    return double(fen) / 100.0;
}

} // namespace awards
