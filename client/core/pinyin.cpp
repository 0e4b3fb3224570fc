/*
 * Walks a GBK byte string two bytes at a time and looks each pair up in the generated table of
 * pinyin initials; the text overload encodes to GBK first and delegates.
 */
#include "pinyin.h"

#include "gbk.h"
#include "pinyintable.h"

using namespace pinyintable;

QString pinyinInitials(QByteArrayView gbk)
{
    QString result;
    for (qsizetype at = 0; at + 1 < gbk.size(); at += 2) {
        const auto lead = static_cast<unsigned char>(gbk[at]);
        const auto trail = static_cast<unsigned char>(gbk[at + 1]);
        if (lead < FirstLead || lead > LastLead || trail < FirstTrail || trail > LastTrail)
            continue;
        // The table is row-major by lead byte: lead 0xB1, trail 0xA1 gives (1 × 94) + 0 = index
        // 94.
        if (const char initial = pinyintable::initials[(lead - FirstLead) * TrailCount + (trail - FirstTrail)])
            result.append(QLatin1Char(initial));
    }
    return result;
}

QString pinyinInitials(QStringView text)
{
    return pinyinInitials(gbk::encode(text));
}
