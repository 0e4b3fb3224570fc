#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace awards {

// The columns of 绩效考核表 in the order `select *` returns them.
enum AwardColumn
{
    IdColumn,
    NameColumn,
    PostColumn,
    AwardNameColumn,
    LevelColumn,
    AmountColumn,
    SemesterColumn,
    AuthorColumn,
    AwardColumnCount
};

// The list titles of the award table, one per column.
const QStringList &awardColumnTitles();

// The GBK fields of an award reply, cut at "$$" and trimmed to whole rows of eight.
QList<QByteArray> awardReplyFields(QByteArrayView reply);

struct AwardTotals
{
    qint64 count = 0;
    qint64 sum = 0; // the integer values of the 对应奖金 fields
};

// Only the rows of that teacher: the statistics line names one person, whatever the read selected.
AwardTotals totalsOf(const QList<QByteArray> &fields, const QString &teacher);

} // namespace awards
