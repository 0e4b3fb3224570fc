#include "visibletext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString escaped(QChar c)
{
    switch (c.unicode()) {
    case u'\r':
        return u"\\r"_s;
    case u'\n':
        return u"\\n"_s;
    case u'\t':
        return u"\\t"_s;
    default:
        break;
    }
    const uint code = c.unicode();
    const QChar zero(u'0');
    return code < 0x100 ? u"\\x%1"_s.arg(code, 2, 16, zero) : u"\\u%1"_s.arg(code, 4, 16, zero);
}

// C0 and C1 controls, DEL, and the line and paragraph separators that viewers break lines at.
bool needsEscape(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029;
}

} // namespace

QString visibleText(QStringView text, qsizetype limit)
{
    // Most texts, every log line among them, need nothing done: one copy, no character by character.
    if (text.size() <= limit && std::none_of(text.begin(), text.end(), needsEscape))
        return text.toString();
    QString shown;
    shown.reserve(std::min(text.size(), limit) + 1);
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (shown.size() >= limit) {
            shown += u'…';
            break;
        }
        const QChar c = text[at];
        if (needsEscape(c))
            shown += escaped(c);
        else
            shown += c;
    }
    return shown;
}
