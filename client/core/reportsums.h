#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The awards of a period summed per teacher: what the school pays at the end of a semester.
namespace awards {

struct TeacherSum
{
    QString name;
    QString post; // the post of the teacher's last award in the reply, else the roster's
    qint64 count = 0;
    QList<qint64> levelCounts; // one per entry of ReportSums::levels
    qint64 amountFen = 0;
};

struct ReportSums
{
    // The levels of 工作类别表 in their order, then OtherLevel when an award names none of them.
    QStringList levels;
    QList<TeacherSum> teachers; // by amount, largest first, then by name
    TeacherSum totals;          // named TotalsName
    QList<qint64> levelAmountsFen;
    qint64 unreadableAmounts = 0; // awards whose amount is not a number; they count 0
};

inline const QString OtherLevel = QStringLiteral("其他等级");
inline const QString TotalsName = QStringLiteral("合计");

// Sums the fields of an award reply (eight per row). `staff` names teachers listed even without
// an award in the period; `posts` gives the roster's post of those without one.
ReportSums sumAwards(const QList<QByteArray> &fields, const QStringList &levels, const QStringList &staff = {},
                     const QHash<QString, QString> &posts = {});

// What the screen and both exports say about amounts that are not numbers; empty when none.
QString unreadableAmountsNote(const ReportSums &sums);

// Names in the order of their pinyin, as a Chinese reader expects.
bool nameBefore(const QString &left, const QString &right);

} // namespace awards
