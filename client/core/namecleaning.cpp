/*
 * Filters a name character by character against one of two fixed sets. A character is kept when
 * its folded form is not in the chosen set.
 */
#include "namecleaning.h"

using namespace Qt::StringLiterals;

namespace {

const QString &symbolSet()
{
    static const QString set = u" <>?/:：”“\"'{[}]-_=+()~`!！@#$%^&*"_s;
    return set;
}

const QString &fullSet()
{
    // The full set is the symbol set with digits and lowercase letters added, so Full removes
    // everything Symbols removes.
    static const QString set = u"123456789abcdefghijklmnopqrstuvwxyz"_s + symbolSet();
    return set;
}

} // namespace

QString removeNameCharacters(const QString &text, NameCharacters set)
{
    const QString &removed = set == NameCharacters::Full ? fullSet() : symbolSet();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Only ASCII letters fold: the sets hold no other letters.
        const QChar folded = c.unicode() < 0x80 ? c.toLower() : c;
        if (!removed.contains(folded))
            result.append(c);
    }
    return result;
}
