/*
 * Cuts award replies into GBK fields, names the columns, and totals one teacher's awards straight
 * from the raw fields.
 */
#include "awardreply.h"

#include "fields.h"
#include "gbk.h"
#include "protocol.h"
#include "wholenumbers.h"

using namespace Qt::StringLiterals;

namespace awards {

const QStringList &awardColumnTitles()
{
    static const QStringList titles{u"ID"_s,       u"姓名"_s,     u"职务"_s, u"奖励名称"_s,
                                    u"奖励等级"_s, u"奖金(元)"_s, u"年度"_s, u"录入者"_s};
    return titles;
}

QList<QByteArray> awardReplyFields(QByteArrayView reply)
{
    QList<QByteArray> fields = fields::splitFields(reply, proto::bytes(proto::sep::Awards));
    // Drops a trailing partial row: 19 fields keep 16, which is two rows of eight.
    fields.resize(fields.size() - fields.size() % AwardColumnCount);
    return fields;
}

AwardTotals totalsOf(const QList<QByteArray> &fields, const QString &teacher)
{
    // Encoded to GBK once, so each row compares bytes without decoding.
    const QByteArray name = gbk::encode(teacher);
    AwardTotals totals;
    for (qsizetype row = 0; row + AwardColumnCount <= fields.size(); row += AwardColumnCount) {
        if (fields[row + NameColumn] != name)
            continue;
        ++totals.count;
        // Adds the amount field's leading integer; a field that does not begin with digits adds 0.
        totals.sum += leadingInteger(fields[row + AmountColumn]);
    }
    return totals;
}

} // namespace awards
