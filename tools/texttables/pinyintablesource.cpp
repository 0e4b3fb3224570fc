/*
 * Builds a table of lowercase pinyin initials for every two-byte index of pinyintable and writes
 * it as the array pinyintable::initials. Each pair is decoded with Qt's GBK converter, and a
 * single unit at or above U+3400 is transliterated with ICU's "Han-Latin; Latin-ASCII" chain. Any
 * other code, or a transliteration not starting with an ASCII letter, keeps 0.
 */
#include "pinyintablesource.h"

#include "pinyintable.h"
#include "sourcefile.h"

#include <QStringDecoder>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace pinyintable;

namespace {

// The transliteration replaces the text in place; an uppercase first letter is folded, so 'Z'
// gives 'z'; an empty result or any other first character gives 0.
char initialOf(const icu::Transliterator &toLatin, const QString &character)
{
    icu::UnicodeString text(reinterpret_cast<const UChar *>(character.utf16()), int(character.size()));
    toLatin.transliterate(text);
    const UChar first = text.length() > 0 ? text.charAt(0) : u'\0';
    if (first >= u'a' && first <= u'z')
        return char(first);
    if (first >= u'A' && first <= u'Z')
        return char(first - u'A' + u'a');
    return 0;
}

} // namespace

// An empty vector signals that the transliterator or the GBK converter is missing;
// writePinyinTable turns that into its error text.
std::vector<unsigned char> pinyinInitialsByIcu()
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> toLatin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (U_FAILURE(status) || !toLatin || !decoder.isValid())
        return {};
    std::vector<unsigned char> table(Size);
    for (int index = 0; index < Size; ++index) {
        const char pair[2] = {char(FirstLead + index / TrailCount), char(FirstTrail + index % TrailCount)};
        const QString character = decoder.decode(QByteArrayView(pair, 2));
        // Only the Han characters have a reading; the rest of the range holds none.
        if (character.size() == 1 && character.front().unicode() >= 0x3400)
            table[index] = initialOf(*toLatin, character);
    }
    return table;
}

QString writePinyinTable(const QString &path)
{
    const std::vector<unsigned char> table = pinyinInitialsByIcu();
    if (table.empty())
        return u"no Han-Latin transliteration or no GBK converter here (Qt and ICU needed)"_s;
    SourceFile source("pinyintable.h");
    source.line("namespace pinyintable {\n");
    source.array("const char", "initials", table);
    source.line("\n} // namespace pinyintable");
    return source.save(path) ? QString() : u"cannot write "_s + path;
}
