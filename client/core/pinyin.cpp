#include "pinyin.h"

#include "gbk.h"

#include <QStringDecoder>
#include <QThreadPool>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>

namespace {

constexpr unsigned char FirstLead = 0xB0;
constexpr unsigned char LastLead = 0xF7;
constexpr unsigned char FirstTrail = 0xA1;
constexpr unsigned char LastTrail = 0xFE;
constexpr int TrailsPerLead = LastTrail - FirstTrail + 1;
constexpr int TableSize = (LastLead - FirstLead + 1) * TrailsPerLead;

// One initial per GB2312 position, 0 where the position holds no character or no reading.
using InitialTable = std::array<char, TableSize>;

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

InitialTable buildTable()
{
    InitialTable table{};
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> toLatin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !toLatin)
        return table;
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    for (int index = 0; index < TableSize; ++index) {
        const char pair[2] = {char(FirstLead + index / TrailsPerLead), char(FirstTrail + index % TrailsPerLead)};
        const QString character = decoder.decode(QByteArrayView(pair, 2));
        if (character.size() == 1 && character.front().unicode() >= 0x3400)
            table[index] = initialOf(*toLatin, character);
    }
    return table;
}

// Built on first use; a function-local static is initialised once even when threads race for it.
const InitialTable &initialTable()
{
    static const InitialTable table = buildTable();
    return table;
}

} // namespace

QString pinyinInitials(QByteArrayView gbk)
{
    const InitialTable &table = initialTable();
    QString initials;
    for (qsizetype at = 0; at + 1 < gbk.size(); at += 2) {
        const auto lead = static_cast<unsigned char>(gbk[at]);
        const auto trail = static_cast<unsigned char>(gbk[at + 1]);
        if (lead < FirstLead || lead > LastLead || trail < FirstTrail || trail > LastTrail)
            continue;
        if (const char initial = table[(lead - FirstLead) * TrailsPerLead + (trail - FirstTrail)])
            initials.append(QLatin1Char(initial));
    }
    return initials;
}

QString pinyinInitials(QStringView text)
{
    return pinyinInitials(gbk::encode(text));
}

void preparePinyinInitials()
{
    QThreadPool::globalInstance()->start([] { initialTable(); });
}
